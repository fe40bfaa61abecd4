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
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/items/Numeric.hpp>
#include <vantor/operators/GreaterThan.hpp>
#include <vantor/runtime/ItemResult.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/ResultBuffer.hpp>
#include <vantor/utils/MAPM.hpp>

#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace {

/// A key in unsigned order and the position of its tuple.
struct SortKey {
  unsigned long long key;
  std::size_t index;
};

/// A stable sort of `keys` by key: a byte per pass, least significant first,
/// skipping the bytes that every key shares.
void radixSort(std::vector<SortKey>& keys, InterruptCounter& interrupt) {
  constexpr unsigned int bytes = sizeof(unsigned long long);
  if (keys.size() < 2) return;
  std::vector<std::array<std::size_t, 256>> counts(bytes);
  for (const SortKey& k : keys) {
    for (unsigned int b = 0; b < bytes; ++b) ++counts[b][(k.key >> (8 * b)) & 0xFF];
  }
  std::vector<SortKey> moved(keys.size());
  for (unsigned int b = 0; b < bytes; ++b) {
    const unsigned int shift = 8 * b;
    std::array<std::size_t, 256>& offsets = counts[b];
    if (offsets[(keys.front().key >> shift) & 0xFF] == keys.size()) continue;
    std::size_t start = 0;
    for (std::size_t& offset : offsets) {
      const std::size_t count = offset;
      offset = start;
      start += count;
    }
    for (const SortKey& k : keys) {
      interrupt.step();
      moved[offsets[(k.key >> shift) & 0xFF]++] = k;
    }
    keys.swap(moved);
  }
}

/// Whether `value` is a number of xs:decimal's kind that is a 64-bit integer, in `integer`.
bool isInteger(const AnyAtomicType* value, long long& integer) {
  return value->getPrimitiveTypeIndex() == AnyAtomicType::AOT_DECIMAL &&
         static_cast<const Numeric*>(value)->asMAPM().toInt64(integer);
}

/// Whether `value` is of type xs:integer itself, as the factory names it
/// (a value whose type is named otherwise is simply kept as it is).
bool isIntegerType(const AnyAtomicType* value) {
  return value->getTypeName() == SchemaSymbols::fgDT_INTEGER &&
         value->getTypeURI() == SchemaSymbols::fgURI_SCHEMAFORSCHEMA;
}

/// Whether `value` is an xs:integer that fits 64 bits, in `integer`: an item
/// made again from that integer cannot be told from it.
bool isPlainInteger(const AnyAtomicType* value, long long& integer) {
  return isIntegerType(value) && isInteger(value, integer);
}

class OrderByTupleResult : public TupleResult {
public:
  /// How a key sorts apart from the values gt orders: XQuery puts NaN
  /// between the empty keys and the other values.
  enum KeyKind : unsigned char { EMPTY_KEY = 0, NAN_KEY = 1, VALUE_KEY = 2 };

  /// One stored tuple: its key (null when empty, or when a value key is its
  /// integer alone), the key as a 64-bit integer where it is one, and where
  /// its variables' values start.
  struct OrderPair {
    AnyAtomicType::Ptr key;
    long long integer = 0;
    std::size_t values = 0;
    KeyKind kind = EMPTY_KEY;
  };

  /// A kept variable's value: most are one item (a for binding), kept as
  /// such, or as its machine integer alone when it is a plain xs:integer;
  /// any other value is a shared buffer.
  using KeptValue = std::variant<std::monostate, Item::Ptr, long long, std::unique_ptr<ResultBuffer>>;

  /// A variable that the tuples keep.
  struct KeptName {
    const XMLCh* uri;
    const XMLCh* name;
  };

  /// The strict "sorts before" of the stable sort.
  class OrderComparison {
  public:
    /// `interrupt` is shared: the sort copies its comparison.
    OrderComparison(int modifiers, Collation* collation, DynamicContext* context, const LocationInfo* location,
                    InterruptCounter* interrupt)
      : modifiers_(modifiers), collation_(collation), context_(context), location_(location), interrupt_(interrupt) {}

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
  };

  /// Empties the stored tuples when an error leaves the scope.
  class EmptyOnError {
  public:
    EmptyOnError(std::vector<OrderPair>& pairs, std::vector<KeptValue>& values) : pairs_(pairs), values_(values) {}
    ~EmptyOnError() {
      if (dismissed_) return;
      pairs_.clear();
      values_.clear();
    }
    EmptyOnError(const EmptyOnError&) = delete;
    EmptyOnError& operator=(const EmptyOnError&) = delete;
    void dismiss() { dismissed_ = true; }

