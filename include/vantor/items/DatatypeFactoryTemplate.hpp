// The datatype factories of the value classes, and the variants for strings and the two duration subtypes.
#pragma once

#include <vantor/context/DynamicContext.hpp>
#include <vantor/items/ATDurationOrDerived.hpp>
#include <vantor/items/DatatypeFactory.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

/// The factory of the value class `T`, which is constructed from (type URI,
/// type name, text, context) and names its primitive type with the statics
/// `getPrimitiveName` and `getTypeIndex`.
template <class T>
class DatatypeFactoryTemplate : public DatatypeFactory {
public:
  using DatatypeFactory::DatatypeFactory;

  AnyAtomicType::Ptr createInstanceNoCheck(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                                           const DynamicContext* context) const override {
    return new T(typeURI, typeName, value, context);
  }
  AtomicObjectType getPrimitiveTypeIndex() const override { return T::getTypeIndex(); }
  const XMLCh* getPrimitiveTypeURI() const override {
    return XERCES_CPP_NAMESPACE::SchemaSymbols::fgURI_SCHEMAFORSCHEMA;
  }
  const XMLCh* getPrimitiveTypeName() const override { return T::getPrimitiveName(); }
};

/// xs:string and xs:untypedAtomic: every text is a value, so the primitive
/// form neither processes whitespace nor validates.
template <class T>
class StringDatatypeFactory : public DatatypeFactoryTemplate<T> {
public:
  using DatatypeFactoryTemplate<T>::DatatypeFactoryTemplate;

  AnyAtomicType::Ptr createInstance(const XMLCh* value, const DynamicContext* context) const override {
    return this->createInstanceNoCheck(this->getPrimitiveTypeURI(), this->getPrimitiveTypeName(), value, context);
  }
  using DatatypeFactoryTemplate<T>::createInstance;
};

/// xs:dayTimeDuration, made of the duration class `T`.
template <class T>
class DayTimeDurationDatatypeFactory : public DatatypeFactoryTemplate<T> {
public:
  using DatatypeFactoryTemplate<T>::DatatypeFactoryTemplate;

  DatatypeFactory::AtomicObjectType getPrimitiveTypeIndex() const override {
    return AnyAtomicTypeEnums::AOT_DAY_TIME_DURATION;
  }
  const XMLCh* getPrimitiveTypeName() const override { return ATDurationOrDerived::fgDT_DAYTIMEDURATION; }
};

/// xs:yearMonthDuration, made of the duration class `T`.
template <class T>
class YearMonthDurationDatatypeFactory : public DatatypeFactoryTemplate<T> {
public:
  using DatatypeFactoryTemplate<T>::DatatypeFactoryTemplate;

  DatatypeFactory::AtomicObjectType getPrimitiveTypeIndex() const override {
    return AnyAtomicTypeEnums::AOT_YEAR_MONTH_DURATION;
  }
  const XMLCh* getPrimitiveTypeName() const override { return ATDurationOrDerived::fgDT_YEARMONTHDURATION; }
};
