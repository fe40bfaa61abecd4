// A constant atomic value held in its lexical form.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/items/Item.hpp>

/// Any atomic type, kept as type URI and name (possibly derived, such as
/// xs:integer), primitive type and lexical form, all copied into the arena.
/// The value is made again by the item factory at every evaluation; a
/// literal uses nothing, so it is always constant.
class XQLiteral : public ASTNodeImpl {
public:
  XQLiteral(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value, AnyAtomicType::AtomicObjectType primitive,
            XPath2MemoryManager* mm);
  ~XQLiteral() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == LITERAL; }

  /// An xs:boolean literal "true" or "false" carrying `location` (may be null).
  static XQLiteral* create(bool value, XPath2MemoryManager* mm, const LocationInfo* location);
  /// The literal node for `item`: an `XQNumericLiteral` for an ordinary
  /// decimal, double or float number, an `XQQNameLiteral` for a QName, an
  /// `XQLiteral` otherwise (infinities, NaN and negative zero included). A
  /// node or function item raises `IllegalArgumentException`.
  static ASTNode* create(const Item::Ptr& item, DynamicContext* context, XPath2MemoryManager* mm,
                         const LocationInfo* location);

  /// Decimal, double and float literals fold into an `XQNumericLiteral`
  /// (inside a one-member sequence); an invalid lexical form raises the item
  /// factory's error here, at this node's location. Others return this node.
  ASTNode* staticResolution(StaticContext* context) override;
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// Exact for the date and time types (true without a context).
  bool isDateOrTimeAndHasNoTimezone(StaticContext* context) const override;
  Result createResult(DynamicContext* context, int flags) const override;
  /// Only for xs:boolean literals.
  BoolResult boolResult(DynamicContext* context) const override;
  /// One atomic-item event of the lexical form.
  EventGenerator::Ptr generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                     bool preserveType) const override;

  const XMLCh* getTypeURI() const { return typeURI_; }
  const XMLCh* getTypeName() const { return typeName_; }
  /// The lexical form.
  const XMLCh* getValue() const { return value_; }
  AnyAtomicType::AtomicObjectType getPrimitiveType() const { return primitiveType_; }

private:
  AnyAtomicType::Ptr makeValue(DynamicContext* context) const;

  const XMLCh* typeURI_;
  const XMLCh* typeName_;
  AnyAtomicType::AtomicObjectType primitiveType_;
  const XMLCh* value_;
};
