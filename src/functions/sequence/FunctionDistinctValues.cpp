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

const XMLCh FunctionDistinctValues::name[] = u"distinct-values";
const char FunctionDistinctValues::signature[] =
    "($arg as xs:anyAtomicType*, $collation as xs:string) as xs:anyAtomicType*";

namespace {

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

/// The values returned so far, which is all a distinct-values result keeps:
/// numbers, and strings under the codepoint collation, in hash sets; every
/// other value (those no number or string can equal) in an ordered set.
class SeenValues {
public:
  SeenValues(const Collation* collation, const DynamicContext* context)
    : hashesText_(XERCES_CPP_NAMESPACE::XMLString::equals(collation->getCollationName(),
                                                          CodepointCollation::getCodepointCollationName())),
      numbers_(0, NumberHash(), NumberEqual{context}),
      texts_(0, TextHash{context}, TextEqual{context}),
      others_(dvCompare(collation, context)) {}

  /// Whether `value` was not seen before; it is seen from now on.
  bool insert(const AnyAtomicType::Ptr& value) {
    const Type type = value->getPrimitiveTypeIndex();
    if (isNumber(type)) return numbers_.insert(value).second;
    if (hashesText_ && isText(type)) return texts_.insert(value).second;
    return others_.insert(value).second;
  }

private:
  bool hashesText_;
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
      if (seen_->insert(AnyAtomicType::Ptr(static_cast<const AnyAtomicType*>(item.get())))) return item;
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
      VANTOR_RAISE(FunctionException, u"FunctionDistinctValues::createResult", u"Invalid collationURI", this);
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
