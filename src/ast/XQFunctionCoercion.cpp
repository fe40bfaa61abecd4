// Function coercion: the conversion function built at resolution, the
// coerced type, and the lazy wrapping of function items that do not match.
#include <vantor/ast/XQFunctionCoercion.hpp>

#include <vantor/ast/XQFunctionDeref.hpp>
#include <vantor/ast/XQInlineFunction.hpp>
#include <vantor/ast/XQVariable.hpp>
#include <vantor/context/AutoVariableStoreReset.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/context/impl/VarStoreImpl.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/items/FunctionRef.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/runtime/ResultBufferImpl.hpp>
#include <vantor/runtime/ResultImpl.hpp>
#include <vantor/schema/SequenceType.hpp>

#include <xercesc/framework/XMLBuffer.hpp>

XERCES_CPP_NAMESPACE_USE

const XMLCh XQFunctionCoercion::funcVarName[] = u"#funcVar";

namespace {

std::size_t testArity(const SequenceType::ItemType* test) {
  return test->getArgumentTypes() != nullptr ? test->getArgumentTypes()->size() : 0;
}

/// Each function item of the input that does not match the test comes out
/// as the conversion function's item, made with "#funcVar" bound to it.
class FunctionConversionResult : public ResultImpl {
public:
  FunctionConversionResult(const LocationInfo* location, const Result& input, const ASTNode* funcConvert,
                           const SequenceType::ItemType* itemType)
    : ResultImpl(location), input_(input), funcConvert_(funcConvert), itemType_(itemType) {}

  Item::Ptr next(DynamicContext* context) override {
    const Item::Ptr item = input_->next(context);
    if (item.isNull() || !item->isFunction()) return item;
    const FunctionRef::Ptr function(static_cast<const FunctionRef*>(item.get()));
    if (itemType_->matches(function, context)) return item;
    // A wrapper could never call it with the right number of arguments.
    if (function->getNumArgs() != testArity(itemType_)) arityMismatch(function, context);
    VarStoreImpl binding(context->getMemoryManager(), context->getVariableStore());
    binding.setVar(nullptr, XQFunctionCoercion::funcVarName, Result(item), ResultBufferImpl::UNLIMITED_COUNT);
    AutoVariableStoreReset scope(context, &binding);
    return funcConvert_->createResult(context, 0)->next(context);
  }

private:
  [[noreturn]] void arityMismatch(const FunctionRef::Ptr& function, DynamicContext* context) const {
    XMLBuffer reason(127);
    reason.set(u"Sequence does not match type ");
    itemType_->toBuffer(reason, /*addBrackets=*/false);
    reason.append(u" - found item of type ");
    function->typeToBuffer(context, reason);
    reason.append(u" [err:XPTY0004]");
    VANTOR_RAISE(XPath2TypeMatchException, u"FunctionConversionResult::next", reason.getRawBuffer(), this);
  }

  Result input_;
  const ASTNode* funcConvert_;
  const SequenceType::ItemType* itemType_;
};

VectorOfASTNodes* newNodeList(XPath2MemoryManager* mm) {
  return new (mm->allocate(sizeof(VectorOfASTNodes))) VectorOfASTNodes(VantorAllocator<ASTNode*>(mm));
}

}  // namespace

XQFunctionCoercion::XQFunctionCoercion(ASTNode* expr, SequenceType* type, XPath2MemoryManager* mm)
  : ASTNodeImpl(FUNCTION_COERCION, mm), expr_(expr), seqType_(type), funcConvert_(nullptr) {}

XQFunctionCoercion::XQFunctionCoercion(ASTNode* expr, SequenceType* type, ASTNode* funcConvert,
                                       const StaticType& staticType, XPath2MemoryManager* mm)
  : ASTNodeImpl(FUNCTION_COERCION, mm),
    expr_(expr),
    seqType_(type),
    funcConvert_(funcConvert),
    staticType_(staticType) {}

XQFunctionCoercion::~XQFunctionCoercion() = default;

ASTNode* XQFunctionCoercion::staticResolution(StaticContext* context) {
  seqType_->staticResolution(context);
  expr_ = expr_->staticResolution(context);
  bool isExact = false;
  seqType_->getStaticType(staticType_, context, isExact, this);
  const SequenceType::ItemType* test = seqType_->getItemType();
  if (test == nullptr || test->getItemTestType() != SequenceType::ItemType::FUNCTION_TEST ||
      test->getReturnType() == nullptr)
    return substitute(expr_);
  funcConvert_ = buildConversionFunction(context)->staticResolution(context);
  return this;
}

