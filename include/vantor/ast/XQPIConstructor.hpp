// Direct and computed processing-instruction constructors and
// xsl:processing-instruction.
#pragma once

#include <vantor/ast/XQDOMConstructor.hpp>

/// One processing-instruction event: the target must be a single string or
/// untyped value that is an NCName other than xml in any case, and neither
/// target nor content may hold "?>"; the content loses its leading
/// whitespace.
class XQPIConstructor : public XQDOMConstructor {
public:
  /// `isXSLT`: built by the stylesheet reader (kept for copies, not read).
  XQPIConstructor(ASTNode* name, ASTNode* value, XPath2MemoryManager* mm, bool isXSLT = false);
  ~XQPIConstructor() override;

  /// Atomizes the target and the content.
  ASTNode* staticResolution(StaticContext* context) override;
  /// XUST0001 for an updating target or content.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// XPTY0004, XQDY0041, XQDY0064 and XQDY0026 for the target, XQDY0026 for the content.
  EventGenerator::Ptr generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                     bool preserveType) const override;

  const XMLCh* getNodeType() const override;
  ASTNode* getName() const override { return name_; }
  ASTNode* getValue() const override { return value_; }
  void setName(ASTNode* name) override { name_ = name; }
  void setValue(ASTNode* value) override { value_ = value; }
  bool getIsXSLT() const { return isXSLT_; }

private:
  ASTNode* name_;
  ASTNode* value_;
  bool isXSLT_;
};
