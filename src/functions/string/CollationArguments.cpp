// Collation arguments of the string functions, and substring matching through a collation.
#include "CollationArguments.hpp"

#include <vantor/context/Collation.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/context/impl/CodepointCollation.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/functions/XQFunction.hpp>
#include <vantor/runtime/Sequence.hpp>

#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <string>

XERCES_CPP_NAMESPACE_USE

namespace {

bool isCodepoint(const Collation* collation) {
  return XMLString::equals(collation->getCollationName(), CodepointCollation::getCodepointCollationName());
}

// The next character boundary after `i`: a collation never sees half a surrogate pair.
std::size_t nextCharacter(const XMLCh* text, std::size_t i) {
  const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
  return pair ? i + 2 : i + 1;
}

// The text lives as long as `item`.
const XMLCh* stringOf(const Item::Ptr& item, DynamicContext* context) {
  return item.isNull() ? XMLUni::fgZeroLenString : item->asString(context);
}

}  // namespace

Collation* collationArgument(const XQFunction* call, std::size_t number, DynamicContext* context,
                             const XMLCh* operation, const XMLCh* invalidReason) {
  const Sequence argument = call->getParamNumber(number, context)->toSequence(context);
  const XMLCh* uri = argument.isEmpty() ? XMLUni::fgZeroLenString : argument.first()->asString(context);
  // The argument is mostly a constant given per call: the name of a known
  // collation is a URI already, and only an unknown one is checked as one.
  try {
    return availableCollation(context->getCollation(uri, call), call, operation);
  } catch (const ContextException&) {
    // Not a known collation: an invalid URI is reported as such first.
  }
  try {
    context->getItemFactory()->createAnyURI(uri, context);
  } catch (const XPath2ErrorException&) {
    VANTOR_RAISE(FunctionException, operation, invalidReason, call);
  } catch (const InvalidLexicalSpaceException&) {
    VANTOR_RAISE(FunctionException, operation, invalidReason, call);
  }
  return availableCollation(context->getCollation(uri, call), call, operation);
}

Collation* defaultCollation(const XQFunction* call, DynamicContext* context, const XMLCh* operation) {
  return availableCollation(context->getDefaultCollation(call), call, operation);
}

Collation* availableCollation(Collation* collation, const XQFunction* call, const XMLCh* operation) {
  if (collation == nullptr) VANTOR_RAISE(FunctionException, operation, u"Collation object is not available", call);
  return collation;
}

bool collationStartsWith(const Collation* collation, const XMLCh* text, const XMLCh* part,
                         const DynamicContext*) {
  if (isCodepoint(collation)) return XMLString::startsWith(text, part);
  // A collation may count a prefix of another length as equal, so every prefix is tried.
  std::u16string head;
  for (std::size_t i = 0;;) {
    if (collation->compare(head.c_str(), part) == 0) return true;
    if (text[i] == 0) return false;
    const std::size_t next = nextCharacter(text, i);
    head.append(text + i, next - i);
    i = next;
  }
}

bool collationEndsWith(const Collation* collation, const XMLCh* text, const XMLCh* part,
                       const DynamicContext*) {
  if (isCodepoint(collation)) return XMLString::endsWith(text, part);
  for (std::size_t i = 0;; i = nextCharacter(text, i)) {
    if (collation->compare(text + i, part) == 0) return true;
    if (text[i] == 0) return false;
  }
}

bool collationContains(const Collation* collation, const XMLCh* text, const XMLCh* part,
                       const DynamicContext* context) {
  if (isCodepoint(collation)) return XMLString::patternMatch(text, part) >= 0;
  // A collation offers a comparison and no search: every start position is
  // tried with every prefix from there, so a long text may take a while.
  for (std::size_t start = 0;; start = nextCharacter(text, start)) {
    context->testInterrupt();
    if (collationStartsWith(collation, text + start, part, context)) return true;
    if (text[start] == 0) return false;
  }
}

BoolResult substringMatch(const XQFunction* call, DynamicContext* context, const XMLCh* operation,
                          SubstringMatch match) {
  const Item::Ptr first = call->getParamNumber(1, context)->next(context);
  const Item::Ptr second = call->getParamNumber(2, context)->next(context);
  const Collation* collation = call->getNumArgs() > 2
                                   ? collationArgument(call, 3, context, operation, u"Invalid collationURI [err:FOCH0002]")
                                   : defaultCollation(call, context, operation);
  const XMLCh* text = stringOf(first, context);
  const XMLCh* part = stringOf(second, context);
  if (*part == 0) return BoolResult::True;
  if (*text == 0) return BoolResult::False;
  return match(collation, text, part, context) ? BoolResult::True : BoolResult::False;
}
