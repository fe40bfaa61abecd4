// The document node constructor.
#pragma once

#include <vantor/ast/XQDOMConstructor.hpp>

/// A document start, the content's events through a `DocConstructFilter`
/// (no attribute or namespace at the top level), a document end.
class XQDocumentConstructor : public XQDOMConstructor {
public:
  XQDocumentConstructor(ASTNode* value, XPath2MemoryManager* mm);
  ~XQDocumentConstructor() override;

  /// Wraps the content in an `XQContentSequence`.
  ASTNode* staticResolution(StaticContext* context) override;
  /// XUST0001 for updating content.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// XPTY0004 for an attribute or namespace at the top of the content. Returns null.
  EventGenerator::Ptr generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                     bool preserveType) const override;

  const XMLCh* getNodeType() const override;
  ASTNode* getValue() const override { return value_; }
  void setValue(ASTNode* value) override { value_ = value; }

private:
  ASTNode* value_;
};
