// The XSLT document function: documents named by a sequence of URIs.
#pragma once

#include <vantor/functions/XQFunction.hpp>
#include <vantor/functions/document/QueryPathTreeHolder.hpp>

/// Each URI is resolved against the base URI of the second argument, or the
/// static base URI; documents come in the order of the URIs, repeats included.
class FunctionDocument : public XQFunction, public QueryPathTreeHolder {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 2;
  static const char signature[];

  FunctionDocument(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionDocument() override;

  ASTNode* staticTypingImpl(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;
};
