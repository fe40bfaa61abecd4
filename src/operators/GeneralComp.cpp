// General comparisons: existential semantics over a streamed first operand
// and a cached second one, the conversions of untyped values, and XPath 1.0
// compatibility.
#include <vantor/operators/GeneralComp.hpp>

#include <vantor/ast/AtomizeResult.hpp>
#include <vantor/ast/XQAtomize.hpp>
#include <vantor/context/AutoNodeSetOrderingReset.hpp>
#include <vantor/context/Collation.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/operators/Equals.hpp>
#include <vantor/operators/GreaterThan.hpp>
#include <vantor/operators/GreaterThanEqual.hpp>
#include <vantor/operators/LessThan.hpp>
#include <vantor/operators/LessThanEqual.hpp>
#include <vantor/operators/NotEquals.hpp>
#include <vantor/runtime/Sequence.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <memory>
#include <optional>
#include <vector>

namespace {

AnyAtomicType::Ptr atomic(const Item::Ptr& item) {
  return AnyAtomicType::Ptr(static_cast<const AnyAtomicType*>(item.get()));
}

bool isUntyped(const AnyAtomicType::Ptr& value) {
  return value->getPrimitiveTypeIndex() == AnyAtomicType::AOT_UNTYPED_ATOMIC;
}

bool isText(const AnyAtomicType::Ptr& value) {
  const AnyAtomicType::AtomicObjectType type = value->getPrimitiveTypeIndex();
  return type == AnyAtomicType::AOT_UNTYPED_ATOMIC || type == AnyAtomicType::AOT_STRING;
}

bool holds(GeneralComp::ComparisonOperation operation, int order) {
  switch (operation) {
    case GeneralComp::EQUAL:
      return order == 0;
    case GeneralComp::NOT_EQUAL:
      return order != 0;
    case GeneralComp::LESS_THAN:
      return order < 0;
    case GeneralComp::LESS_THAN_EQUAL:
      return order <= 0;
    case GeneralComp::GREATER_THAN:
      return order > 0;
    case GeneralComp::GREATER_THAN_EQUAL:
      return order >= 0;
  }
  VANTOR_UNREACHABLE(u"GeneralComp::compare of an unknown operation");
}

AnyAtomicType::Ptr castToPrimitive(const AnyAtomicType::Ptr& value, AnyAtomicType::AtomicObjectType type,
                                   const XMLCh* typeName, const DynamicContext* context) {
  return value->castAs(type, XERCES_CPP_NAMESPACE::SchemaSymbols::fgURI_SCHEMAFORSCHEMA, typeName, context);
}

AnyAtomicType::Ptr toDouble(const AnyAtomicType::Ptr& value, const DynamicContext* context) {
  return castToPrimitive(value, AnyAtomicType::AOT_DOUBLE, XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_DOUBLE, context);
}

// The type of `model` itself, derived types included, except that any string (an xs:NCName say) takes
// the untyped value as xs:string.
AnyAtomicType::Ptr toTypeOf(const AnyAtomicType::Ptr& value, const AnyAtomicType::Ptr& model,
                            const DynamicContext* context) {
  if (model->getPrimitiveTypeIndex() == AnyAtomicType::AOT_STRING)
    return castToPrimitive(value, AnyAtomicType::AOT_STRING, XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_STRING, context);
  return value->castAs(model->getPrimitiveTypeIndex(), model->getTypeURI(), model->getTypeName(), context);
}

// One atomized value of an operand. An untyped node value stays the node's
// text: joins compare millions of such pairs, and building an item for each
// side of each pair was most of their cost.
struct Key {
  Item::Ptr item;  // the node while `text` is set, else the atomic value
  const XMLCh* text = nullptr;
};

// Atomizes an operand as AtomizeResult does, reading the nodes under the
// atomization itself so their untyped texts can be kept as they are.
class KeyStream {
public:
  KeyStream(const ASTNode* operand, DynamicContext* context) {
    if (operand->getType() == ASTNode::ATOMIZE) {
      atomize_ = static_cast<const XQAtomize*>(operand);
      input_ = atomize_->getExpression()->createResult(context, 0);
    } else {
      input_ = operand->createResult(context, 0);
    }
  }

