// Partial application: the checked function expression, the arity of the
// resulting item and the binding of each argument at its shrinking position.
#include <vantor/ast/XQPartialApply.hpp>

#include <vantor/ast/StaticType.hpp>
#include <vantor/ast/XQFunctionDeref.hpp>
#include <vantor/items/FunctionRef.hpp>
#include <vantor/items/impl/FunctionRefImpl.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

XQPartialApply::XQPartialApply(ASTNode* expr, VectorOfASTNodes* args, XPath2MemoryManager* mm)
  : ASTNodeImpl(PARTIAL_APPLY, mm), expr_(expr), args_(args) {}

XQPartialApply::~XQPartialApply() = default;

unsigned int XQPartialApply::countBound() const {
  unsigned int bound = 0;
  if (args_ == nullptr) return bound;
  for (const ASTNode* arg : *args_) {
    if (arg != nullptr) ++bound;
  }
  return bound;
}

ASTNode* XQPartialApply::staticResolution(StaticContext* context) {
  expr_ = XQFunctionDeref::checkOneFunction(expr_, this, getMemoryManager())->staticResolution(context);
  if (args_ != nullptr) {
    for (ASTNode*& arg : *args_) {
      if (arg != nullptr) arg = arg->staticResolution(context);
    }
  }
  // f(?, ?) is f itself.
  if (countBound() == 0) return substitute(expr_);
  return this;
}

namespace {

/// An arity less the bound arguments, never below 0; an unbounded one stays so.
unsigned int lessBound(unsigned int arity, unsigned int bound) {
  if (arity == StaticType::UNLIMITED) return arity;
  return arity > bound ? arity - bound : 0;
}

}  // namespace

ASTNode* XQPartialApply::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  staticAnalysis_.add(expr_->getStaticAnalysis());
  if (args_ != nullptr) {
    for (const ASTNode* arg : *args_) {
      if (arg != nullptr) staticAnalysis_.add(arg->getStaticAnalysis());
    }
  }
  const StaticType& function = expr_->getStaticAnalysis().getStaticType();
  if (function.getReturnType() == nullptr) {
    staticAnalysis_.getStaticType() = StaticType(StaticType::FUNCTION_TYPE, 1, 1);
    return this;
  }
  const unsigned int bound = countBound();
  staticAnalysis_.getStaticType() =
      StaticType(getMemoryManager(), lessBound(function.getMinArgs(), bound), lessBound(function.getMaxArgs(), bound),
                 *function.getReturnType(), 1, 1);
  return this;
}

Result XQPartialApply::createResult(DynamicContext* context, int) const {
  const Item::Ptr item = expr_->createResult(context, 0)->next(context);
  // The check has refused anything but one function item.
  if (item.isNull()) return Result();
  FunctionRef::Ptr function(static_cast<const FunctionRef*>(item.get()));
  const std::size_t entries = args_ != nullptr ? args_->size() : 0;
  if (entries != function->getNumArgs())
    FunctionRefImpl::raiseWrongArity(u"XQPartialApply::createResult", entries, function.get(), context, this);
  // Binding a parameter moves the later ones down, so the position of the
  // next entry only grows past a placeholder.
  unsigned int position = 1;
  for (std::size_t i = 0; i < entries; ++i) {
    const ASTNode* arg = (*args_)[i];
    if (arg == nullptr) {
      ++position;
      continue;
    }
    function = function->partialApply(arg->createResult(context, 0), position, context, this);
  }
  return Result(Item::Ptr(function));
}
