// fn:lower-case, fn:upper-case and vantor:case-fold.
#include <vantor/functions/string/CaseMappingFunctions.hpp>

#include "UnicodeText.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/utils/UnicodeTransformer.hpp>

#include <xercesc/util/XMLUni.hpp>

// Defines three functions that differ only in base class, local name and the UnicodeTransformer
// member they apply. The macro writes the shared body: it reads the one argument, takes an empty
// one as the zero-length string and passes the text to transformedString, whose item becomes the
// result. The operation name for errors is built from the class name, so FunctionLowerCase reports
// as FunctionLowerCase::createSequence. A change to the macro body changes all three.
XERCES_CPP_NAMESPACE_USE

#define VANTOR_CASE_MAPPING_FUNCTION(Class, Base, localName, transform)                             \
  VANTOR_BUILT_IN_FUNCTION_BASICS(Class, Base, localName, "($arg as xs:string?) as xs:string")     \
  Sequence Class::createSequence(DynamicContext* context, int) const {                              \
    const Item::Ptr item = getParamNumber(1, context)->next(context);                               \
    const XMLCh* text = item.isNull() ? XMLUni::fgZeroLenString : item->asString(context);          \
    return Sequence(transformedString(text, &UnicodeTransformer::transform, context, this,          \
                                      u"" #Class "::createSequence"),                               \
                    context->getMemoryManager());                                                   \
  }

VANTOR_CASE_MAPPING_FUNCTION(FunctionLowerCase, XQFunction, u"lower-case", lowerCase)
VANTOR_CASE_MAPPING_FUNCTION(FunctionUpperCase, XQFunction, u"upper-case", upperCase)
VANTOR_CASE_MAPPING_FUNCTION(FunctionCaseFold, VantorFunction, u"case-fold", caseFold)

#undef VANTOR_CASE_MAPPING_FUNCTION
