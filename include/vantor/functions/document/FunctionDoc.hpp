// fn:doc: the document at a URI, through the context's resolvers.
#pragma once

#include <vantor/functions/XQFunction.hpp>
#include <vantor/functions/document/QueryPathTreeHolder.hpp>

/// A backslash in the URI text counts as "/". FODC0005 for text that is not a URI;
/// what the resolvers raise (a missing or malformed document) passes through.
class FunctionDoc : public XQFunction, public QueryPathTreeHolder {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionDoc(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionDoc() override;

  /// A document node, once when the argument cannot be empty.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;
};
