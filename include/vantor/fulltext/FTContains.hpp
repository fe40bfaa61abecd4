// The containment expression: "E contains text S".
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

class FTSelection;

/// True when some node of the searched sequence holds a match of the
/// selection that no exclude of it disqualifies. Each node is tokenized into
/// a store of its own, released when the node has been searched; the search
/// stops at the first accepted match.
class FTContains : public ASTNodeImpl {
public:
  /// `ignore` is the "without content" expression, or null; it is resolved,
  /// typed and visited like the other parts but never evaluated.
  FTContains(ASTNode* argument, FTSelection* selection, ASTNode* ignore, XPath2MemoryManager* mm);
  ~FTContains() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == FTCONTAINS; }

  ASTNode* staticResolution(StaticContext* context) override;
  /// One xs:boolean; the analyses of the three parts.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;
  /// A selection optimised to nothing is false for every node. An item that
  /// is not a node raises XPTY0004 when it is reached.
  BoolResult boolResult(DynamicContext* context) const override;

  ASTNode* getArgument() const { return argument_; }
  void setArgument(ASTNode* argument) { argument_ = argument; }
  /// Null once optimisation has found that it can never match.
  FTSelection* getSelection() const { return selection_; }
  void setSelection(FTSelection* selection) { selection_ = selection; }
  ASTNode* getIgnore() const { return ignore_; }
  void setIgnore(ASTNode* ignore) { ignore_ = ignore; }

private:
  ASTNode* argument_;
  FTSelection* selection_;
  ASTNode* ignore_;
};