  private:
    std::vector<OrderPair>& pairs_;
    std::vector<KeptValue>& values_;
    bool dismissed_ = false;
  };

  OrderByTupleResult(const OrderByTuple* clause, const TupleResult::Ptr& parent)
    : TupleResult(clause), clause_(clause), parent_(parent) {
    const StaticAnalysis::VarEntry* const* buckets = clause->getUsedSRC().variablesUsed();
    for (unsigned int i = 0; i < StaticAnalysis::HASH_SIZE; ++i) {
      for (const StaticAnalysis::VarEntry* v = buckets[i]; v != nullptr; v = v->next)
        names_.push_back({v->uri, v->name});
    }
  }

  Result getVar(const XMLCh* namespaceURI, const XMLCh* name) const override {
    if (cursor_ >= pairs_.size()) return Result();
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (XMLString::equals(names_[i].name, name) && XMLString::equals(names_[i].uri, namespaceURI))
        return read(values_[at(cursor_).values + i]);
    }
    return Result();
  }

  bool getSingleItem(const XMLCh* namespaceURI, const XMLCh* name, Item::Ptr& item) const override {
    if (cursor_ >= pairs_.size()) return false;
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (!XMLString::equals(names_[i].name, name) || !XMLString::equals(names_[i].uri, namespaceURI)) continue;
      const KeptValue& value = values_[at(cursor_).values + i];
      if (const Item::Ptr* kept = std::get_if<Item::Ptr>(&value)) {
        item = *kept;
      } else if (const long long* integer = std::get_if<long long>(&value)) {
        item = integerItem(*integer);
      } else if (std::holds_alternative<std::monostate>(value)) {
        item = Item::Ptr();
      } else {
        return false;
      }
      return true;
    }
    return false;
  }

  void getInScopeVariables(VariableNames& variables) const override {
    if (cursor_ >= pairs_.size()) return;
    for (auto i = names_.rbegin(); i != names_.rend(); ++i) variables.emplace_back(i->uri, i->name);
  }

  bool next(DynamicContext* context) override {
    context_ = context;
    if (first_) {
      first_ = false;
      // After an error the stream is over: what was read is neither all nor sorted.
      EmptyOnError guard(pairs_, values_);
      readInput(context);
      InterruptCounter interrupt(context);
      if (integerKeys_) {
        sortIntegers(interrupt);
      } else {
        OrderComparison before(clause_->getModifiers(), clause_->getCollation(), context, clause_, &interrupt);
        std::stable_sort(pairs_.begin(), pairs_.end(), before);
      }
      guard.dismiss();
      cursor_ = 0;
      return !pairs_.empty();
    }
    if (cursor_ >= pairs_.size()) return false;
    release(at(cursor_));
    ++cursor_;
    return cursor_ < pairs_.size();
  }

