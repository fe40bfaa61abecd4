// vantor:range.
#include <vantor/functions/sequence/FunctionRange.hpp>

#include <vantor/ast/StaticType.hpp>
#include <vantor/ast/XQNumericLiteral.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/items/Numeric.hpp>
#include <vantor/runtime/ResultImpl.hpp>
#include <vantor/utils/MAPM.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <climits>
#include <cstdlib>

// Yields the numbers from the first argument up to the last in steps of one, made one at a time as
// the consumer asks. Static typing derives the item count when both ends are literals and decides
// whether the call may be folded. At run time readEnds fetches both ends for createResult and for
// length; the first then picks a 64-bit counter or an exact stepper, while the second works out
// the count without producing items. The two must agree on how many items a range has.
XERCES_CPP_NAMESPACE_USE

const XMLCh FunctionRange::name[] = u"range";
const char FunctionRange::signature[] = "($first as xs:decimal?, $last as xs:decimal?) as xs:decimal*";

namespace {

/// Literal ranges longer than this are not folded: a consumer folded over
/// them would read every item while the query compiles, out of reach of the
/// interrupt that stops a running query.
constexpr unsigned long long foldableLength = 1000;

// False for a fraction or a value outside 64 bits, leaving `out` untouched. Checking the bounds
// first means strtoll never has to clamp.
bool toInt64(const MAPM& value, long long& out) {
  static const MAPM lowest(LLONG_MIN);
  static const MAPM highest(LLONG_MAX);
  if (!value.is_integer() || value < lowest || value > highest) return false;
  out = std::strtoll(value.toIntegerString().c_str(), nullptr, 10);
  return true;
}

/// The common case: integer items between ends that fit 64 bits.
class Int64RangeResult : public ResultImpl {
public:
  // Needs first <= last, because next() stops on equality alone.
  Int64RangeResult(long long first, long long last, const LocationInfo* location)
    : ResultImpl(location), next_(first), last_(last) {}

  Item::Ptr next(DynamicContext* context) override {
    if (done_) return Item::Ptr();
    const long long value = next_;
    // Stepping past the last value could overflow at the 64-bit limit.
    if (value == last_) {
      done_ = true;
    } else {
      ++next_;
    }
    return context->getItemFactory()->createInteger(MAPM(value), context);
  }

  void skip(unsigned int count, DynamicContext*) override {
    if (done_ || count == 0) return;
    // Counts the items after the next one. Unsigned subtraction stays exact where the signed one
    // would overflow, as between the two 64-bit limits.
    const unsigned long long left = static_cast<unsigned long long>(last_) - static_cast<unsigned long long>(next_);
    // With 3 to 5 left the distance is 2: skipping 2 leaves the 5, skipping 3 ends the range.
    if (count > left) {
      done_ = true;
    } else {
      next_ = static_cast<long long>(static_cast<unsigned long long>(next_) + count);
    }
  }

private:
  long long next_;
  long long last_;
  bool done_ = false;
};

/// Any other range: exact steps of the number class.
class ExactRangeResult : public ResultImpl {
public:
  ExactRangeResult(const MAPM& first, const MAPM& last, bool integers, const LocationInfo* location)
    : ResultImpl(location), next_(first), last_(last), integers_(integers) {}

  Item::Ptr next(DynamicContext* context) override {
    // The ends need not be whole: 0.5 to 3 gives 0.5, 1.5 and 2.5, and the step to 3.5 ends it.
    if (next_ > last_) return Item::Ptr();
    ItemFactory* factory = context->getItemFactory();
    Item::Ptr item = integers_ ? Item::Ptr(factory->createInteger(next_, context))
                               : Item::Ptr(factory->createDecimal(next_, context));
    next_ += 1;
    return item;
  }

  void skip(unsigned int count, DynamicContext*) override {
    // May land beyond last_, which next() reads as the end.
    if (next_ <= last_) next_ += MAPM(static_cast<long long>(count));
  }

private:
  MAPM next_;
  MAPM last_;
  bool integers_;
};

// An unchecked cast: the item must not be null and relies on the xs:decimal? signature.
const Numeric* numberOf(const Item::Ptr& item) { return static_cast<const Numeric*>(item.get()); }

}  // namespace

