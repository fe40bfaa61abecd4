// The inner side of a value join, evaluated once per evaluation of the scope
// the join optimiser hoisted it to.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>
#include <vantor/operators/GeneralComp.hpp>

class Collation;

/// Yields one item, internal to the join, that holds the items of the build
/// expression in order and, for each, the atomized key evaluated with the
/// item bound to (`varURI`, `varName`). Lazy: nothing is evaluated before
/// the item is pulled. Only the join optimiser makes it, after typing, and
/// only `XQJoinProbe` reads what it yields.
class XQJoinIndex : public ASTNodeImpl {
public:
  /// `keyFirst`: the key was the comparison's first operand. Names are pooled here.
  XQJoinIndex(ASTNode* build, const XMLCh* varURI, const XMLCh* varName, ASTNode* key,
              GeneralComp::ComparisonOperation operation, bool keyFirst, Collation* collation,
              XPath2MemoryManager* mm);
  ~XQJoinIndex() override;

  static bool isInstance(const ASTNode* node) { return node->getType() == JOIN_INDEX; }

  /// Made after resolution: nothing to resolve.
  ASTNode* staticResolution(StaticContext* context) override;
  /// The build's and the key's analyses (the key's without its variable).
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;

  ASTNode* getBuild() const { return build_; }
  void setBuild(ASTNode* build) { build_ = build; }
  ASTNode* getKey() const { return key_; }
  void setKey(ASTNode* key) { key_ = key; }
  const XMLCh* getVarURI() const { return varURI_; }
  const XMLCh* getVarName() const { return varName_; }
  GeneralComp::ComparisonOperation getOperation() const { return operation_; }
  bool isKeyFirst() const { return keyFirst_; }
  Collation* getCollation() const { return collation_; }
  /// What every reference to the variable in the key receives.
  StaticAnalysis& getVarSRC() { return varSRC_; }
  const StaticAnalysis& getVarSRC() const { return varSRC_; }

private:
  ASTNode* build_;
  const XMLCh* varURI_;
  const XMLCh* varName_;
  ASTNode* key_;
  GeneralComp::ComparisonOperation operation_;
  bool keyFirst_;
  Collation* collation_;
  StaticAnalysis varSRC_;
};