  bool next(Key& key, DynamicContext* context) {
    key.text = nullptr;
    for (;;) {
      key.item = typedValue_->next(context);
      if (key.item.notNull()) return true;
      typedValue_ = Result();
      key.item = input_->next(context);
      if (key.item.isNull()) return false;
      if (atomize_ == nullptr) return true;
      if (key.item->isNode()) {
        const Node* node = static_cast<const Node*>(key.item.get());
        key.text = node->untypedValueText(context);
        if (key.text != nullptr) return true;
        typedValue_ = Result(node->dmTypedValue(context));
        continue;
      }
      if (key.item->isFunction()) AtomizeResult::raiseFunctionItem(key.item, context, u"AtomizeResult::next", atomize_);
      return true;
    }
  }

private:
  const XQAtomize* atomize_ = nullptr;
  Result input_;
  Result typedValue_;
};

// The text of a value that compares as a string against another such, null for others.
const XMLCh* comparedText(const Key& key, const DynamicContext* context) {
  if (key.text != nullptr) return key.text;
  const AnyAtomicType::Ptr value = atomic(key.item);
  return isText(value) ? value->asString(context) : nullptr;
}

AnyAtomicType::Ptr valueOf(const Key& key, DynamicContext* context) {
  if (key.text != nullptr) return context->getItemFactory()->createUntypedAtomic(key.text, context);
  return atomic(key.item);
}

bool compareKeys(GeneralComp::ComparisonOperation operation, const Key& first, const Key& second,
                 Collation* collation, DynamicContext* context, bool xpath1compat, const LocationInfo* location) {
  if (first.text != nullptr || second.text != nullptr) {
    const XMLCh* firstText = comparedText(first, context);
    const XMLCh* secondText = firstText == nullptr ? nullptr : comparedText(second, context);
    if (secondText != nullptr) {
      if (collation == nullptr) collation = context->getDefaultCollation(location);
      return holds(operation, collation->compare(firstText, secondText));
    }
  }
  return GeneralComp::compare(operation, valueOf(first, context), valueOf(second, context), collation, context,
                              xpath1compat, location);
}

}  // namespace

const XMLCh GeneralComp::name[] = u"GeneralComparison";

