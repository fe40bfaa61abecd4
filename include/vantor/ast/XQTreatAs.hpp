// Type checks: the treat expression and every check the tree inserts
// where a value must match a declared type.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>
#include <vantor/ast/StaticType.hpp>

class SequenceType;

/// Passes its operand's value on unchanged while checking it lazily against
/// a `SequenceType` (not owned; it lives in the arena). The error code is
/// written between brackets at the end of every mismatch message. Typing
/// drops the checks the operand's static type already guarantees and
/// removes the node when none is left.
class XQTreatAs : public ASTNodeImpl {
public:
  /// "err:XPTY0004", the code of the checks the tree inserts.
  static const XMLCh err_XPTY0004[];
  /// "err:XPDY0050", the treat expression's own code; compared by address.
  static const XMLCh err_XPDY0050[];

  /// Both checks on; a null `errorCode` means `err_XPTY0004`. The code is not copied.
  XQTreatAs(ASTNode* expr, SequenceType* type, XPath2MemoryManager* mm, const XMLCh* errorCode = nullptr);
  XQTreatAs(ASTNode* expr, SequenceType* type, const XMLCh* errorCode, bool doTypeCheck, bool doCardinalityCheck,
            const StaticType& staticType, bool isExact, XPath2MemoryManager* mm);
  ~XQTreatAs() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == TREAT_AS; }

  /// Resolves the type, then the operand (under unordered node-set ordering
  /// when at most one item is allowed), and computes the target's static type.
  ASTNode* staticResolution(StaticContext* context) override;
  /// A type or cardinality that can never match raises XPath2TypeMatchException
  /// with the node's code, except for `err_XPDY0050`, which is left to the
  /// run-time check; an unlikely match sends a lint warning.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// The operand's result behind the checks that remain; both are lazy.
  Result createResult(DynamicContext* context, int flags) const override;

  ASTNode* getExpression() const { return expr_; }
  void setExpression(ASTNode* expr) { expr_ = expr; }
  SequenceType* getSequenceType() const { return seqType_; }
  const XMLCh* getErrorCode() const { return errorCode_; }
  bool getDoTypeCheck() const { return doTypeCheck_; }
  bool getDoCardinalityCheck() const { return doCardinalityCheck_; }
  const StaticType& getTreatType() const { return treatType_; }
  bool getIsExact() const { return isExact_; }

private:
  ASTNode* expr_;
  SequenceType* seqType_;
  const XMLCh* errorCode_;
  bool doTypeCheck_;
  bool doCardinalityCheck_;
  StaticType treatType_;
  bool isExact_;
};
