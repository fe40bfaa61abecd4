// The computed text constructor and XSLT text output.
#pragma once

#include <vantor/ast/XQDOMConstructor.hpp>

/// One text event of the content's items joined by single spaces; nothing
/// at all when the content yields no item.
class XQTextConstructor : public XQDOMConstructor {
public:
  XQTextConstructor(ASTNode* value, XPath2MemoryManager* mm);
  ~XQTextConstructor() override;

  /// Atomizes the content.
  ASTNode* staticResolution(StaticContext* context) override;
  /// XUST0001 for updating content; zero or one text node.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  EventGenerator::Ptr generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                     bool preserveType) const override;

  const XMLCh* getNodeType() const override;
  ASTNode* getValue() const override { return value_; }
  void setValue(ASTNode* value) override { value_ = value; }

private:
  ASTNode* value_;
};
