// The base of every operator node: a fixed operator name and the operand list.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

#include <utility>

/// An expression of kind `OPERATOR`. The name is the concrete class's static
/// `name` array and is never copied, so two operators are of the same class
/// exactly when their names are the same pointer. The operator owns its
/// operands; passes replace them in place through the argument accessors.
class XQOperator : public ASTNodeImpl {
public:
  /// Copies `args` into a list on `mm`.
  XQOperator(const XMLCh* name, const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  /// Releases the list's storage only; the operands stay in the arena.
  ~XQOperator() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == OPERATOR; }

  /// `resolveOperator`; along a chain of operators through their first
  /// operands (`1 + 2 + ... + n`), each below this one is resolved first, in
  /// a loop, and the one above takes its result as its resolved operand.
  /// Operands are resolved in the order a recursive resolution would take.
  ASTNode* staticResolution(StaticContext* context) final;

  virtual const XMLCh* getOperatorName() const;

  /// `index` must be below `getNumArgs()` for these three.
  ASTNode* getArgument(unsigned int index) const;
  void setArgument(unsigned int index, ASTNode* node);
  /// The later operands move down one place.
  void removeArgument(unsigned int index);
  void addArgument(ASTNode* node);
  unsigned int getNumArgs() const { return static_cast<unsigned int>(_args.size()); }
  const VectorOfASTNodes& getArguments() const { return _args; }
  /// The live list, for passes that replace operands through it.
  VectorOfASTNodes& getArguments() { return _args; }

protected:
  /// The operator's own resolution, which resolves each operand through
  /// `resolveOperands`; returns what takes the operator's place.
  virtual ASTNode* resolveOperator(StaticContext* context) = 0;
  /// Whether the operands are resolved under settings of this operator's
  /// own (a general comparison's unordered node sets): such an operator
  /// resolves the chain below it by recursion.
  virtual bool resolvesOperandsInOwnSettings() const { return false; }
  /// Called top-down for each operator of a chain below this one, before
  /// any of them is resolved.
  virtual void prepareChainOperand(XQOperator* operand);

  /// Stores in each operand slot, in order, the node that resolving
  /// `wrap(operand)` returns; `wrap` builds the operand's wrappers.
  template <class Wrap>
  void resolveOperands(StaticContext* context, Wrap wrap) {
    for (ASTNode*& operand : _args) operand = wrap(operand)->staticResolution(context);
  }
  /// A new node of `T` around `operand` in this operator's arena, at this operator's location.
  template <class T, class... Args>
  T* wrapAtOperator(Args&&... args) const {
    T* node = new (getMemoryManager()) T(std::forward<Args>(args)..., getMemoryManager());
    node->setLocationInfo(this);
    return node;
  }
  /// Clears the analysis and adds every operand's, in order, raising
  /// XUST0001 from `operation` for an updating one; with
  /// `markImplicitTimezone`, an operand that may hold a date or time
  /// without a timezone marks the implicit timezone as used.
  void addOperandAnalyses(StaticContext* context, const XMLCh* operation, bool markImplicitTimezone);
  /// The answer of `boolResult` as one xs:boolean, or empty for Null;
  /// computed now, not when the result is read.
  Result boolResultAsResult(DynamicContext* context) const;
  /// XUST0001 from `operation` at this operator when `operand` is updating.
  void checkNotUpdating(const ASTNode* operand, const XMLCh* operation) const;

  const XMLCh* _name;
  VectorOfASTNodes _args;

private:
  /// Whether resolution walks this operator as a link of a chain.
  bool isResolutionLink() const;

  /// The result of this operator's resolution while the operator above it
  /// in a chain has still to take it; null otherwise.
  ASTNode* resolvedAs_ = nullptr;
};
