// Dynamic function calls: the one-function check on the called expression,
// the call's analysis and the call of the item with lazy arguments.
#include <vantor/ast/XQFunctionDeref.hpp>

#include <vantor/ast/StaticType.hpp>
#include <vantor/ast/XQTreatAs.hpp>
#include <vantor/ast/XQVariable.hpp>
#include <vantor/items/FunctionRef.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/runtime/ClosureResult.hpp>
#include <vantor/schema/SequenceType.hpp>

XQFunctionDeref::XQFunctionDeref(ASTNode* expr, VectorOfASTNodes* args, XPath2MemoryManager* mm)
  : ASTNodeImpl(FUNCTION_DEREF, mm), expr_(expr), args_(args) {}

XQFunctionDeref::~XQFunctionDeref() = default;

ASTNode* XQFunctionDeref::checkOneFunction(ASTNode* expr, const LocationInfo* location, XPath2MemoryManager* mm) {
  SequenceType* oneFunction = new (mm)
      SequenceType(new (mm) SequenceType::ItemType(SequenceType::ItemType::FUNCTION_TEST), SequenceType::OCCURS_ONCE);
  oneFunction->setLocationInfo(location);
  ASTNode* check = new (mm) XQTreatAs(expr, oneFunction, mm);
  check->setLocationInfo(location);
  return check;
}

ASTNode* XQFunctionDeref::staticResolution(StaticContext* context) {
  expr_ = checkOneFunction(expr_, this, getMemoryManager())->staticResolution(context);
  if (args_ != nullptr) {
    for (ASTNode*& arg : *args_) arg = arg->staticResolution(context);
  }
  return this;
}

ASTNode* XQFunctionDeref::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  staticAnalysis_.add(expr_->getStaticAnalysis());
  if (args_ != nullptr) {
    for (const ASTNode* arg : *args_) staticAnalysis_.add(arg->getStaticAnalysis());
  }
  const StaticType* returnType = expr_->getStaticAnalysis().getStaticType().getReturnType();
  staticAnalysis_.getStaticType() =
      returnType != nullptr ? *returnType : StaticType(StaticType::ITEM_TYPE, 0, StaticType::UNLIMITED);
  return this;
}

Result XQFunctionDeref::createResult(DynamicContext* context, int) const {
  const Item::Ptr item = expr_->createResult(context, 0)->next(context);
  // The check has refused anything but one function item.
  if (item.isNull()) return Result();
  VectorOfResults args;
  if (args_ != nullptr) {
    args.reserve(args_->size());
    for (const ASTNode* arg : *args_) {
      // A local variable's value is already a shared lazy buffer: a reader of
      // it made now is all a closure would have kept of it.
      const XQVariable* variable = astCastIf<XQVariable>(arg);
      if (variable != nullptr && variable->getGlobal() == nullptr)
        args.push_back(arg->createResult(context, 0));
      else
        args.push_back(ClosureResult::create(arg, context));
    }
  }
  return static_cast<const FunctionRef*>(item.get())->execute(args, context, this);
}
