// The base of union, intersect and except: operands checked to be nodes,
// the result sorted by a document-order node the operator puts around itself.
#pragma once

#include <vantor/operators/XQOperator.hpp>

#include <vector>

/// The result comes in an order of the operator's own; the first static
/// resolution wraps the operator in an `XQDocumentOrder`, which sorts it
/// and removes duplicates (or only removes them under unordered ordering).
class NodeSetOperator : public XQOperator {
public:
  ~NodeSetOperator() override;

  /// First call: returns the resolved document-order node around this
  /// operator. Later calls: wraps each operand in a node()* check.
  ASTNode* resolveOperator(StaticContext* context) override;
  /// Set once the document-order node is in place.
  bool getDocumentOrdered() const { return documentOrdered_; }
  /// For a copy of a resolved operator, which has its document-order node already.
  void setDocumentOrdered(bool value) { documentOrdered_ = value; }
  /// The operator of the same kind that is this one's first operand, through
  /// the node()* check resolution may have put around it; null if there is none.
  const NodeSetOperator* sameOperatorBelow() const;
  /// Along a chain of the same operator through first operands
  /// (`a except b except c`), the first operand at its bottom and each
  /// second operand, bottom first.
  const ASTNode* chainOperands(std::vector<const ASTNode*>& seconds) const;

protected:
  /// `locateWrappers`: whether the document-order node and the operand
  /// checks carry the operator's location.
  NodeSetOperator(const XMLCh* name, const VectorOfASTNodes& args, bool locateWrappers, XPath2MemoryManager* mm);
  /// The typing of intersect and except: the first operand's analysis copied
  /// and the second's added, raising XUST0001 from `operation`.
  StaticType& copyFirstAddSecond(const XMLCh* operation);
  /// A node-set operator as the first operand of another needs no document
  /// order of its own: the outer one's sorts and deduplicates it all, and a
  /// chain of n of them neither sorts n times nor nests n sorts.
  void prepareChainOperand(XQOperator* operand) override;
  /// The first operand's nodes that the second holds (`keep` true) or does
  /// not hold, in the first operand's order. The second operand is read
  /// whole into a set ordered by node identity when the first yields its
  /// first node, so the work is O(n log n) and the second is not evaluated
  /// when the first is empty. A chain of the operator is one filter, whose
  /// second operands are read as a node first reaches each of them.
  Result filterFirstBySecond(DynamicContext* context, bool keep) const;

private:
  bool documentOrdered_ = false;
  bool locateWrappers_;
};
