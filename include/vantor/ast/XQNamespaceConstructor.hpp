// The computed namespace constructor and xsl:namespace.
#pragma once

#include <vantor/ast/XQNamedValueConstructor.hpp>

/// One namespace event. A prefix expression that yields nothing binds the
/// zero-length prefix, the default namespace.
class XQNamespaceConstructor : public XQNamedValueConstructor {
public:
  /// `parts` is copied; null means none (the XSLT reader adds them later).
  XQNamespaceConstructor(ASTNode* prefix, const VectorOfASTNodes* parts, XPath2MemoryManager* mm);
  ~XQNamespaceConstructor() override;

  /// Atomizes the prefix and every part.
  ASTNode* staticResolution(StaticContext* context) override;
  /// XUST0001 for an updating prefix or part.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// XTDE0920 for a prefix that is neither empty nor an NCName, or is
  /// xmlns; XTDE0930 for an empty URI; XTDE0925 for the xml prefix and the
  /// XML namespace apart. Returns null.
  EventGenerator::Ptr generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                     bool preserveType) const override;

  const XMLCh* getNodeType() const override;
};
