// Inline functions and resolved function references: the instance built at
// resolution, the analysis of the body's free variables, and the item made
// at evaluation.
#include <vantor/ast/XQInlineFunction.hpp>

#include <vantor/ast/StaticType.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/items/impl/FunctionRefImpl.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

// Turns a function expression into a single function item. Built from a user function, it gets its
// instance, the expression that is run for a call, during resolution; built from a function
// reference, it arrives with a finished one. Typing works out which outer variables the instance
// needs, and evaluation hands that analysis to the item together with the context.
XQInlineFunction::XQInlineFunction(XQUserFunction* func, XPath2MemoryManager* mm)
  : ASTNodeImpl(INLINE_FUNCTION, mm),
    func_(func),
    prefix_(nullptr),
    uri_(nullptr),
    name_(nullptr),
    numArgs_(static_cast<unsigned int>(func->getSignature()->getNumArgs())),
    signature_(new (mm) FunctionSignature(func->getSignature(), mm)),
    instance_(nullptr) {}

XQInlineFunction::XQInlineFunction(XQUserFunction* func, const XMLCh* prefix, const XMLCh* uri, const XMLCh* name,
                                   unsigned int arity, FunctionSignature* signature, ASTNode* instance,
                                   XPath2MemoryManager* mm)
  : ASTNodeImpl(INLINE_FUNCTION, mm),
    func_(func),
    prefix_(prefix),
    uri_(uri),
    name_(name),
    numArgs_(arity),
    signature_(signature),
    instance_(instance) {}

XQInlineFunction::~XQInlineFunction() = default;

ASTNode* XQInlineFunction::staticResolution(StaticContext* context) {
  // Without a user function the instance was resolved before this node was made.
  if (func_ == nullptr) return this;
  func_->staticResolutionStage1(context);
  // This signature is a copy of the user function's, so it is resolved on its own, before the
  // instance is built from it.
  signature_->staticResolution(context);
  instance_ = FunctionRefImpl::createInstance(func_, signature_, context->getMemoryManager(), this);
  instance_ = instance_->staticResolution(context);
  func_->staticResolutionStage2(context);
  return this;
}

ASTNode* XQInlineFunction::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  const StaticAnalysis& body = instance_->getStaticAnalysis();
  staticAnalysis_.addExceptContextFlags(body);
  if (const VectorOfArgumentSpecs* parameters = signature_->getArgSpecs()) {
    // Parameters are bound by the call, not by the surroundings: for function($x) { $x + $y } only
    // $y stays a dependency.
    for (const ArgumentSpec* parameter : *parameters)
      staticAnalysis_.removeVariable(parameter->getURI(), parameter->getName());
  }
  // Exactly one function item, whose return type is the type of the instance.
  staticAnalysis_.getStaticType() = StaticType(getMemoryManager(), numArgs_, body.getStaticType(), 1, 1);
  return this;
}

Result XQInlineFunction::createResult(DynamicContext* context, int) const {
  return Result(Item::Ptr(new FunctionRefImpl(prefix_, uri_, name_, signature_, instance_, staticAnalysis_, context)));
}
