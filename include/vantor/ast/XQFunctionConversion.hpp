// The function conversion rules of a sequence type, applied to an
// expression in a tree built before the rules can be.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

class SequenceType;

/// Static resolution replaces it by the chain of conversion nodes that
/// `SequenceType::convertFunctionArg` builds. The type is shared.
class XQFunctionConversion : public ASTNodeImpl {
public:
  XQFunctionConversion(ASTNode* expr, SequenceType* type, XPath2MemoryManager* mm);
  ~XQFunctionConversion() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == FUNCTION_CONVERSION; }

  /// Resolves the type and returns the resolved conversion chain around the
  /// operand; this node is released.
  ASTNode* staticResolution(StaticContext* context) override;
  /// Only reached in a tree that is never resolved: the node unchanged.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// Only reached in a tree that is never resolved: the empty sequence.
  Result createResult(DynamicContext* context, int flags) const override;

  ASTNode* getExpression() const { return expr_; }
  void setExpression(ASTNode* expr) { expr_ = expr; }
  SequenceType* getSequenceType() const { return seqType_; }

private:
  ASTNode* expr_;
  SequenceType* seqType_;
};
