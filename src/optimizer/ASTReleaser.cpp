// The releaser: children first, then what the node owns, its analysis and
// the node itself.
#include <vantor/optimizer/ASTReleaser.hpp>

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/ast/TupleNode.hpp>
#include <vantor/ast/XQApplyTemplates.hpp>
#include <vantor/ast/XQCallTemplate.hpp>
#include <vantor/ast/XQFunctionDeref.hpp>
#include <vantor/ast/XQInlineFunction.hpp>
#include <vantor/ast/XQMap.hpp>
#include <vantor/ast/XQPartialApply.hpp>
#include <vantor/ast/XQTypeswitch.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/fulltext/FTSelection.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/functions/XQFunction.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/update/UTransform.hpp>

ASTReleaser::ASTReleaser() : ASTVisitor(nullptr) {}

ASTReleaser::~ASTReleaser() = default;

ASTNode* ASTReleaser::release(ASTNode* node) {
  // Addresses freed by an earlier release may belong to new nodes by now.
  if (depth() == 0) released_.clear();
  return optimize(node);
}

ASTNode* ASTReleaser::optimizeTooDeep(ASTNode* node) {
  // The rest of the subtree stays in the arena, which frees it with everything else.
  return node;
}

bool ASTReleaser::isChainLink(const ASTNode* node) const {
  return released_.count(node) == 0 && ASTVisitor::isChainLink(node);
}

ASTNode* ASTReleaser::optimizeNode(ASTNode* node) {
  if (node == nullptr) return nullptr;
  // Only the address is compared: a freed node must not be read.
  if (released_.count(node) != 0)
    vantorRaiseInternal(u"ASTReleaser: a node was reached again after it had been released (a subtree with two owners)",
                        __FILE__, __LINE__);
  if (!isVisitedKind(node)) return node;

  ASTVisitor::optimizeNode(node);

  XPath2MemoryManager* mm = node->getMemoryManager();
  const_cast<StaticAnalysis&>(node->getStaticAnalysis()).release();
  // The destructor gives back what the node holds by value (list storage,
  // counted items, the static type's parts).
  node->~ASTNode();
  mm->deallocate(node);
  released_.insert(node);
  return nullptr;
}

ASTNode* ASTReleaser::optimizeUnknown(ASTNode* node) {
  return node;
}

ASTNode* ASTReleaser::optimizeFunction(XQFunction* item) {
  ASTVisitor::optimizeFunction(item);
  // The call owns the signature it parsed (a copy of the node parses its own).
  if (const FunctionSignature* signature = item->getSignature()) const_cast<FunctionSignature*>(signature)->release();
  return item;
}

TupleNode* ASTReleaser::optimizeTupleNode(TupleNode* clause) {
  if (clause != nullptr) clause->release();
  return nullptr;
}

FTSelection* ASTReleaser::optimizeFTSelection(FTSelection* selection) {
  if (selection == nullptr) return nullptr;
  if (static_cast<unsigned int>(selection->getType()) >= static_cast<unsigned int>(FTSelection::TYPE_COUNT) || depth() >= maxDepth)
    return selection;
  ASTVisitor::optimizeFTSelection(selection);
  XPath2MemoryManager* mm = selection->getMemoryManager();
  selection->getStaticAnalysis().release();
  // The destructor gives back the argument list of a disjunction or conjunction.
  selection->~FTSelection();
  mm->deallocate(selection);
  return nullptr;
}

ASTNode* ASTReleaser::optimizeTypeswitch(XQTypeswitch* item) {
  item->setExpression(optimize(item->getExpression()));
  // A typeswitch that gave its place to one of its cases has taken it out.
  for (XQTypeswitch::Case*& c : item->getCases()) {
    if (c != nullptr) c->release();
    c = nullptr;
  }
  if (item->getDefaultCase() != nullptr) item->getDefaultCase()->release();
  return item;
}

XQUserFunction* ASTReleaser::optimizeFunctionDef(XQUserFunction* function) {
  if (function == nullptr) return nullptr;
  ASTVisitor::optimizeFunctionDef(function);
  function->releaseImpl();
  return nullptr;
}

ASTNode* ASTReleaser::optimizeInlineFunction(XQInlineFunction* item) {
  ASTVisitor::optimizeInlineFunction(item);
  if (FunctionSignature* signature = item->getSignature()) signature->release();
  return item;
}

namespace {

/// An argument list made in its node's arena, as the parser and the coercion make them.
void releaseList(VectorOfASTNodes* list, XPath2MemoryManager* mm) {
  if (list == nullptr) return;
  list->~VectorOfASTNodes();
  mm->deallocate(list);
}

}  // namespace

ASTNode* ASTReleaser::optimizeFunctionDeref(XQFunctionDeref* item) {
  ASTVisitor::optimizeFunctionDeref(item);
  releaseList(item->getArguments(), item->getMemoryManager());
  return item;
}

ASTNode* ASTReleaser::optimizePartialApply(XQPartialApply* item) {
  ASTVisitor::optimizePartialApply(item);
  releaseList(item->getArguments(), item->getMemoryManager());
  return item;
}

ASTNode* ASTReleaser::optimizeUTransform(UTransform* item) {
  ASTVisitor::optimizeUTransform(item);
  VectorOfCopyBinding* bindings = item->getBindings();
  if (bindings == nullptr) return item;
  for (CopyBinding* binding : *bindings) {
    binding->getVarSRC().release();
    delete binding;
  }
  bindings->~VectorOfCopyBinding();
  item->getMemoryManager()->deallocate(bindings);
  item->setBindings(nullptr);
  return item;
}

// XSLT instructions.

namespace {

void releaseArguments(VectorOfTemplateArguments* arguments, XPath2MemoryManager* mm) {
  if (arguments == nullptr) return;
  for (XQTemplateArgument* argument : *arguments) argument->release();
  arguments->~VectorOfTemplateArguments();
  mm->deallocate(arguments);
}

}  // namespace

ASTNode* ASTReleaser::optimizeCallTemplate(XQCallTemplate* item) {
  ASTVisitor::optimizeCallTemplate(item);
  releaseArguments(item->getArguments(), item->getMemoryManager());
  item->setArguments(nullptr);
  return item;
}

ASTNode* ASTReleaser::optimizeApplyTemplates(XQApplyTemplates* item) {
  ASTVisitor::optimizeApplyTemplates(item);
  releaseArguments(item->getArguments(), item->getMemoryManager());
  return item;
}

ASTNode* ASTReleaser::optimizeMap(XQMap* item) {
  ASTVisitor::optimizeMap(item);
  item->getVarSRC().release();
  return item;
}
