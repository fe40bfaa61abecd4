// vantor:sentences and vantor:words.
#include <vantor/functions/string/TextBoundaryFunctions.hpp>

#include "UnicodeText.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/utils/UnicodeTransformer.hpp>

// Generates the functions that split a string into its sentences or words. In each one,
// createSequence has transformedText produce a copy with boundary marks, then
// appendMarkedStretches cuts that copy at the marks and adds the pieces to the result. The copy is
// freed by that last call, so nothing may use it afterwards. An empty argument gives an empty
// sequence.
#define VANTOR_TEXT_BOUNDARY_FUNCTION(Class, localName, transform, mark)                            \
  VANTOR_BUILT_IN_FUNCTION_BASICS(Class, VantorFunction, localName, "($input as xs:string?) as xs:string*") \
  Sequence Class::createSequence(DynamicContext* context, int) const {                              \
    Sequence result(context->getMemoryManager());                                                   \
    const Item::Ptr item = getParamNumber(1, context)->next(context);                               \
    if (item.isNull()) return result;                                                               \
    XMLCh* marked = transformedText(item->asString(context), &UnicodeTransformer::transform, context, \
                                    this, u"" #Class "::createSequence");                           \
    appendMarkedStretches(marked, UnicodeTransformer::mark, result, context);                       \
    return result;                                                                                  \
  }

// The mark has to be the one its transform writes: if it never occurred in the text, no stretch
// would be added.
VANTOR_TEXT_BOUNDARY_FUNCTION(FunctionSentences, u"sentences", sentences, SENTENCE_MARK)
VANTOR_TEXT_BOUNDARY_FUNCTION(FunctionWords, u"words", words, WORD_MARK)

#undef VANTOR_TEXT_BOUNDARY_FUNCTION
