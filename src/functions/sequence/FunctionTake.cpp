// vantor:take.
#include <vantor/functions/sequence/FunctionTake.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/items/Numeric.hpp>
#include <vantor/runtime/BufferedResult.hpp>
#include <vantor/runtime/ResultBufferImpl.hpp>
#include <vantor/utils/MAPM.hpp>

#include <cstddef>

namespace {

/// At most `count` items of a target that is not a buffer reader.
class TakeResult : public ResultImpl {
public:
  // createResult passes a count of at least 1 and a target that is not null.
  TakeResult(const Result& target, std::size_t count, const LocationInfo* location)
    : ResultImpl(location), target_(target), remaining_(count) {}

  RefCountPointer<const Item> next(DynamicContext* context) override {
    // Once the count is used up the target may already be released, so this test has to come
    // before any use of it.
    if (remaining_ == 0) return RefCountPointer<const Item>();
    RefCountPointer<const Item> item = target_->next(context);
    if (item.isNull()) {
      remaining_ = 0;
      target_ = Result();
    } else if (--remaining_ == 0) {
      // Lets go of the target together with the last item, without waiting for another call. With
      // a count of 2, the second call returns its item and releases the target.
      target_ = Result();
    }
    return item;
  }

  bool countRemaining(unsigned long long& count, DynamicContext* context) override {
    if (remaining_ == 0) {
      count = 0;
      return true;
    }
    // When the target cannot tell its count, neither can this result. Otherwise the smaller number
    // holds: 10 items left under a bound of 3 count as 3.
    if (!target_->countRemaining(count, context)) return false;
    if (count > remaining_) count = remaining_;
    return true;
  }

  void skip(unsigned int count, DynamicContext* context) override {
    const std::size_t skipped = count < remaining_ ? count : remaining_;
    target_->skip(static_cast<unsigned int>(skipped), context);
    remaining_ -= skipped;
  }

private:
  Result target_;
  std::size_t remaining_;
};

}  // namespace

const XMLCh FunctionTake::name[] = u"take";
const char FunctionTake::signature[] = "($target as item()*, $count as xs:double) as item()*";

FunctionTake::FunctionTake(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : SequencePartFunction(name, signature, args, mm) {}

FunctionTake::~FunctionTake() = default;

Result FunctionTake::createResult(DynamicContext* context, int) const {
  const Numeric::Ptr count(static_cast<const Numeric*>(getParamNumber(2, context)->next(context).get()));
  const Numeric::State state = count->getState();
  if (state == Numeric::INF) return getParamNumber(1, context);
  // Every state other than a plain number or INF takes nothing.
  if (state != Numeric::NUM) return Result();
  // Fractions round down: 2.9 takes two items, while 0.5 takes none and leaves the target
  // unevaluated.
  const MAPM whole = count->asMAPM().floor();
  if (whole.sign() <= 0) return Result();
  // Past 2^53 no sequence is long enough for the bound to matter.
  const double limit = whole.toDouble();
  if (limit >= 9007199254740992.0) return getParamNumber(1, context);
  const std::size_t items = static_cast<std::size_t>(limit);
  Result target = getParamNumber(1, context);
  // A buffer reader is given the bound itself, which saves a wrapper around each next().
  if (auto* reader = dynamic_cast<BufferedResult*>(target.get())) {
    reader->limit(items);
    return target;
  }
  // TakeResult calls its target without a null test, so a null one is returned as it is.
  if (target.isNull()) return target;
  return Result(new TakeResult(target, items, this));
}
