// The attribute constructor: direct attributes, computed attributes and
// the XSLT reader's.
#pragma once

#include <vantor/ast/XQNamedValueConstructor.hpp>

/// One attribute event; whether it may stand where it is made is for the
/// receiving element's or document's filter to decide. Names in no
/// namespace stay there, also when given as a string.
class XQAttributeConstructor : public XQNamedValueConstructor {
public:
  /// `parts` is copied; null means none (the XSLT reader adds them later).
  XQAttributeConstructor(ASTNode* name, const VectorOfASTNodes* parts, XPath2MemoryManager* mm);
  ~XQAttributeConstructor() override;

  /// Wraps the name in an `XQNameExpression` and every part in an atomization.
  ASTNode* staticResolution(StaticContext* context) override;
  /// XUST0001 for an updating name or part.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// XQDY0044 for a name in the XMLNS namespace or the name xmlns; the
  /// value of xml:id is whitespace-collapsed and typed xs:ID, or
  /// xs:untypedAtomic without `preserveType` (copied into content under
  /// construction mode strip). Returns null.
  EventGenerator::Ptr generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                     bool preserveType) const override;

  const XMLCh* getNodeType() const override;
};
