// Types the callees of an expression once, ahead of the expression itself.
#include "UDFStaticTyper.hpp"

#include <vantor/ast/XQApplyTemplates.hpp>
#include <vantor/ast/XQCallTemplate.hpp>
#include <vantor/ast/XQFunctionRef.hpp>
#include <vantor/ast/XQInlineFunction.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/functions/XQUserFunctionInstance.hpp>
#include <vantor/simple-api/XQQuery.hpp>

UDFStaticTyper::UDFStaticTyper(StaticContext* context, StaticTyper* typer) : context_(context), typer_(typer) {}

UDFStaticTyper::~UDFStaticTyper() = default;

void UDFStaticTyper::run(ASTNode* expression) {
  ASTVisitor::optimize(expression);
}

ASTNode* UDFStaticTyper::optimizeUserFunction(XQUserFunctionInstance* item) {
  if (isOfModuleBeingCompiled(item)) {
    // A call holds its definition as const, but typing a definition is what
    // its owning query does through any of its calls.
    const_cast<XQUserFunction*>(item->getFunction())->staticTypingOnce(context_, typer_);
  }
  return ASTVisitor::optimizeUserFunction(item);
}

bool UDFStaticTyper::isOfModuleBeingCompiled(const XQUserFunctionInstance* item) const {
  XQQuery* module = context_->getModule();
  // Without a query every definition belongs to the expression's own compilation.
  if (module == nullptr) return true;
  // No module declares a template by name: the look-up below never finds one.
  if (item->getFunction()->isTemplate()) return false;
  return module->findModuleForFunction(item->getFunctionURI(), item->getFunctionName(), item->getNumArgs()) == module;
}

ASTNode* UDFStaticTyper::optimizeInlineFunction(XQInlineFunction* item) {
  return item;
}

ASTNode* UDFStaticTyper::optimizeFunctionRef(XQFunctionRef* item) {
  return item;
}

ASTNode* UDFStaticTyper::optimizeUnknown(ASTNode* node) {
  return node;
}

ASTNode* UDFStaticTyper::optimizeApplyTemplates(XQApplyTemplates* item) {
  typeTemplates();
  return ASTVisitor::optimizeApplyTemplates(item);
}

ASTNode* UDFStaticTyper::optimizeCallTemplate(XQCallTemplate* item) {
  typeTemplates();
  return ASTVisitor::optimizeCallTemplate(item);
}

void UDFStaticTyper::typeTemplates() {
  XQQuery* module = context_->getModule();
  if (module == nullptr) {
    for (XQUserFunction* tp : context_->getTemplateRules()) tp->staticTypingOnce(context_, typer_);
    return;
  }
  module->typeTemplates(context_, typer_);
}
