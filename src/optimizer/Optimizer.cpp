// The pass chain: each request runs through the parents first.
#include <vantor/optimizer/Optimizer.hpp>

Optimizer::Optimizer(Optimizer* parent) : parent_(parent) {}

Optimizer::~Optimizer() {
  delete parent_;
}

void Optimizer::startOptimize(XQQuery* query) {
  if (parent_ != nullptr) parent_->startOptimize(query);
  optimize(query);
}

ASTNode* Optimizer::startOptimize(ASTNode* node) {
  if (parent_ != nullptr) node = parent_->startOptimize(node);
  return optimize(node);
}

XQUserFunction* Optimizer::startOptimize(XQUserFunction* function) {
  if (parent_ != nullptr) function = parent_->startOptimize(function);
  return optimizeFunctionDef(function);
}

void Optimizer::reset() {
  if (parent_ != nullptr) parent_->reset();
  resetInternal();
}

void Optimizer::resetInternal() {}
