// fn:document-uri: the URI a document node was loaded from.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// Empty for the empty sequence and for nodes that are not documents with a URI.
class FunctionDocumentURI : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionDocumentURI(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionDocumentURI() override;

  Sequence createSequence(DynamicContext* context, int flags) const override;
};
