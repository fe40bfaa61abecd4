// Atomization as a lazy result, one typed value at a time.
#include <vantor/ast/AtomizeResult.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/runtime/Sequence.hpp>

#include <xercesc/framework/XMLBuffer.hpp>

// Pulls items from the input and passes atomic values through, while a node is replaced by the
// items of its typed value, drained through typedValue_ before the input is read again.
XERCES_CPP_NAMESPACE_USE

AtomizeResult::AtomizeResult(const LocationInfo* location, const Result& input)
  : ResultImpl(location), input_(input) {}

AtomizeResult::~AtomizeResult() = default;

Item::Ptr AtomizeResult::next(DynamicContext* context) {
  for (;;) {
    Item::Ptr item = typedValue_->next(context);
    if (item.notNull()) return item;
    // A typed value may be empty, so the loop continues with the input instead of ending.
    typedValue_ = Result();
    item = input_->next(context);
    if (item.isNull()) {
      // Dropping the input makes later calls answer null again.
      input_ = Result();
      return item;
    }
    if (item->isNode()) {
      typedValue_ = Result(static_cast<const Node*>(item.get())->dmTypedValue(context));
      continue;
    }
    if (item->isFunction()) raiseFunctionItem(item, context, u"AtomizeResult::next", this);
    return item;
  }
}

// Static and given its location, so it can be used without an AtomizeResult.
void AtomizeResult::raiseFunctionItem(const Item::Ptr& item, DynamicContext* context, const XMLCh* operation,
                                      const LocationInfo* location) {
  XMLBuffer reason(127);
  reason.set(u"Sequence does not match type (xs:anyAtomicType | node())* - found item of type ");
  item->typeToBuffer(context, reason);
  reason.append(u" [err:FOTY0013]");
  VANTOR_RAISE(XPath2TypeMatchException, operation, reason.getRawBuffer(), location);
}
