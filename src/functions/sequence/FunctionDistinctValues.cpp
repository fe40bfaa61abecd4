// fn:distinct-values and its lazy result.
#include <vantor/functions/sequence/FunctionDistinctValues.hpp>

#include <vantor/ast/StaticType.hpp>
#include <vantor/context/Collation.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/context/impl/CodepointCollation.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/functions/dvCompare.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/items/Numeric.hpp>
#include <vantor/runtime/ResultImpl.hpp>
#include <vantor/utils/MAPM.hpp>

#include <xercesc/util/XMLString.hpp>

#include <cstddef>
#include <memory>
#include <set>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

const XMLCh FunctionDistinctValues::name[] = u"distinct-values";
const char FunctionDistinctValues::signature[] =
    "($arg as xs:anyAtomicType*, $collation as xs:string) as xs:anyAtomicType*";

namespace {

const XMLCh invalidCollation[] = u"Invalid collationURI [err:FOCH0002]";

using Type = AnyAtomicType::AtomicObjectType;

bool isNumber(Type type) {
  return type == AnyAtomicType::AOT_DECIMAL || type == AnyAtomicType::AOT_FLOAT || type == AnyAtomicType::AOT_DOUBLE;
}

bool isText(Type type) {
  return type == AnyAtomicType::AOT_STRING || type == AnyAtomicType::AOT_ANY_URI ||
         type == AnyAtomicType::AOT_UNTYPED_ATOMIC;
}

const Numeric* numberOf(const AnyAtomicType::Ptr& value) { return static_cast<const Numeric*>(value.get()); }

// Numbers of the three types meet by value, as their compare does: the value
// is exact, so equal numbers have one representation; NaN is one value.
struct NumberHash {
  std::size_t operator()(const AnyAtomicType::Ptr& value) const {
    const Numeric* number = numberOf(value);
    const Numeric::State state = number->getState();
    if (state == Numeric::NUM || state == Numeric::NEG_NUM) return number->asMAPM().hash();
    return static_cast<std::size_t>(state);
  }
};

struct NumberEqual {
  const DynamicContext* context;
  bool operator()(const AnyAtomicType::Ptr& a, const AnyAtomicType::Ptr& b) const {
    return numberOf(a)->compare(Numeric::Ptr(numberOf(b)), context) == 0;
  }
};

// Under the codepoint collation strings are equal exactly when their texts are.
struct TextHash {
  const DynamicContext* context;
  std::size_t operator()(const AnyAtomicType::Ptr& value) const {
    const XMLCh* text = value->asString(context);
    return std::hash<std::u16string_view>()(std::u16string_view(text, XERCES_CPP_NAMESPACE::XMLString::stringLen(text)));
  }
};

struct TextEqual {
  const DynamicContext* context;
  bool operator()(const AnyAtomicType::Ptr& a, const AnyAtomicType::Ptr& b) const {
    return XERCES_CPP_NAMESPACE::XMLString::equals(a->asString(context), b->asString(context));
  }
};

/// The numbers seen that are 64-bit integers, whatever their type: open
/// addressing on a power-of-two table of at most half load, where zero marks
/// a free slot and zero itself is a flag.
class IntegerSet {
public:
  /// Whether `value` was not in the set; it is from now on.
  bool insert(long long value) {
    if (value == 0) {
      const bool fresh = !hasZero_;
      hasZero_ = true;
      return fresh;
    }
    if ((size_ + 1) * 2 > slots_.size()) grow();
    return place(value);
  }

private:
  bool place(long long value) {
    const std::size_t mask = slots_.size() - 1;
    // Fibonacci hashing: the high bits of the product mix every bit of the value.
    for (std::size_t i = (static_cast<unsigned long long>(value) * 0x9E3779B97F4A7C15ull) >> (64 - bits_);;
         i = (i + 1) & mask) {
      if (slots_[i] == value) return false;
      if (slots_[i] == 0) {
        slots_[i] = value;
        ++size_;
        return true;
      }
    }
  }

  void grow() {
    std::vector<long long> old(std::move(slots_));
    bits_ = old.empty() ? 4 : bits_ + 1;
    slots_.assign(std::size_t(1) << bits_, 0);
    size_ = 0;
    for (long long value : old) {
      if (value != 0) place(value);
    }
  }