FunctionRange::FunctionRange(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : VantorFunction(name, signature, args, mm) {}

FunctionRange::~FunctionRange() = default;

ASTNode* FunctionRange::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clearExceptType();
  calculateSRCForArguments(context, false);
  StaticType& type = staticAnalysis_.getStaticType();
  type = StaticType(StaticType::DECIMAL_TYPE, 0, StaticType::UNLIMITED);
  const ASTNode* first = getArguments()[0];
  const ASTNode* last = getArguments()[1];
  if (first->getStaticAnalysis().getStaticType().getMax() == 0 ||
      last->getStaticAnalysis().getStaticType().getMax() == 0) {
    // An argument that is known to be empty makes the whole range empty.
    type.setCardinality(0, 0);
    return this;
  }
  if (!XQNumericLiteral::isInstance(first) || !XQNumericLiteral::isInstance(last)) {
    // Constant ends that are not literals have a length unknown at this point, so folding is ruled
    // out altogether.
    if (first->isConstant() && last->isConstant()) staticAnalysis_.forceNoFolding(true);
    return this;
  }
  const MAPM from = static_cast<const XQNumericLiteral*>(first)->getValue();
  const MAPM to = static_cast<const XQNumericLiteral*>(last)->getValue();
  if (from > to) {
    type.setCardinality(0, 0);
    return this;
  }
  // From 1 to 3.5 the difference 2.5 floors to 2, plus one for the start: 1, 2 and 3.
  const MAPM length = (to - from).floor() + 1;
  if (length < MAPM(static_cast<long long>(StaticType::UNLIMITED))) {
    const unsigned int count = static_cast<unsigned int>(length.toDouble());
    type.setCardinality(count, count);
  } else {
    // UNLIMITED is a marker and not a count, so the lower bound stops one short of it.
    type.setCardinality(StaticType::UNLIMITED - 1, StaticType::UNLIMITED);
  }
  if (length > MAPM(static_cast<long long>(foldableLength))) staticAnalysis_.forceNoFolding(true);
  return this;
}

// False means an empty range: an end is missing or the first exceeds the last. The items may then
// be null and must not be read. An empty first end leaves the second argument unevaluated.
bool FunctionRange::readEnds(DynamicContext* context, Item::Ptr& firstItem, Item::Ptr& lastItem) const {
  firstItem = getParamNumber(1, context)->next(context);
  if (firstItem.isNull()) return false;
  lastItem = getParamNumber(2, context)->next(context);
  if (lastItem.isNull()) return false;
  return numberOf(firstItem)->asMAPM() <= numberOf(lastItem)->asMAPM();
}

Result FunctionRange::createResult(DynamicContext* context, int) const {
  Item::Ptr firstItem, lastItem;
  if (!readEnds(context, firstItem, lastItem)) return Result();
  const MAPM& first = numberOf(firstItem)->asMAPM();
  const MAPM& last = numberOf(lastItem)->asMAPM();
  // The first end alone decides the item type, since every item is that end plus a whole number.
  const bool integers = context->isTypeOrDerivedFromType(firstItem->getTypeURI(), firstItem->getTypeName(),
                                                         SchemaSymbols::fgURI_SCHEMAFORSCHEMA,
                                                         SchemaSymbols::fgDT_INTEGER);
  long long from = 0;
  long long to = 0;
  // Flooring the last end drops no item when the first is whole: 1 to 2.5 gives 1 and 2 either
  // way. It also keeps first <= last, as Int64RangeResult needs.
  if (integers && toInt64(first, from) && toInt64(last.floor(), to)) return Result(new Int64RangeResult(from, to, this));
  return Result(new ExactRangeResult(first, last, integers, this));
}

// Null when the node is anything but a call of this function.
const FunctionRange* FunctionRange::asRange(const ASTNode* node) {
  if (node->getType() != FUNCTION) return nullptr;
  return dynamic_cast<const FunctionRange*>(node);
}

MAPM FunctionRange::length(DynamicContext* context) const {
  Item::Ptr firstItem, lastItem;
  if (!readEnds(context, firstItem, lastItem)) return MAPM();
  // Same count as in static typing: 2 to 4.5 gives floor(2.5) + 1 = 3.
  return (numberOf(lastItem)->asMAPM() - numberOf(firstItem)->asMAPM()).floor() + 1;
}
