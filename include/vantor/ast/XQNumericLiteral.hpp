// A constant decimal, double or float held as frozen digits.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/utils/MAPM.hpp>

/// A number that fits the number class's inline store is kept as it is;
/// a larger one has its digits copied into the arena with their count, the
/// exponent and the sign, so the node never owns storage that only its
/// destructor would free (arena trees are dropped without destructors), and
/// `getValue` rebuilds it. Holds ordinary numbers only (not infinities, NaN
/// or negative zero). An xs:integer that fits an `int` is evaluated to one
/// item, shared by every evaluation: the arena's integer cache keeps it for
/// as long as the node lives.
class XQNumericLiteral : public ASTNodeImpl {
public:
  XQNumericLiteral(const XMLCh* typeURI, const XMLCh* typeName, const MAPM& value,
                   AnyAtomicType::AtomicObjectType primitive, XPath2MemoryManager* mm);
  ~XQNumericLiteral() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == NUMERIC_LITERAL; }

  ASTNode* staticResolution(StaticContext* context) override;
  ASTNode* staticTypingImpl(StaticContext* context) override;
  bool isDateOrTimeAndHasNoTimezone(StaticContext* context) const override;
  /// The value of the type (the shared item, or a new one); a primitive type
  /// other than the three numeric ones yields nothing.
  Result createResult(DynamicContext* context, int flags) const override;
  /// One atomic-item event of the number's canonical text.
  EventGenerator::Ptr generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                     bool preserveType) const override;

  const XMLCh* getTypeURI() const { return typeURI_; }
  const XMLCh* getTypeName() const { return typeName_; }
  AnyAtomicType::AtomicObjectType getPrimitiveType() const { return primitiveType_; }
  /// The item every evaluation shares, or null when each makes its own.
  const Item* getSharedItem() const { return shared_; }
  /// A copy of the kept number, or a new one from the frozen digits.
  MAPM getValue() const;

private:
  const XMLCh* canonicalText(DynamicContext* context) const;
  void shareSmallInteger(XPath2MemoryManager* mm);

  const XMLCh* typeURI_;
  const XMLCh* typeName_;
  AnyAtomicType::AtomicObjectType primitiveType_;
  MAPM value_;  // zero when the digits are frozen
  char* digits_ = nullptr;
  unsigned int digitCount_ = 0;
  long long exponent_ = 0;
  int sign_ = 0;
  const Item* shared_ = nullptr;  // not counted here: the arena's cache holds it
};
