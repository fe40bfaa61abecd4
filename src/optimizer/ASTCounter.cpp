// The size walker: one for every node and clause it reaches.
#include <vantor/optimizer/ASTCounter.hpp>

#include <vantor/ast/ASTNode.hpp>

ASTCounter::ASTCounter() : ASTVisitor(nullptr) {}

ASTCounter::~ASTCounter() = default;

std::size_t ASTCounter::count(const ASTNode* node) {
  ASTCounter counter;
  // The walk stores back what each visit returns, which is the node itself.
  counter.optimize(const_cast<ASTNode*>(node));
  return counter.count_;
}

std::size_t ASTCounter::count(XQQuery* query) {
  ASTCounter counter;
  counter.optimize(query);
  return counter.count_;
}

ASTNode* ASTCounter::optimizeNode(ASTNode* node) {
  if (node == nullptr) return nullptr;
  ++count_;
  return ASTVisitor::optimizeNode(node);
}

TupleNode* ASTCounter::optimizeTupleNode(TupleNode* clause) {
  if (clause == nullptr) return nullptr;
  ++count_;
  return ASTVisitor::optimizeTupleNode(clause);
}

ASTNode* ASTCounter::optimizeUnknown(ASTNode* node) {
  return node;
}
