// fn:local-name-from-QName, fn:namespace-uri-from-QName and fn:prefix-from-QName.
#include <vantor/functions/qname/QNameAccessorFunctions.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/ATStringOrDerived.hpp>

#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Takes one part out of a QName: its local name, its namespace URI or its prefix. A macro writes
// the three functions around the same steps, fetching the argument, answering an empty one with
// the empty sequence and handing the QName to a helper. The helpers turn the raw text into a typed
// item and differ in how they treat a missing part.
XERCES_CPP_NAMESPACE_USE

namespace {

// Creates the text as xs:NCName, the type derived from xs:string that the signatures of two of the
// functions promise, not as a plain string.
AnyAtomicType::Ptr ncName(const XMLCh* text, DynamicContext* context) {
  return context->getItemFactory()->createStringOrDerived(SchemaSymbols::fgURI_SCHEMAFORSCHEMA,
                                                          SchemaSymbols::fgDT_NCNAME, text, context);
}

AnyAtomicType::Ptr localName(const ATQNameOrDerived& qname, DynamicContext* context) {
  return ncName(qname.getName(), context);
}

AnyAtomicType::Ptr namespaceURI(const ATQNameOrDerived& qname, DynamicContext* context) {
  const XMLCh* uri = qname.getURI();
  // A QName without a namespace gives a zero-length xs:anyURI, so a caller can tell it from an
  // empty argument, which gives no item.
  return context->getItemFactory()->createAnyURI(uri != nullptr ? uri : XMLUni::fgZeroLenString, context);
}

AnyAtomicType::Ptr prefix(const ATQNameOrDerived& qname, DynamicContext* context) {
  const XMLCh* text = qname.getPrefix();
  // Null and zero-length text both mean that there is no prefix. No item is made for them, since a
  // zero-length text is not a valid NCName.
  if (text == nullptr || *text == 0) return AnyAtomicType::Ptr();
  return ncName(text, context);
}

}  // namespace

// The part argument names one of the helpers above. The returnType argument must be a plain string
// literal, because it is joined to the signature by literal concatenation. The cast to
// ATQNameOrDerived is unchecked and relies on the xs:QName? in that signature, and the null test
// has to stay ahead of the dereference.
#define VANTOR_QNAME_ACCESSOR_FUNCTION(Class, localName, returnType, part)                                    \
  VANTOR_BUILT_IN_FUNCTION_BASICS(Class, XQFunction, localName, "($arg as xs:QName?) as " returnType)         \
  Sequence Class::createSequence(DynamicContext* context, int) const {                                        \
    const Item::Ptr item = getParamNumber(1, context)->next(context);                                         \
    if (item.isNull()) return Sequence(context->getMemoryManager());                                          \
    return Sequence(part(static_cast<const ATQNameOrDerived&>(*item), context), context->getMemoryManager()); \
  }

VANTOR_QNAME_ACCESSOR_FUNCTION(FunctionLocalNameFromQName, u"local-name-from-QName", "xs:NCName?", localName)
VANTOR_QNAME_ACCESSOR_FUNCTION(FunctionNamespaceURIFromQName, u"namespace-uri-from-QName", "xs:anyURI?", namespaceURI)
VANTOR_QNAME_ACCESSOR_FUNCTION(FunctionPrefixFromQName, u"prefix-from-QName", "xs:NCName?", prefix)

#undef VANTOR_QNAME_ACCESSOR_FUNCTION
