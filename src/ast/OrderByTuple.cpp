// The order-by clause: resolution of its key, the rules by which it moves,
// and its tuple stream, which reads and stably sorts all of its input on
// the first pull.
#include <vantor/ast/OrderByTuple.hpp>

#include "TupleSupport.hpp"

#include <vantor/ast/ASTNode.hpp>
#include <vantor/context/AutoNodeSetOrderingReset.hpp>
#include <vantor/context/AutoVariableStoreReset.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/InterruptCounter.hpp>
#include <vantor/context/impl/VarStoreImpl.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/items/Numeric.hpp>
#include <vantor/operators/GreaterThan.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/utils/MAPM.hpp>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace {

/// The parent of every stored tuple's store: the stored tuples answer for
/// the recorded variables alone and never reach back into the input.
class NoVariables : public VariableStore {
public:
  Result getVar(const XMLCh*, const XMLCh*) const override { return Result(); }
  void getInScopeVariables(VariableNames&) const override {}
};

const NoVariables noVariables;

class OrderByTupleResult : public TupleResult {
public:
  /// How a key sorts apart from the values gt orders: XQuery puts NaN
  /// between the empty keys and the other values.
  enum KeyKind : unsigned char { EMPTY_KEY = 0, NAN_KEY = 1, VALUE_KEY = 2 };

  /// One stored tuple: its key (null when empty), the key as a 64-bit
  /// integer where it is one, and the copied variables.
  struct OrderPair {
    AnyAtomicType::Ptr key;
    std::unique_ptr<VarStoreImpl> variables;
    long long integer = 0;
    KeyKind kind = EMPTY_KEY;
  };

  /// The strict "sorts before" of the stable sort.
  class OrderComparison {
  public:
    /// `interrupt` is shared: the sort copies its comparison.
    /// With `integers`, every key that is not empty is a 64-bit integer
    /// in its pair, which orders them as gt would, and no comparison can fail.
    OrderComparison(int modifiers, Collation* collation, DynamicContext* context, const LocationInfo* location,
                    InterruptCounter* interrupt, bool integers)
      : modifiers_(modifiers), collation_(collation), context_(context), location_(location), interrupt_(interrupt),
        integers_(integers) {}

    bool operator()(const OrderPair& a, const OrderPair& b) const {
      interrupt_->step();
      const bool descending = (modifiers_ & OrderByTuple::DESCENDING) != 0;
      const OrderPair& first = descending ? b : a;
      const OrderPair& second = descending ? a : b;
      const int firstRank = rank(first.kind);
      const int secondRank = rank(second.kind);
      if (firstRank != secondRank) {
        checkComparable(first, second);
        return firstRank < secondRank;
      }
      if (first.kind != VALUE_KEY) return false;
      if (integers_) return first.integer < second.integer;
      return GreaterThan::greater_than(second.key, first.key, collation_, context_, location_);
    }

  private:
    /// The ascending position of a kind of key apart from other values.
    int rank(KeyKind kind) const {
      return (modifiers_ & OrderByTuple::EMPTY_LEAST) != 0 ? kind : VALUE_KEY - kind;
    }

    /// A NaN still has to be comparable with the values it sorts apart
    /// from; gt raises when it is not.
    void checkComparable(const OrderPair& a, const OrderPair& b) const {
      if (a.kind == NAN_KEY && b.kind == VALUE_KEY)
        GreaterThan::greater_than(a.key, b.key, collation_, context_, location_);
      else if (b.kind == NAN_KEY && a.kind == VALUE_KEY)
        GreaterThan::greater_than(b.key, a.key, collation_, context_, location_);
    }

    int modifiers_;
    Collation* collation_;
    DynamicContext* context_;
    const LocationInfo* location_;
    InterruptCounter* interrupt_;
    bool integers_;
  };

  /// Empties the stored tuples when an error leaves the scope.
  class EmptyOnError {
  public:
    explicit EmptyOnError(std::vector<OrderPair>& pairs) : pairs_(pairs) {}
    ~EmptyOnError() {
      if (!dismissed_) pairs_.clear();
    }
    EmptyOnError(const EmptyOnError&) = delete;
    EmptyOnError& operator=(const EmptyOnError&) = delete;
    void dismiss() { dismissed_ = true; }

  private:
    std::vector<OrderPair>& pairs_;
    bool dismissed_ = false;
  };

  OrderByTupleResult(const OrderByTuple* clause, const TupleResult::Ptr& parent)
    : TupleResult(clause), clause_(clause), parent_(parent) {}

  Result getVar(const XMLCh* namespaceURI, const XMLCh* name) const override {
    if (cursor_ >= pairs_.size() || pairs_[cursor_].variables == nullptr) return Result();
    return pairs_[cursor_].variables->getVar(namespaceURI, name);
  }

  void getInScopeVariables(VariableNames& variables) const override {
    if (cursor_ < pairs_.size() && pairs_[cursor_].variables != nullptr)
      pairs_[cursor_].variables->getInScopeVariables(variables);
  }