  std::vector<long long> slots_;
  std::size_t size_ = 0;
  unsigned int bits_ = 0;
  bool hasZero_ = false;
};

/// The values returned so far, which is all a distinct-values result keeps:
/// numbers, and strings under the codepoint collation, in hash sets (a
/// number that is a 64-bit integer as that integer alone); every other value
/// (those no number or string can equal) in an ordered set.
class SeenValues {
public:
  SeenValues(const Collation* collation, const DynamicContext* context)
    : hashesText_(XERCES_CPP_NAMESPACE::XMLString::equals(collation->getCollationName(),
                                                          CodepointCollation::getCodepointCollationName())),
      numbers_(0, NumberHash(), NumberEqual{context}),
      texts_(0, TextHash{context}, TextEqual{context}),
      others_(dvCompare(collation, context)) {}

  /// Whether `value` was not seen before; it is seen from now on.
  bool insert(const AnyAtomicType* value) {
    const Type type = value->getPrimitiveTypeIndex();
    if (isNumber(type)) {
      const Numeric* number = static_cast<const Numeric*>(value);
      const Numeric::State state = number->getState();
      long long integer = 0;
      if ((state == Numeric::NUM || state == Numeric::NEG_NUM) && number->asMAPM().toInt64(integer))
        return integers_.insert(integer);
      return numbers_.insert(AnyAtomicType::Ptr(value)).second;
    }
    if (hashesText_ && isText(type)) return texts_.insert(AnyAtomicType::Ptr(value)).second;
    return others_.insert(AnyAtomicType::Ptr(value)).second;
  }

private:
  bool hashesText_;
  IntegerSet integers_;
  std::unordered_set<AnyAtomicType::Ptr, NumberHash, NumberEqual> numbers_;
  std::unordered_set<AnyAtomicType::Ptr, TextHash, TextEqual> texts_;
  std::set<AnyAtomicType::Ptr, dvCompare> others_;
};

/// Sets itself up on the first pull: the argument's result and the values seen.
class DistinctValueResult : public ResultImpl {
public:
  explicit DistinctValueResult(const FunctionDistinctValues* function) : ResultImpl(function), function_(function) {}

  Item::Ptr next(DynamicContext* context) override {
    if (toDo_) start(context);
    for (Item::Ptr item = argument_->next(context); item.notNull(); item = argument_->next(context)) {
      if (seen_->insert(static_cast<const AnyAtomicType*>(item.get()))) return item;
    }
    argument_ = Result();
    return Item::Ptr();
  }

private:
  void start(DynamicContext* context) {
    toDo_ = false;
    argument_ = function_->getParamNumber(1, context);
    seen_.reset(new SeenValues(collation(context), context));
  }

  const Collation* collation(DynamicContext* context) const {
    if (function_->getNumArgs() == 1) return context->getDefaultCollation(this);
    // The text lives as long as its item.
    const Item::Ptr uriItem = function_->getParamNumber(2, context)->next(context);
    const XMLCh* uri = uriItem->asString(context);
    try {
      context->getItemFactory()->createAnyURI(uri, context);
    } catch (const XPath2ErrorException&) {
      VANTOR_RAISE(FunctionException, u"FunctionDistinctValues::createResult", invalidCollation, this);
    } catch (const InvalidLexicalSpaceException&) {
      VANTOR_RAISE(FunctionException, u"FunctionDistinctValues::createResult", invalidCollation, this);
    }
    return context->getCollation(uri, this);
  }

  const FunctionDistinctValues* function_;
  Result argument_;
  bool toDo_ = true;
  std::unique_ptr<SeenValues> seen_;
};

}  // namespace

FunctionDistinctValues::FunctionDistinctValues(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionDistinctValues::~FunctionDistinctValues() = default;

ASTNode* FunctionDistinctValues::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clearExceptType();
  calculateSRCForArguments(context, false);
  StaticType& type = staticAnalysis_.getStaticType();
  type = getArguments()[0]->getStaticAnalysis().getStaticType();
  type.setCardinality(type.getMin() >= 1 ? 1 : 0, type.getMax());
  return this;
}

Result FunctionDistinctValues::createResult(DynamicContext*, int) const {
  return Result(new DistinctValueResult(this));
}
