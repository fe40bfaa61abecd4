// The debug-hook pass: a hook around whatever each visit returns.
#include <vantor/debug/DebugHookDecorator.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/debug/ASTDebugHook.hpp>
#include <vantor/debug/TupleDebugHook.hpp>

DebugHookDecorator::DebugHookDecorator(DynamicContext* context, Optimizer* parent)
  : ASTVisitor(parent), mm_(context->getMemoryManager()) {}

DebugHookDecorator::~DebugHookDecorator() = default;

// Chain links come here one by one too, so each link gets its hook.
ASTNode* DebugHookDecorator::optimizeNode(ASTNode* node) {
  ASTNode* visited = ASTVisitor::optimizeNode(node);
  return new (mm_) ASTDebugHook(visited, mm_);
}

TupleNode* DebugHookDecorator::optimizeTupleNode(TupleNode* clause) {
  TupleNode* visited = ASTVisitor::optimizeTupleNode(clause);
  return new (mm_) TupleDebugHook(visited, mm_);
}
