// The base of the atomic value classes.
#pragma once

#include <vantor/events/AnyAtomicTypeEnums.hpp>
#include <vantor/items/Item.hpp>

class StaticContext;

/// An atomic value of a primitive type or of a type derived from it; each
/// value knows its own type URI and name. Every atomic value answers the tag
/// `Item::gVantor`.
class AnyAtomicType : public Item, public AnyAtomicTypeEnums {
public:
  typedef RefCountPointer<const AnyAtomicType> Ptr;

  /// "anyAtomicType".
  static const XMLCh fgDT_ANYATOMICTYPE[];

  // Inline (the vtable stays with `isNode`): releasing a value calls no base destructor.
  ~AnyAtomicType() override = default;

  bool isNode() const override;
  bool isAtomicValue() const override;
  bool isFunction() const override;
  /// One `atomicItemEvent` (primitive index, canonical text, type URI, type
  /// name); the flags are ignored.
  void generateEvents(EventHandler* events, const DynamicContext* context, bool preserveNS,
                      bool preserveType) const override;
  /// This value for `Item::gVantor` itself; another array with the same text gives null.
  void* getInterface(const XMLCh* interfaceName) const override;
  /// "{" type URI "}" (when the URI is not null) and the type name.
  void typeToBuffer(DynamicContext* context, XERCES_CPP_NAMESPACE::XMLBuffer& buffer) const override;

  virtual bool isNumericValue() const;
  virtual bool isDateOrTimeTypeValue() const;
  /// The XML Schema namespace, for every class.
  virtual const XMLCh* getPrimitiveTypeURI() const;
  virtual const XMLCh* getPrimitiveTypeName() const = 0;
  /// Whether this value can be cast to the target type (the primitive
  /// `targetIndex` itself when `targetTypeName` is null): false when the
  /// cast table forbids it or building the value raises a cast, lexical,
  /// type-lookup, namespace or argument error; other errors pass.
  virtual bool castable(AtomicObjectType targetIndex, const XMLCh* targetTypeURI, const XMLCh* targetTypeName,
                        const DynamicContext* context) const;
  virtual bool equals(const AnyAtomicType::Ptr& target, const DynamicContext* context) const = 0;
  /// Exactly this type (no derivation); names compare as text, null equal to empty.
  virtual bool isOfType(const XMLCh* typeURI, const XMLCh* typeName, const DynamicContext* context) const;
  /// This value's type is the given type or derives from it (asked of the static context).
  virtual bool isInstanceOfType(const XMLCh* typeURI, const XMLCh* typeName, const StaticContext* context) const;
  virtual AtomicObjectType getPrimitiveTypeIndex() const = 0;
  /// Builds the target value without consulting the cast table, by default
  /// by re-parsing this value's canonical text as the target type; raises the
  /// target type's construction errors.
  virtual AnyAtomicType::Ptr castAsInternal(AtomicObjectType targetIndex, const XMLCh* targetTypeURI,
                                            const XMLCh* targetTypeName, const DynamicContext* context) const;

  /// Which casts between primitive types exist at all (row: source).
  class CastTable {
  public:
    constexpr CastTable();
    /// False for an index outside the 23.
    constexpr bool getCell(AtomicObjectType source, AtomicObjectType target) const {
      return source >= 0 && source < NumAtomicObjectTypes && target >= 0 && target < NumAtomicObjectTypes &&
             cells_[source][target];
    }

  private:
    constexpr void allow(AtomicObjectType source, AtomicObjectType target) { cells_[source][target] = true; }
    constexpr void allowAmong(const AtomicObjectType* types, int count);

    bool cells_[NumAtomicObjectTypes][NumAtomicObjectTypes] = {};
  };
  static const CastTable staticCastTable;

  /// Whether the cast table allows a cast from this value's primitive type to `targetIndex`.
  bool castIsSupported(AtomicObjectType targetIndex, const DynamicContext* context) const;
  /// `castAsNoCheck` to the primitive type itself: the table is not consulted.
  AnyAtomicType::Ptr castAs(AtomicObjectType targetIndex, const DynamicContext* context) const;
  /// The cast checked against the cast table: a forbidden cast raises
  /// `XPath2TypeCastException` (XPTY0004) naming both types.
  AnyAtomicType::Ptr castAs(AtomicObjectType targetIndex, const XMLCh* targetTypeURI, const XMLCh* targetTypeName,
                            const DynamicContext* context) const;
  /// `castAsInternal` with its unknown-type, lexical and namespace errors
  /// raised again as `XPath2TypeCastException` (FORG0001 texts for lexical
  /// errors); other errors pass unchanged.
  AnyAtomicType::Ptr castAsNoCheck(AtomicObjectType targetIndex, const XMLCh* targetTypeURI,
                                   const XMLCh* targetTypeName, const DynamicContext* context) const;
};
