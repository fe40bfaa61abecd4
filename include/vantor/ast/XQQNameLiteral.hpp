// A constant xs:QName value (or a value of a type derived from it).
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

/// Type URI and name, namespace URI, prefix and local name, copied into the
/// arena; URI and prefix may be null.
class XQQNameLiteral : public ASTNodeImpl {
public:
  XQQNameLiteral(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* uri, const XMLCh* prefix, const XMLCh* name,
                 XPath2MemoryManager* mm);
  ~XQQNameLiteral() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == QNAME_LITERAL; }

  ASTNode* staticResolution(StaticContext* context) override;
  ASTNode* staticTypingImpl(StaticContext* context) override;
  bool isDateOrTimeAndHasNoTimezone(StaticContext* context) const override;
  Result createResult(DynamicContext* context, int flags) const override;
  /// One atomic-item event: "prefix:local", or the local name alone.
  EventGenerator::Ptr generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                     bool preserveType) const override;

  const XMLCh* getTypeURI() const { return typeURI_; }
  const XMLCh* getTypeName() const { return typeName_; }
  const XMLCh* getURI() const { return uri_; }
  const XMLCh* getPrefix() const { return prefix_; }
  const XMLCh* getLocalName() const { return localName_; }

private:
  const XMLCh* typeURI_;
  const XMLCh* typeName_;
  const XMLCh* uri_;
  const XMLCh* prefix_;
  const XMLCh* localName_;
};
