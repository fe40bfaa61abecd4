// fn:distinct-values and its lazy result.
#include <vantor/functions/sequence/FunctionDistinctValues.hpp>

#include <vantor/ast/StaticType.hpp>
#include <vantor/context/Collation.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/functions/dvCompare.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/runtime/ResultImpl.hpp>

#include <memory>
#include <set>

const XMLCh FunctionDistinctValues::name[] = u"distinct-values";
const char FunctionDistinctValues::signature[] =
    "($arg as xs:anyAtomicType*, $collation as xs:string) as xs:anyAtomicType*";

namespace {

const XMLCh invalidCollation[] = u"Invalid collationURI [err:FOCH0002]";

/// Sets itself up on the first pull: the argument's result and the set of
/// the values returned so far, which is all it keeps.
class DistinctValueResult : public ResultImpl {
public:
  explicit DistinctValueResult(const FunctionDistinctValues* function) : ResultImpl(function), function_(function) {}

  Item::Ptr next(DynamicContext* context) override {
    if (toDo_) start(context);
    for (Item::Ptr item = argument_->next(context); item.notNull(); item = argument_->next(context)) {
      if (seen_->insert(AnyAtomicType::Ptr(static_cast<const AnyAtomicType*>(item.get()))).second) return item;
    }
    argument_ = Result();
    return Item::Ptr();
  }

private:
  using Seen = std::set<AnyAtomicType::Ptr, dvCompare>;

  void start(DynamicContext* context) {
    toDo_ = false;
    argument_ = function_->getParamNumber(1, context);
    seen_.reset(new Seen(dvCompare(collation(context), context)));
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
  std::unique_ptr<Seen> seen_;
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
