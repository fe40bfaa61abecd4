// fn:replace: every match of a regular expression replaced.
#pragma once

#include <vantor/functions/RegExpFunction.hpp>

/// In the replacement, $N stands for group N ($0 the whole match) and \$
/// and \\ for the two characters; the replacement is checked before any
/// matching (FORX0004). A pattern that matches the zero-length string
/// raises FORX0003.
class FunctionReplace : public RegExpFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 3;
  static constexpr unsigned int maxArgs = 4;
  static const char signature[];

  FunctionReplace(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionReplace() override;

  /// Compiles a constant pattern once.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;

  /// The replaced text, allocated from `mm` and owned by the caller.
  /// `context` (null for none) is asked for interrupts.
  static XMLCh* replace(const XMLCh* input, const XPathRegex* regex, const XMLCh* replacement,
                        const DynamicContext* context, XERCES_CPP_NAMESPACE::MemoryManager* mm);
  /// As above for a pattern compiled for this call under `flags` and the
  /// limits of `context`; Xerces-C's exceptions pass to the caller.
  static XMLCh* replace(const XMLCh* input, const XMLCh* pattern, const XMLCh* replacement, const XMLCh* flags,
                        const DynamicContext* context, XERCES_CPP_NAMESPACE::MemoryManager* mm);
};
