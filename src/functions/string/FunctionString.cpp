// fn:string and the string value of any item.
#include <vantor/functions/string/FunctionString.hpp>

#include "ast/ItemAtHand.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/items/Numeric.hpp>
#include <vantor/runtime/Result.hpp>

#include <xercesc/util/XMLUni.hpp>

#include <cstring>

// Turns an item into its string value, for calls of fn:string and for other code through the
// static string and string_item. Evaluation runs from createResult or createSequence into
// stringOfArgument, which refuses function items, and on to string_item, which tries integerText
// before the general string. ofContextItem builds a call with an empty argument list, so
// staticResolution has to run before evaluation reads the first argument.
XERCES_CPP_NAMESPACE_USE

namespace {

// An integral xs:decimal (xs:integer and its subtypes) within 64 bits reads
// as its plain digits: writing them here spares the item a text of its own.
bool integerText(const Item::Ptr& item, XMLCh (&text)[24]) {
  if (item.isNull() || !item->isAtomicValue()) return false;
  const AnyAtomicType* atom = static_cast<const AnyAtomicType*>(item.get());
  long long value = 0;
  // The test of the primitive type comes first because the cast to Numeric depends on it; a
  // fraction or a value beyond 64 bits is left to the general path.
  if (atom->getPrimitiveTypeIndex() != AnyAtomicType::AOT_DECIMAL ||
      !static_cast<const Numeric*>(atom)->asMAPM().toInt64(value))
    return false;
  // Negating in unsigned arithmetic also covers the lowest value, whose magnitude no long long can
  // hold: -9223372036854775808 gives 9223372036854775808.
  unsigned long long magnitude = value < 0 ? 0 - static_cast<unsigned long long>(value) : value;
  // Digits emerge lowest first, so they are written backwards from the end. The longest text, a
  // sign and 19 digits, takes 21 of the 24 units with its terminator.
  XMLCh* at = text + 23;
  *at = 0;
  // The body runs once even for zero, which gives "0" and not an empty text.
  do {
    *--at = static_cast<XMLCh>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--at = u'-';
  // The caller reads from the front of the array. For -42 the text starts at index 20 and four
  // units move, terminator included; longer texts overlap their target, hence memmove.
  if (at != text) std::memmove(text, at, static_cast<std::size_t>(text + 24 - at) * sizeof(XMLCh));
  return true;
}

}  // namespace

const XMLCh FunctionString::name[] = u"string";
const char FunctionString::signature[] = "($arg as item()?) as xs:string";

FunctionString::FunctionString(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionString::~FunctionString() = default;

ASTNode* FunctionString::staticResolution(StaticContext* context) {
  defaultToContextItem(1);
  resolveArguments(context, false);
  return this;
}

Item::Ptr FunctionString::stringOfArgument(DynamicContext* context) const {
  const Item::Ptr item = firstItem(getArguments()[0], context);
  // This has to precede string_item, which would quietly turn a function item into an empty
  // string.
  if (item.notNull() && item->isFunction())
    VANTOR_RAISE(FunctionException, u"FunctionString::createSequence",
                 u"The argument to fn:string() is a function item [err:FOTY0014]", this);
  return string_item(item, context);
}

Result FunctionString::createResult(DynamicContext* context, int) const {
  return Result(stringOfArgument(context));
}

Sequence FunctionString::createSequence(DynamicContext* context, int) const {
  return Sequence(stringOfArgument(context), context->getMemoryManager());
}

const XMLCh* FunctionString::string(const Item::Ptr& item, DynamicContext* context) {
  // No error here: a null item and a function item both read as empty.
  if (item.isNull() || item->isFunction()) return XMLUni::fgZeroLenString;
  if (item->isNode()) return static_cast<const Node*>(item.get())->dmStringValue(context);
  return item->asString(context);
}

Item::Ptr FunctionString::string_item(const Item::Ptr& item, DynamicContext* context) {
  XMLCh digits[24];
  if (integerText(item, digits)) return context->getItemFactory()->createString(digits, context);
  return context->getItemFactory()->createString(string(item, context), context);
}

FunctionString* FunctionString::ofContextItem(const LocationInfo* location, XPath2MemoryManager* mm) {
  FunctionString* call = new (mm) FunctionString(VectorOfASTNodes(VantorAllocator<ASTNode*>(mm)), mm);
  call->setLocationInfo(location);
  return call;
}
