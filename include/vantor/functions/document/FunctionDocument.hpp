// The XSLT document function: documents named by a sequence of URIs.
#pragma once

#include <vantor/functions/XQFunction.hpp>

class QueryPathNode;

/// Each URI is resolved against the base URI of the second argument, or the
/// static base URI; documents come in the order of the URIs, repeats included.
class FunctionDocument : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 2;
  static const char signature[];

  FunctionDocument(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionDocument() override;

  ASTNode* staticTypingImpl(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;

  /// The projection tree the analysis attached, or null (not owned).
  const QueryPathNode* getQueryPathTree() const { return queryPathTree_; }
  void setQueryPathTree(const QueryPathNode* tree) { queryPathTree_ = tree; }

private:
  const QueryPathNode* queryPathTree_ = nullptr;
};
