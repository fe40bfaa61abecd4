// Direct and computed comment constructors and xsl:comment.
#pragma once

#include <vantor/ast/XQDOMConstructor.hpp>

/// One comment event of the content's items joined by single spaces. From
/// a stylesheet, hyphens that would end the comment are kept apart by
/// spaces; from a query they raise XQDY0072.
class XQCommentConstructor : public XQDOMConstructor {
public:
  /// `isXSLT`: built by the stylesheet reader.
  XQCommentConstructor(ASTNode* value, XPath2MemoryManager* mm, bool isXSLT = false);
  ~XQCommentConstructor() override;

  /// Atomizes the content.
  ASTNode* staticResolution(StaticContext* context) override;
  /// XUST0001 for updating content.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  EventGenerator::Ptr generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                     bool preserveType) const override;

  const XMLCh* getNodeType() const override;
  ASTNode* getValue() const override { return value_; }
  void setValue(ASTNode* value) override { value_ = value; }
  bool getIsXSLT() const { return isXSLT_; }

private:
  ASTNode* value_;
  bool isXSLT_;
};
