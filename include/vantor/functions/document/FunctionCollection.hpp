// fn:collection: the nodes of a collection, through the context's resolvers.
#pragma once

#include <vantor/functions/XQFunction.hpp>

class QueryPathNode;

/// The default collection without an argument or for the empty sequence;
/// FODC0004 for text that is not a URI.
class FunctionCollection : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 0;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionCollection(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionCollection() override;

  ASTNode* staticTypingImpl(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;

  /// The projection tree the analysis attached, or null (not owned).
  const QueryPathNode* getQueryPathTree() const { return queryPathTree_; }
  void setQueryPathTree(const QueryPathNode* tree) { queryPathTree_ = tree; }

private:
  const QueryPathNode* queryPathTree_ = nullptr;
};
