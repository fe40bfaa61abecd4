// Atomization as a lazy result, one typed value at a time.
#include <vantor/ast/AtomizeResult.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/runtime/Sequence.hpp>

#include <xercesc/framework/XMLBuffer.hpp>

XERCES_CPP_NAMESPACE_USE

AtomizeResult::AtomizeResult(const LocationInfo* location, const Result& input)
  : ResultImpl(location), input_(input) {}

AtomizeResult::~AtomizeResult() = default;

Item::Ptr AtomizeResult::next(DynamicContext* context) {
  for (;;) {
    Item::Ptr item = typedValue_->next(context);
    if (item.notNull()) return item;
    typedValue_ = Result();
    item = input_->next(context);
    if (item.isNull()) {
      input_ = Result();
      return item;
    }
    if (item->isNode()) {
      typedValue_ = Result(static_cast<const Node*>(item.get())->dmTypedValue(context));
      continue;
    }
    if (item->isFunction()) {
      XMLBuffer reason(127);
      reason.set(u"Sequence does not match type (xs:anyAtomicType | node())* - found item of type ");
      item->typeToBuffer(context, reason);
      reason.append(u" [err:XPTY0004]");
      VANTOR_RAISE(XPath2TypeMatchException, u"AtomizeResult::next", reason.getRawBuffer(), this);
    }
    return item;
  }
}