  bool next(DynamicContext* context) override {
    if (first_) {
      first_ = false;
      // After an error the stream is over: what was read is neither all nor sorted.
      EmptyOnError guard(pairs_);
      readInput(context);
      InterruptCounter interrupt(context);
      OrderComparison before(clause_->getModifiers(), clause_->getCollation(), context, clause_, &interrupt,
                             integerKeys_);
      std::stable_sort(pairs_.begin(), pairs_.end(), before);
      guard.dismiss();
      cursor_ = 0;
      return !pairs_.empty();
    }
    if (cursor_ >= pairs_.size()) return false;
    pairs_[cursor_] = OrderPair();
    ++cursor_;
    return cursor_ < pairs_.size();
  }

private:
  void readInput(DynamicContext* context) {
    const StaticAnalysis& used = clause_->getUsedSRC();
    const bool keepsVariables = used.isVariableUsed();
    // At least this many tuples come, so the vector need not grow past them.
    constexpr unsigned int largestReserve = 1u << 24;
    pairs_.reserve(std::min(clause_->getMin(), largestReserve));
    while (parent_->next(context)) {
      AutoVariableStoreReset store(context, parent_.get());
      OrderPair pair;
      readKey(pair, context);
      if (keepsVariables) {
        pair.variables.reset(new VarStoreImpl(context->getMemoryManager(), &noVariables));
        pair.variables->cacheVariableStore(used, parent_.get());
      }
      pairs_.push_back(std::move(pair));
    }
    // The stored tuples hold everything that is read later.
    parent_ = TupleResult::Ptr();
  }

  void readKey(OrderPair& pair, DynamicContext* context) {
    const ASTNode* key = clause_->getExpression();
    Result result = key->createResult(context, 0);
    const Item::Ptr item = result->next(context);
    if (item.isNull()) return;
    // The parser's treat as item()? makes this check unnecessary for its keys.
    if (key->getStaticAnalysis().getStaticType().getMax() > 1 && result->next(context).notNull())
      VANTOR_RAISE(XPath2TypeMatchException, u"OrderByTuple::createResult",
                   u"Sequence does not match type item()? - the sequence contains more than one item [err:XPTY0004]",
                   key);
    if (!item->isAtomicValue())
      vantorRaiseInternal(u"OrderByTuple: the order by key was not atomized", __FILE__, __LINE__);
    pair.key = AnyAtomicType::Ptr(static_cast<const AnyAtomicType*>(item.get()));
    const bool isNaN = pair.key->isNumericValue() && static_cast<const Numeric*>(pair.key.get())->isNaN();
    pair.kind = isNaN ? NAN_KEY : VALUE_KEY;
    // Integer keys are the common case, and sorting them as machine
    // integers saves a typed comparison per step.
    integerKeys_ = integerKeys_ && pair.key->getPrimitiveTypeIndex() == AnyAtomicType::AOT_DECIMAL &&
                   static_cast<const Numeric*>(pair.key.get())->asMAPM().toInt64(pair.integer);
  }

  const OrderByTuple* clause_;
  TupleResult::Ptr parent_;
  bool first_ = true;
  std::vector<OrderPair> pairs_;
  std::size_t cursor_ = 0;
  bool integerKeys_ = true;
};

}  // namespace

OrderByTuple::OrderByTuple(TupleNode* parent, ASTNode* key, int modifiers, Collation* collation,
                           XPath2MemoryManager* mm)
  : TupleNode(ORDER_BY, parent, mm), expr_(key), modifiers_(modifiers), collation_(collation), usedSRC_(mm) {}

OrderByTuple::~OrderByTuple() = default;

void OrderByTuple::releaseClause() {
  if (expr_ != nullptr) expr_->release();
  usedSRC_.release();
  TupleNode::releaseClause();
}

TupleNode* OrderByTuple::staticResolution(StaticContext* context) {
  setParent(getParent()->staticResolution(context));
  const StaticContext::NodeSetOrdering ordering =
      (modifiers_ & UNSTABLE) != 0 ? StaticContext::NODES_UNORDERED : StaticContext::NODES_ORDERED;
  AutoNodeSetOrderingReset keyOrdering(context, ordering);
  expr_ = expr_->staticResolution(context);
  return this;
}

TupleNode* OrderByTuple::staticTypingImpl(StaticContext* context) {
  tuple_support::refuseUpdating(expr_, u"OrderByTuple::staticTypingSetup",
                                u"It is a static error for the order by expression of a FLWOR expression to be an "
                                u"updating expression [err:XUST0001]",
                                this);
  if (canPushOrderByBack(getParent(), expr_->getStaticAnalysis())) return pushBack(context);
  takeParentEstimate();
  return this;
}

TupleNode* OrderByTuple::staticTypingTeardown(StaticContext* context, StaticAnalysis& used) {
  usedSRC_.clear();
  usedSRC_.add(used);
  used.add(expr_->getStaticAnalysis());
  setParent(getParent()->staticTypingTeardown(context, used));
  return this;
}

TupleResult::Ptr OrderByTuple::createResult(DynamicContext* context) const {
  return TupleResult::Ptr(new OrderByTupleResult(this, getParent()->createResult(context)));
}
