// The table of the 23 primitive datatype factories, and the walk from any atomic type to its primitive.
#pragma once

#include <vantor/events/AnyAtomicTypeEnums.hpp>

#include <xercesc/util/XMemory.hpp>
#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class MemoryManager;
template <class TVal, class THasher>
class RefHashTableOf;
class StringHasher;
XERCES_CPP_NAMESPACE_END

class DatatypeFactory;
class DocumentCache;

/// One factory per primitive type, each over the document cache's validator
/// of that type. The factories are owned and allocated from the lookup's
/// memory manager; the document cache is borrowed and must outlive the lookup.
class DatatypeLookup : public XERCES_CPP_NAMESPACE::XMemory {
public:
  typedef AnyAtomicTypeEnums::AtomicObjectType AtomicObjectType;

  /// Raises what the document cache or `mm` raise; nothing is left behind.
  DatatypeLookup(const DocumentCache* documentCache, XERCES_CPP_NAMESPACE::MemoryManager* mm);
  virtual ~DatatypeLookup();
  DatatypeLookup(const DatatypeLookup&) = delete;
  DatatypeLookup& operator=(const DatatypeLookup&) = delete;

  /// The local name of a primitive type in the XML Schema namespace; null
  /// outside 0 to 22.
  static const XMLCh* getPrimitiveTypeName(AtomicObjectType index);
  /// The factory of a primitive index; null outside 0 to 22.
  const DatatypeFactory* lookupDatatype(AtomicObjectType index) const;
  /// The factory of the primitive that (typeURI, typeName) is or derives
  /// from (for durations, the dayTime or yearMonth subtype when the type
  /// derives from one); `isPrimitive` tells whether the name is one of the 23
  /// in the XML Schema namespace. An unknown type, or one whose root is not
  /// one of the 23, raises `TypeNotFoundException` (XPST0051). Types are looked
  /// up in `cache`, or in the lookup's own cache when it is null.
  const DatatypeFactory* lookupDatatype(const XMLCh* typeURI, const XMLCh* typeName, bool& isPrimitive,
                                        const DocumentCache* cache = nullptr) const;

  const DatatypeFactory* getAnySimpleTypeFactory() const { return factories_[AnyAtomicTypeEnums::AOT_ANY_SIMPLE_TYPE]; }
  const DatatypeFactory* getAnyURIFactory() const { return factories_[AnyAtomicTypeEnums::AOT_ANY_URI]; }
  const DatatypeFactory* getBase64BinaryFactory() const { return factories_[AnyAtomicTypeEnums::AOT_BASE64_BINARY]; }
  const DatatypeFactory* getBooleanFactory() const { return factories_[AnyAtomicTypeEnums::AOT_BOOLEAN]; }
  const DatatypeFactory* getDateFactory() const { return factories_[AnyAtomicTypeEnums::AOT_DATE]; }
  const DatatypeFactory* getDateTimeFactory() const { return factories_[AnyAtomicTypeEnums::AOT_DATE_TIME]; }
  const DatatypeFactory* getDayTimeDurationFactory() const {
    return factories_[AnyAtomicTypeEnums::AOT_DAY_TIME_DURATION];
  }
  const DatatypeFactory* getDecimalFactory() const { return factories_[AnyAtomicTypeEnums::AOT_DECIMAL]; }
  const DatatypeFactory* getDoubleFactory() const { return factories_[AnyAtomicTypeEnums::AOT_DOUBLE]; }
  const DatatypeFactory* getDurationFactory() const { return factories_[AnyAtomicTypeEnums::AOT_DURATION]; }
  const DatatypeFactory* getFloatFactory() const { return factories_[AnyAtomicTypeEnums::AOT_FLOAT]; }
  const DatatypeFactory* getGDayFactory() const { return factories_[AnyAtomicTypeEnums::AOT_G_DAY]; }
  const DatatypeFactory* getGMonthFactory() const { return factories_[AnyAtomicTypeEnums::AOT_G_MONTH]; }
  const DatatypeFactory* getGMonthDayFactory() const { return factories_[AnyAtomicTypeEnums::AOT_G_MONTH_DAY]; }
  const DatatypeFactory* getGYearFactory() const { return factories_[AnyAtomicTypeEnums::AOT_G_YEAR]; }
  const DatatypeFactory* getGYearMonthFactory() const { return factories_[AnyAtomicTypeEnums::AOT_G_YEAR_MONTH]; }
  const DatatypeFactory* getHexBinaryFactory() const { return factories_[AnyAtomicTypeEnums::AOT_HEX_BINARY]; }
  const DatatypeFactory* getNotationFactory() const { return factories_[AnyAtomicTypeEnums::AOT_NOTATION]; }
  const DatatypeFactory* getQNameFactory() const { return factories_[AnyAtomicTypeEnums::AOT_QNAME]; }
  const DatatypeFactory* getStringFactory() const { return factories_[AnyAtomicTypeEnums::AOT_STRING]; }
  const DatatypeFactory* getTimeFactory() const { return factories_[AnyAtomicTypeEnums::AOT_TIME]; }
  const DatatypeFactory* getYearMonthDurationFactory() const {
    return factories_[AnyAtomicTypeEnums::AOT_YEAR_MONTH_DURATION];
  }
  const DatatypeFactory* getUntypedAtomicFactory() const { return factories_[AnyAtomicTypeEnums::AOT_UNTYPED_ATOMIC]; }

  /// Enters `factory` (owned by this lookup from now on) into its slot and
  /// under its primitive type name.
  void insertDatatype(DatatypeFactory* factory);

private:
  typedef XERCES_CPP_NAMESPACE::RefHashTableOf<DatatypeFactory, XERCES_CPP_NAMESPACE::StringHasher> FactoryTable;

  void releaseFactories();

  DatatypeFactory* factories_[AnyAtomicTypeEnums::NumAtomicObjectTypes] = {};
  FactoryTable* table_ = nullptr;
  const DocumentCache* documentCache_;
  XERCES_CPP_NAMESPACE::MemoryManager* mm_;
};