// function($#arg1 as P1, ...) as R { $#funcVar($#arg1, ...) }, whose
// resolution applies the conversion rules of the test's types to every call.
ASTNode* XQFunctionCoercion::buildConversionFunction(StaticContext* context) {
  XPath2MemoryManager* mm = getMemoryManager();
  const SequenceType::ItemType* test = seqType_->getItemType();
  VectorOfArgumentSpecs* parameters =
      new (mm->allocate(sizeof(VectorOfArgumentSpecs))) VectorOfArgumentSpecs(VantorAllocator<ArgumentSpec*>(mm));
  VectorOfASTNodes* arguments = newNodeList(mm);
  if (const VectorOfSequenceTypes* types = test->getArgumentTypes()) {
    for (SequenceType* type : *types) {
      const XMLCh* name = context->allocateTempVarName(u"arg");
      ArgumentSpec* parameter = new (mm) ArgumentSpec(name, type, mm);
      parameter->setLocationInfo(type);
      parameters->push_back(parameter);
      XQVariable* argument = new (mm) XQVariable(nullptr, name, mm);
      argument->setLocationInfo(this);
      arguments->push_back(argument);
    }
  }
  XQVariable* function = new (mm) XQVariable(nullptr, funcVarName, mm);
  function->setLocationInfo(this);
  XQFunctionDeref* call = new (mm) XQFunctionDeref(function, arguments, mm);
  call->setLocationInfo(this);
  // The return type stays the test's: signatures never own their return type.
  SequenceType* returnType = const_cast<SequenceType*>(test->getReturnType());
  FunctionSignature* signature = new (mm) FunctionSignature(parameters, returnType, mm);
  XQUserFunction* definition = new (mm) XQUserFunction(nullptr, signature, call, /*isGlobal=*/false, mm);
  definition->setLocationInfo(this);
  XQInlineFunction* conversion = new (mm) XQInlineFunction(definition, mm);
  conversion->setLocationInfo(this);
  return conversion;
}

namespace {

/// Whether converting a value to `type` only checks it: no atomization,
/// promotion or coercion changes what passes.
bool convertsByCheckOnly(const SequenceType* type) {
  const SequenceType::ItemType* test = type->getItemType();
  if (test == nullptr) return true;
  if (test->getItemTestType() == SequenceType::ItemType::ATOMIC_TYPE_TEST) return false;
  return test->getItemTestType() != SequenceType::ItemType::FUNCTION_TEST || test->getReturnType() == nullptr;
}

}  // namespace

// Coerced items have the target's function type. Where the result is only
// checked, what the operand's functions are known to return narrows it; a
// narrowing that leaves no result is dropped, since such a function only
// fails when it is called.
StaticType XQFunctionCoercion::coercedFunctionType(const StaticType& operand) const {
  StaticType function = staticType_;
  function.setCardinality(1, 1);
  if (operand.getReturnType() == nullptr || !convertsByCheckOnly(seqType_->getItemType()->getReturnType()))
    return function;
  const StaticType operandFunction(getMemoryManager(), operand.getMinArgs(), operand.getMaxArgs(),
                                   *operand.getReturnType(), 1, 1);
  StaticType narrowed = function & operandFunction;
  if (narrowed.getReturnType() == nullptr || narrowed.getReturnType()->getFlags() == 0) return function;
  return narrowed;
}

ASTNode* XQFunctionCoercion::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  const StaticAnalysis& operand = expr_->getStaticAnalysis();
  const StaticType& operandType = operand.getStaticType();
  if (!operandType.containsType(StaticType::FUNCTION_TYPE)) return substitute(expr_);
  // The coercion passes as many items as it is given, so the cardinality is
  // the operand's; only the function items change their type.
  StaticType type =
      operandType & StaticType(StaticType::NODE_TYPE | StaticType::ANY_ATOMIC_TYPE, 0, StaticType::UNLIMITED);
  type |= coercedFunctionType(operandType);
  type.setCardinality(operandType.getMin(), operandType.getMax());
  staticAnalysis_.add(operand);
  staticAnalysis_.setProperties(operand.getProperties());
  staticAnalysis_.getStaticType() = type;
  return this;
}

Result XQFunctionCoercion::createResult(DynamicContext* context, int) const {
  return Result(
      new FunctionConversionResult(this, expr_->createResult(context, 0), funcConvert_, seqType_->getItemType()));
}