private:
  void readInput(DynamicContext* context) {
    // At least this many tuples come, so the vectors need not grow past them.
    constexpr unsigned int largestReserve = 1u << 24;
    const std::size_t reserve = std::min(clause_->getMin(), largestReserve);
    pairs_.reserve(reserve);
    values_.reserve(reserve * names_.size());
    while (parent_->next(context)) {
      AutoVariableStoreReset store(context, parent_.get());
      OrderPair pair;
      readKey(pair, context);
      pair.values = values_.size();
      for (const KeptName& kept : names_) {
        Item::Ptr item;
        if (parent_->getSingleItem(kept.uri, kept.name, item))
          keepItem(std::move(item));
        else
          keep(parent_->getVar(kept.uri, kept.name), context);
      }
      pairs_.push_back(std::move(pair));
    }
    // The stored tuples hold everything that is read later.
    parent_ = TupleResult::Ptr();
  }

  /// The sort when every key that is not empty is a 64-bit integer in its
  /// pair: those order as gt would, no comparison can fail, and the empty
  /// keys, all equal, go to one end in their input order.
  void sortIntegers(InterruptCounter& interrupt) {
    const int modifiers = clause_->getModifiers();
    const bool descending = (modifiers & OrderByTuple::DESCENDING) != 0;
    const bool emptyFirst = ((modifiers & OrderByTuple::EMPTY_LEAST) != 0) != descending;
    constexpr unsigned long long signBit = 1ull << 63;
    std::vector<SortKey> keys;
    keys.reserve(pairs_.size());
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
      if (pairs_[i].kind == EMPTY_KEY) continue;
      const unsigned long long key = static_cast<unsigned long long>(pairs_[i].integer) ^ signBit;
      keys.push_back({descending ? ~key : key, i});
    }
    radixSort(keys, interrupt);
    // The tuples stay where they are; the order lists them.
    order_.reserve(pairs_.size());
    const auto listEmpty = [&]() {
      for (std::size_t i = 0; i < pairs_.size(); ++i) {
        if (pairs_[i].kind == EMPTY_KEY) order_.push_back(i);
      }
    };
    if (emptyFirst) listEmpty();
    for (const SortKey& k : keys) order_.push_back(k.index);
    if (!emptyFirst) listEmpty();
  }

  /// The tuple at `position` of the sorted order.
  OrderPair& at(std::size_t position) { return pairs_[order_.empty() ? position : order_[position]]; }
  const OrderPair& at(std::size_t position) const {
    return pairs_[order_.empty() ? position : order_[position]];
  }

  void keep(const Result& value, DynamicContext* context) {
    // Taking a single item's item cannot fail or run anything; every other
    // value stays as lazy as the binding it came from.
    const ResultImpl* impl = value.get();
    if (impl != nullptr && typeid(*impl) == typeid(ItemResult)) {
      keepItem(value->next(context));
      return;
    }
    values_.emplace_back();
    if (impl != nullptr) values_.back() = std::make_unique<ResultBuffer>(value);
  }

  /// Keeps one item, or none for a null one.
  void keepItem(Item::Ptr item) {
    values_.emplace_back();
    if (item.isNull()) return;
    long long integer = 0;
    if (item->isAtomicValue() && isPlainInteger(static_cast<const AnyAtomicType*>(item.get()), integer))
      values_.back() = integer;
    else
      values_.back() = std::move(item);
  }

  /// The xs:integer item a kept machine integer stands for.
  Item::Ptr integerItem(long long integer) const {
    return Item::Ptr(context_->getItemFactory()->createInteger(MAPM(integer), context_));
  }

  /// A new reader of a kept value.
  Result read(const KeptValue& value) const {
    if (const Item::Ptr* item = std::get_if<Item::Ptr>(&value)) return Result(*item);
    if (const long long* integer = std::get_if<long long>(&value))
      return Result(integerItem(*integer));
    if (const auto* buffer = std::get_if<std::unique_ptr<ResultBuffer>>(&value)) return (*buffer)->createResult();
    return Result();
  }

  void release(OrderPair& pair) {
    pair.key = AnyAtomicType::Ptr();
    for (std::size_t i = 0; i < names_.size(); ++i) values_[pair.values + i] = KeptValue();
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
    const AnyAtomicType* value = static_cast<const AnyAtomicType*>(item.get());
    const bool isNaN = value->isNumericValue() && static_cast<const Numeric*>(value)->isNaN();
    pair.kind = isNaN ? NAN_KEY : VALUE_KEY;
    // Integer keys are the common case, and sorting them as machine
    // integers saves a typed comparison per step.
    const bool integer = isInteger(value, pair.integer);
    if (integerKeys_ && !integer) {
      integerKeys_ = false;
      restoreIntegerKeys(context);
    }
    // While the sort may stay on machine integers a plain xs:integer key is
    // its machine integer alone; the item is made again if the sort cannot.
    if (!integerKeys_ || !integer || !isIntegerType(value)) pair.key = AnyAtomicType::Ptr(value);
  }

  /// The items of the keys that were kept as machine integers alone.
  void restoreIntegerKeys(DynamicContext* context) {
    for (OrderPair& pair : pairs_) {
      if (pair.kind == VALUE_KEY && pair.key.isNull())
        pair.key = context->getItemFactory()->createInteger(MAPM(pair.integer), context);
    }
  }

  const OrderByTuple* clause_;
  TupleResult::Ptr parent_;
  // The context of the latest pull, which the reads of kept integers that follow it belong to.
  DynamicContext* context_ = nullptr;
  bool first_ = true;
  std::vector<KeptName> names_;
  std::vector<OrderPair> pairs_;
  std::vector<KeptValue> values_;
  /// The positions in `pairs_` in sorted order where they were not sorted in place.
  std::vector<std::size_t> order_;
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
