// Defers an expression's createResult to the first pull.
#pragma once

#include <vantor/runtime/ResultImpl.hpp>

class ASTNode;

/// On the first pull, replaces itself by `expression->createResult(context,
/// 0)`. The expression is not owned and must outlive the iterator.
class LazyCreateResult : public ResultImpl {
public:
  explicit LazyCreateResult(const ASTNode* expression);
  ~LazyCreateResult() override;

  RefCountPointer<const Item> nextOrTail(Result& tail, DynamicContext* context) override;
  void skip(unsigned int count, DynamicContext* context) override;
  bool countRemaining(unsigned long long& count, DynamicContext* context) override;
  ResultImpl* copyRemaining(DynamicContext* context) override;

private:
  const ASTNode* expression_;
};
