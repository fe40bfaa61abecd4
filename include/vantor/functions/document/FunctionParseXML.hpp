// vantor:parse-xml: a new document parsed from a string.
#pragma once

#include <vantor/functions/VantorFunction.hpp>
#include <vantor/functions/document/QueryPathTreeHolder.hpp>

/// A new document node at every evaluation; text that is not well-formed
/// raises a FunctionException carrying the parser's message.
class FunctionParseXML : public VantorFunction, public QueryPathTreeHolder {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionParseXML(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionParseXML() override;

  ASTNode* staticTypingImpl(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;
};
