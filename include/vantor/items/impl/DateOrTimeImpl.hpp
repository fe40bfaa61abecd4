// What every date and time value class keeps beside its calendar fields.
#pragma once

#include <vantor/items/Timezone.hpp>
#include <vantor/items/ItemText.hpp>

/// The primitive type (`Index`, named `Name`), the value's own type names
/// (borrowed: pooled or static strings that outlive the value), its timezone
/// and whether it has one. Only the flag says so: a parsed value without a
/// timezone holds a timezone of offset zero, one whose timezone was stripped
/// holds null.
template <class Interface, AnyAtomicTypeEnums::AtomicObjectType Index, const XMLCh* Name>
class DateOrTimeImpl : public Interface {
public:
  /// The primitive type's name and index without a value, for the datatype factory.
  static const XMLCh* getPrimitiveName() { return Name; }
  static AnyAtomicTypeEnums::AtomicObjectType getTypeIndex() { return Index; }

  const XMLCh* getPrimitiveTypeName() const override { return Name; }
  AnyAtomicTypeEnums::AtomicObjectType getPrimitiveTypeIndex() const override { return Index; }
  bool hasTimezone() const override { return hasTimezone_; }
  const XMLCh* getTypeName() const override { return typeName_; }
  const XMLCh* getTypeURI() const override { return typeURI_; }

protected:
  DateOrTimeImpl(const XMLCh* typeURI, const XMLCh* typeName, const Timezone::Ptr& timezone = Timezone::Ptr(),
                 bool hasTimezone = false)
    : typeURI_(typeURI), typeName_(typeName), timezone_(timezone), hasTimezone_(hasTimezone) {}

  /// The offset of the timezone when the value has one, else zero.
  MAPM offset() const { return hasTimezone_ ? timezone_->getOffset() : MAPM(); }

  const XMLCh* typeURI_;
  const XMLCh* typeName_;
  Timezone::Ptr timezone_;
  bool hasTimezone_;
  /// The canonical text, made on first use.
  mutable ItemText text_;
};
