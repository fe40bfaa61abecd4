// fn:number and the conversion of items to xs:double.
#include <vantor/functions/numeric/FunctionNumber.hpp>

#include <vantor/ast/AtomizeResult.hpp>
#include <vantor/ast/XQContextItem.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATDoubleOrDerived.hpp>
#include <vantor/items/Node.hpp>


// Converts values to xs:double, with NaN for whatever cannot be read as a number. createSequence
// passes its argument to the overload for atomic values. The overload for items takes any item,
// atomizes a node itself and then ends in the same conversion. Static resolution adds the context
// item to a call without arguments, so evaluation can read argument 1 without counting.
XERCES_CPP_NAMESPACE_USE

const XMLCh FunctionNumber::name[] = u"number";
const char FunctionNumber::signature[] = "($arg as xs:anyAtomicType?) as xs:double";

FunctionNumber::FunctionNumber(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionNumber::~FunctionNumber() = default;

ASTNode* FunctionNumber::staticResolution(StaticContext* context) {
  if (getArguments().empty()) {
    XPath2MemoryManager* mm = getMemoryManager();
    XQContextItem* contextItem = new (mm) XQContextItem(mm);
    // The added expression takes the position of the call, since it has none of its own in the
    // query.
    contextItem->setLocationInfo(this);
    getArguments().push_back(contextItem);
  }
  resolveArguments(context, false);
  return this;
}

Sequence FunctionNumber::createSequence(DynamicContext* context, int) const {
  const Item::Ptr item = getParamNumber(1, context)->next(context);
  // An empty argument makes this a null pointer, which number() turns into NaN, so the function
  // still returns one item.
  const AnyAtomicType* value = static_cast<const AnyAtomicType*>(item.get());
  return Sequence(number(value, context), context->getMemoryManager());
}

Item::Ptr FunctionNumber::number(const AnyAtomicType* value, DynamicContext* context) {
  if (value != nullptr) {
    try {
      // Only a failed cast is caught, and other exceptions go on to the caller. The text 12.5
      // becomes the double 12.5, while abc ends as NaN.
      return value->castAs(AnyAtomicType::AOT_DOUBLE, nullptr, nullptr, context);
    } catch (const XPath2TypeCastException&) {
      // Whatever cannot be read as a number is NaN.
    }
  }
  return context->getItemFactory()->createDouble(u"NaN", context);
}

Item::Ptr FunctionNumber::number(const Item::Ptr& item, DynamicContext* context, const LocationInfo* location) {
  if (item.isNull()) return number(static_cast<const AnyAtomicType*>(nullptr), context);
  if (item->isNode()) {
    const Sequence typed = static_cast<const Node*>(item.get())->dmTypedValue(context);
    // The typed value of a node with a list type can hold several atoms. One atom is converted and
    // none gives NaN, but two or more are a type error, not NaN.
    if (typed.getLength() > 1) {
      VANTOR_RAISE(XPath2TypeMatchException, u"FunctionNumber::number",
                   u"Sequence does not match type xs:anyAtomicType? - found more than one item [err:XPTY0004]",
                   location);
    }
    const AnyAtomicType* value = typed.isEmpty() ? nullptr : static_cast<const AnyAtomicType*>(typed.first().get());
    return number(value, context);
  }
  // Has to come before the unchecked cast below, because a function item is not an atomic value.
  if (item->isFunction()) AtomizeResult::raiseFunctionItem(item, context, u"FunctionNumber::number", location);
  return number(static_cast<const AnyAtomicType*>(item.get()), context);
}