GeneralComp::GeneralComp(ComparisonOperation operation, const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : GeneralComp(operation, args, nullptr, false, mm) {}

GeneralComp::GeneralComp(ComparisonOperation operation, const VectorOfASTNodes& args, Collation* collation,
                         bool xpath1compat, XPath2MemoryManager* mm)
  : XQOperator(name, args, mm), operation_(operation), collation_(collation), xpath1compat_(xpath1compat) {}

GeneralComp::~GeneralComp() = default;

ASTNode* GeneralComp::resolveOperator(StaticContext* context) {
  xpath1compat_ = context->getXPath1CompatibilityMode();
  AutoNodeSetOrderingReset unordered(context, StaticContext::NODES_UNORDERED);
  resolveOperands(context, [this](ASTNode* operand) { return wrapAtOperator<XQAtomize>(operand); });
  collation_ = context->getDefaultCollation(this);
  return this;
}

ASTNode* GeneralComp::staticTypingImpl(StaticContext* context) {
  addOperandAnalyses(context, u"GeneralComp::staticTyping", /*markImplicitTimezone=*/true);
  staticAnalysis_.getStaticType() = StaticType(StaticType::BOOLEAN_TYPE);
  return this;
}

Result GeneralComp::createResult(DynamicContext* context, int) const {
  return boolResultAsResult(context);
}

struct GeneralComp::OperandCache::Keys {
  std::vector<Key> read;
  // Empty before the first read and once the operand is read to its end.
  std::optional<KeyStream> stream;
  bool finished = false;
};

GeneralComp::OperandCache::OperandCache() = default;
GeneralComp::OperandCache::~OperandCache() = default;

namespace {

// An operand's keys in order: straight from the operand, or through a cache
// that keeps what any evaluation has read of it.
class KeySource {
public:
  KeySource(const ASTNode* operand, GeneralComp::OperandCache::Keys* cache, DynamicContext* context)
    : operand_(operand), cache_(cache) {
    if (cache_ == nullptr) stream_.emplace(operand, context);
  }

  bool next(Key& key, DynamicContext* context) {
    if (cache_ == nullptr) return stream_->next(key, context);
    if (position_ < cache_->read.size()) {
      key = cache_->read[position_++];
      return true;
    }
    if (cache_->finished) return false;
    // Until the read below returns, the cache is not to be trusted: an error
    // may leave the stream anywhere.
    Forget forget{cache_};
    if (!cache_->stream) cache_->stream.emplace(operand_, context);
    const bool more = cache_->stream->next(key, context);
    if (more) {
      cache_->read.push_back(key);
      ++position_;
    } else {
      cache_->stream.reset();
      cache_->finished = true;
    }
    forget.cache = nullptr;
    return more;
  }

private:
  struct Forget {
    GeneralComp::OperandCache::Keys* cache;
    ~Forget() {
      if (cache == nullptr) return;
      cache->read.clear();
      cache->stream.reset();
    }
  };

  const ASTNode* operand_;
  GeneralComp::OperandCache::Keys* cache_;
  std::optional<KeyStream> stream_;
  std::size_t position_ = 0;
};

}  // namespace

BoolResult GeneralComp::boolResult(DynamicContext* context) const {
  OperandCache none;
  return boolResult(context, 2, none);
}

BoolResult GeneralComp::boolResult(DynamicContext* context, unsigned int invariant, OperandCache& cache) const {
  if (invariant < 2 && cache.keys_ == nullptr) cache.keys_.reset(new OperandCache::Keys());
  KeySource first(_args[0], invariant == 0 ? cache.keys_.get() : nullptr, context);
  Key head;
  // An empty first operand spares the second, which may be costly.
  if (!first.next(head, context)) return BoolResult::False;
  KeySource second(_args[1], invariant == 1 ? cache.keys_.get() : nullptr, context);

  // What has been read of the second operand, for the rest of the first:
  // its first value apart, since most operands of a join hold just one.
  Key firstSeen;
  std::vector<Key> moreSeen;
  Key item;
  while (second.next(item, context)) {
    if (compareKeys(operation_, head, item, collation_, context, xpath1compat_, this)) return BoolResult::True;
    if (firstSeen.item.isNull())
      firstSeen = item;
    else
      moreSeen.push_back(item);
  }
  while (first.next(item, context)) {
    if (firstSeen.item.isNull()) continue;
    if (compareKeys(operation_, item, firstSeen, collation_, context, xpath1compat_, this)) return BoolResult::True;
    for (const Key& other : moreSeen) {
      if (compareKeys(operation_, item, other, collation_, context, xpath1compat_, this)) return BoolResult::True;
    }
  }
  return BoolResult::False;
}

bool GeneralComp::compare(ComparisonOperation operation, AnyAtomicType::Ptr first, AnyAtomicType::Ptr second,
                          Collation* collation, DynamicContext* context, bool xpath1compat,
                          const LocationInfo* location) {
  // Untyped values and strings meet as strings: their texts as they stand,
  // without casting either (the cast would not change the text).
  if (isText(first) && isText(second)) {
    if (collation == nullptr) collation = context->getDefaultCollation(location);
    return holds(operation, collation->compare(first->asString(context), second->asString(context)));
  }
  if (isUntyped(first)) {
    if (second->isNumericValue()) {
      first = toDouble(first, context);
    } else if (isUntyped(second)) {
      first =
          castToPrimitive(first, AnyAtomicType::AOT_STRING, XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_STRING, context);
    } else {
      first = toTypeOf(first, second, context);
    }
  }
  // `first` is typed by now, so two untyped values meet as strings.
  if (isUntyped(second))
    second = first->isNumericValue() ? toDouble(second, context) : toTypeOf(second, first, context);
  if (xpath1compat && (first->isNumericValue() || second->isNumericValue())) {
    first = toDouble(first, context);
    second = toDouble(second, context);
  }
  switch (operation) {
    case EQUAL:
      return Equals::equals(first, second, collation, context, location);
    case NOT_EQUAL:
      return NotEquals::not_equals(first, second, collation, context, location);
    case LESS_THAN:
      return LessThan::less_than(first, second, collation, context, location);
    case LESS_THAN_EQUAL:
      return LessThanEqual::less_than_equal(first, second, collation, context, location);
    case GREATER_THAN:
      return GreaterThan::greater_than(first, second, collation, context, location);
    case GREATER_THAN_EQUAL:
      return GreaterThanEqual::greater_than_equal(first, second, collation, context, location);
  }
  VANTOR_UNREACHABLE(u"GeneralComp::compare of an unknown operation");
}
