// The validate expression: a validated, typed copy of one document or element.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>
#include <vantor/context/DocumentCacheEnums.hpp>

/// Streams its operand through a `ValidateArgumentCheckFilter` into a
/// schema validation filter over the context's document cache, and on to
/// the receiver with the types validation assigns.
class XQValidate : public ASTNodeImpl {
public:
  XQValidate(ASTNode* expr, DocumentCacheEnums::ValidationMode mode, XPath2MemoryManager* mm);
  ~XQValidate() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == VALIDATE; }

  ASTNode* staticResolution(StaticContext* context) override;
  /// XQTY0030 when the operand can never be exactly one document or element.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// The validated copy, built by the context's sequence builder.
  Result createResult(DynamicContext* context, int flags) const override;
  /// Runs the whole operand at once and returns null. Besides the filter's
  /// errors and the validator's XQDY0027, an operand that yields no item
  /// raises XQTY0030. The flags are not used.
  EventGenerator::Ptr generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                     bool preserveType) const override;

  ASTNode* getExpression() const { return expr_; }
  void setExpression(ASTNode* expr) { expr_ = expr; }
  DocumentCacheEnums::ValidationMode getMode() const { return mode_; }

private:
  ASTNode* expr_;
  DocumentCacheEnums::ValidationMode mode_;
};
