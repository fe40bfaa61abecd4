// fn:unparsed-text: the whole text of a resource named by a URI, decoded.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// The resource comes from the context's entity resolver when it answers
/// the URI, else from the URI resolved against the static base URI, else
/// (when that is no URL) from a local file path. Its encoding is the second
/// argument, except that a resource served with an XML media type is
/// decoded as its own declaration says; without either, the charset of the
/// media type, else UTF-8. Line ends come back as they are. An invalid URI
/// or a resource that cannot be opened raises XTDE1170; a read or decoding
/// failure, an unknown encoding and a character XML does not allow raise
/// XTDE1190. Never evaluated at compile time.
class FunctionUnparsedText : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 2;
  static const char signature[];

  FunctionUnparsedText(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionUnparsedText() override;

  ASTNode* staticTypingImpl(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;
};
