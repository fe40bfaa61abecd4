// The pass chain: each request runs through the parents first.
#include <vantor/optimizer/Optimizer.hpp>

#include "TreeCheck.hpp"

#include <vantor/exceptions/XQException.hpp>

// Runs a chain of passes in which each owns the one before it: a request recurses to the first
// pass, then every pass takes its turn on what the previous one left, so the last pass is the one
// to call and to delete.
Optimizer::Optimizer(Optimizer* parent) : parent_(parent) {}

Optimizer::~Optimizer() {
  delete parent_;
}

void Optimizer::startRun() {
  if (hasRun_)
    vantorRaiseInternal(u"Optimizer::startOptimize: the pass has run already; reset() it before it runs again",
                        __FILE__, __LINE__);
  hasRun_ = true;
}

void Optimizer::startOptimize(XQQuery* query) {
  if (parent_ != nullptr) parent_->startOptimize(query);
  startRun();
  optimize(query);
}

ASTNode* Optimizer::startOptimize(ASTNode* node) {
  // The parent may return another root, so the old pointer must not be used again.
  if (parent_ != nullptr) node = parent_->startOptimize(node);
  startRun();
  node = optimize(node);
#ifndef NDEBUG
  checkTreeAfterPass(node, this);
#endif
  return node;
}

XQUserFunction* Optimizer::startOptimize(XQUserFunction* function) {
  if (parent_ != nullptr) function = parent_->startOptimize(function);
  startRun();
  return optimizeFunctionDef(function);
}

void Optimizer::reset() {
  if (parent_ != nullptr) parent_->reset();
  hasRun_ = false;
  resetInternal();
}

void Optimizer::resetInternal() {}
