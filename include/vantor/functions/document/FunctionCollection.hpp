// fn:collection: the nodes of a collection, through the context's resolvers.
#pragma once

#include <vantor/functions/XQFunction.hpp>
#include <vantor/functions/document/QueryPathTreeHolder.hpp>

/// The default collection without an argument or for the empty sequence;
/// FODC0004 for text that is not a URI.
class FunctionCollection : public XQFunction, public QueryPathTreeHolder {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 0;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionCollection(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionCollection() override;

  ASTNode* staticTypingImpl(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;
};
