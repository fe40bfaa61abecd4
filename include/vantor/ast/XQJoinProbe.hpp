// The outer side of a value join: the items of the hoisted inner sequence
// whose keys meet the probe's values.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

/// `index` reads the hidden variable bound to an `XQJoinIndex`; `probe` is
/// the comparison's other operand, atomized. Yields, in their original order
/// and once each, the indexed items for which the general comparison of
/// their key with the probe is true, raising what that comparison raises.
/// The two sides are evaluated in the comparison's order (`keyFirst`: the
/// index's key was its first operand), and an empty first side spares the
/// second, as in the loop the join replaces.
class XQJoinProbe : public ASTNodeImpl {
public:
  XQJoinProbe(ASTNode* index, ASTNode* probe, bool keyFirst, XPath2MemoryManager* mm);
  ~XQJoinProbe() override;

  static bool isInstance(const ASTNode* node) { return node->getType() == JOIN_PROBE; }

  /// Made after resolution: nothing to resolve.
  ASTNode* staticResolution(StaticContext* context) override;
  /// The index's and the probe's analyses; the type is the one the
  /// optimiser set from the build expression, made optional.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;

  ASTNode* getIndex() const { return index_; }
  void setIndex(ASTNode* index) { index_ = index; }
  ASTNode* getProbe() const { return probe_; }
  void setProbe(ASTNode* probe) { probe_ = probe; }
  bool isKeyFirst() const { return keyFirst_; }

private:
  ASTNode* index_;
  ASTNode* probe_;
  bool keyFirst_;
};
