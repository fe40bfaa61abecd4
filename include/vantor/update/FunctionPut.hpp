// fn:put: stores a document or element under a URI once the list is applied.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// Registered only for contexts of an updating language.
class FunctionPut : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr std::size_t minArgs = 1;
  static constexpr std::size_t maxArgs = 2;

  /// The static base URI is taken at static resolution.
  FunctionPut(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  /// Keeps `baseURI` (a copy of a resolved call); may be null.
  FunctionPut(const XMLCh* baseURI, const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionPut() override;

  ASTNode* staticResolution(StaticContext* context) override;
  /// Updating, and never folded.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// One PUT of the node under the URI resolved against the static base
  /// URI: FOUP0001 for a node that is no document or element, FOUP0002 for
  /// no URI or one that does not resolve, FONS0005 without a base URI.
  PendingUpdateList createUpdateList(DynamicContext* context) const override;

  const XMLCh* getBaseURI() const { return baseURI_; }

private:
  const XMLCh* baseURI_;
};
