// The 23 primitive datatype factories and the derivation walk to a type's primitive.
#include <vantor/items/DatatypeLookup.hpp>

#include "items/impl/ValueUtils.hpp"

#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/DatatypeFactoryTemplate.hpp>
#include <vantor/items/impl/ATAnySimpleTypeImpl.hpp>
#include <vantor/items/impl/ATAnyURIOrDerivedImpl.hpp>
#include <vantor/items/impl/ATBase64BinaryOrDerivedImpl.hpp>
#include <vantor/items/impl/ATBooleanOrDerivedImpl.hpp>
#include <vantor/items/impl/ATDateOrDerivedImpl.hpp>
#include <vantor/items/impl/ATDateTimeOrDerivedImpl.hpp>
#include <vantor/items/impl/ATDecimalOrDerivedImpl.hpp>
#include <vantor/items/impl/ATDoubleOrDerivedImpl.hpp>
#include <vantor/items/impl/ATDurationOrDerivedImpl.hpp>
#include <vantor/items/impl/ATFloatOrDerivedImpl.hpp>
#include <vantor/items/impl/ATGDayOrDerivedImpl.hpp>
#include <vantor/items/impl/ATGMonthDayOrDerivedImpl.hpp>
#include <vantor/items/impl/ATGMonthOrDerivedImpl.hpp>
#include <vantor/items/impl/ATGYearMonthOrDerivedImpl.hpp>
#include <vantor/items/impl/ATGYearOrDerivedImpl.hpp>
#include <vantor/items/impl/ATHexBinaryOrDerivedImpl.hpp>
#include <vantor/items/impl/ATNotationOrDerivedImpl.hpp>
#include <vantor/items/impl/ATQNameOrDerivedImpl.hpp>
#include <vantor/items/impl/ATStringOrDerivedImpl.hpp>
#include <vantor/items/impl/ATTimeOrDerivedImpl.hpp>
#include <vantor/items/impl/ATUntypedAtomicImpl.hpp>
#include <vantor/schema/DocumentCache.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/RefHashTableOf.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/datatype/DatatypeValidator.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Builds one factory per primitive datatype from a constant table and answers two kinds of lookup,
// by primitive index and by type URI and name. The constructor walks the table, asks the document
// cache for each primitive's validator, and stores the new factory twice: in the index array,
// which owns it, and in a name table, which borrows it. A lookup by name tries the name table
// first, then climbs the validator's base chain to its root and finds that root's factory by local
// name. Both containers hold the same pointers, so they are released together.
XERCES_CPP_NAMESPACE_USE

namespace {

typedef DatatypeFactory* (*MakeFactory)(const DocumentCache*, DatatypeValidator*, MemoryManager*);

// Gives every factory class a plain function of one signature, so that the constant table can hold
// constructors as function pointers.
template <class Factory>
DatatypeFactory* make(const DocumentCache* cache, DatatypeValidator* validator, MemoryManager* mm) {
  return new (mm) Factory(cache, validator);
}

// The name must be the one the cache knows in the schema namespace, since the constructor fetches
// the validator by it.
struct Primitive {
  AnyAtomicTypeEnums::AtomicObjectType index;
  const XMLCh* name;
  MakeFactory make;
};

// By primitive index.
constexpr Primitive primitives[] = {
    {AnyAtomicTypeEnums::AOT_ANY_SIMPLE_TYPE, SchemaSymbols::fgDT_ANYSIMPLETYPE,
     &make<DatatypeFactoryTemplate<ATAnySimpleTypeImpl>>},
    {AnyAtomicTypeEnums::AOT_ANY_URI, SchemaSymbols::fgDT_ANYURI,
     &make<DatatypeFactoryTemplate<ATAnyURIOrDerivedImpl>>},
    {AnyAtomicTypeEnums::AOT_BASE64_BINARY, SchemaSymbols::fgDT_BASE64BINARY,
     &make<DatatypeFactoryTemplate<ATBase64BinaryOrDerivedImpl>>},
    {AnyAtomicTypeEnums::AOT_BOOLEAN, SchemaSymbols::fgDT_BOOLEAN,
     &make<DatatypeFactoryTemplate<ATBooleanOrDerivedImpl>>},
    {AnyAtomicTypeEnums::AOT_DATE, SchemaSymbols::fgDT_DATE, &make<DatatypeFactoryTemplate<ATDateOrDerivedImpl>>},
    {AnyAtomicTypeEnums::AOT_DATE_TIME, SchemaSymbols::fgDT_DATETIME,
     &make<DatatypeFactoryTemplate<ATDateTimeOrDerivedImpl>>},
    {AnyAtomicTypeEnums::AOT_DAY_TIME_DURATION, ATDurationOrDerived::fgDT_DAYTIMEDURATION,
     &make<DayTimeDurationDatatypeFactory<ATDurationOrDerivedImpl>>},
    {AnyAtomicTypeEnums::AOT_DECIMAL, SchemaSymbols::fgDT_DECIMAL,
     &make<DatatypeFactoryTemplate<ATDecimalOrDerivedImpl>>},
    {AnyAtomicTypeEnums::AOT_DOUBLE, SchemaSymbols::fgDT_DOUBLE, &make<DatatypeFactoryTemplate<ATDoubleOrDerivedImpl>>},
    {AnyAtomicTypeEnums::AOT_DURATION, SchemaSymbols::fgDT_DURATION,
     &make<DatatypeFactoryTemplate<ATDurationOrDerivedImpl>>},
    {AnyAtomicTypeEnums::AOT_FLOAT, SchemaSymbols::fgDT_FLOAT, &make<DatatypeFactoryTemplate<ATFloatOrDerivedImpl>>},
    {AnyAtomicTypeEnums::AOT_G_DAY, SchemaSymbols::fgDT_DAY, &make<DatatypeFactoryTemplate<ATGDayOrDerivedImpl>>},
    {AnyAtomicTypeEnums::AOT_G_MONTH, SchemaSymbols::fgDT_MONTH, &make<DatatypeFactoryTemplate<ATGMonthOrDerivedImpl>>},
    {AnyAtomicTypeEnums::AOT_G_MONTH_DAY, SchemaSymbols::fgDT_MONTHDAY,
     &make<DatatypeFactoryTemplate<ATGMonthDayOrDerivedImpl>>},
    {AnyAtomicTypeEnums::AOT_G_YEAR, SchemaSymbols::fgDT_YEAR, &make<DatatypeFactoryTemplate<ATGYearOrDerivedImpl>>},
    {AnyAtomicTypeEnums::AOT_G_YEAR_MONTH, SchemaSymbols::fgDT_YEARMONTH,
     &make<DatatypeFactoryTemplate<ATGYearMonthOrDerivedImpl>>},
    {AnyAtomicTypeEnums::AOT_HEX_BINARY, SchemaSymbols::fgDT_HEXBINARY,
     &make<DatatypeFactoryTemplate<ATHexBinaryOrDerivedImpl>>},
    {AnyAtomicTypeEnums::AOT_NOTATION, XMLUni::fgNotationString,
     &make<DatatypeFactoryTemplate<ATNotationOrDerivedImpl>>},
    {AnyAtomicTypeEnums::AOT_QNAME, SchemaSymbols::fgDT_QNAME, &make<DatatypeFactoryTemplate<ATQNameOrDerivedImpl>>},
    {AnyAtomicTypeEnums::AOT_STRING, SchemaSymbols::fgDT_STRING, &make<StringDatatypeFactory<ATStringOrDerivedImpl>>},
    {AnyAtomicTypeEnums::AOT_TIME, SchemaSymbols::fgDT_TIME, &make<DatatypeFactoryTemplate<ATTimeOrDerivedImpl>>},
    {AnyAtomicTypeEnums::AOT_UNTYPED_ATOMIC, ATUntypedAtomic::fgDT_UNTYPEDATOMIC,
     &make<StringDatatypeFactory<ATUntypedAtomicImpl>>},
    {AnyAtomicTypeEnums::AOT_YEAR_MONTH_DURATION, ATDurationOrDerived::fgDT_YEARMONTHDURATION,
     &make<YearMonthDurationDatatypeFactory<ATDurationOrDerivedImpl>>},
};

const XMLCh notFoundCode[] = u" [err:XPST0051]";

// getPrimitiveTypeName reads primitives[index] directly, so an entry out of place would return
// another type's name.
constexpr bool inIndexOrder() {
  for (int i = 0; i < AnyAtomicTypeEnums::NumAtomicObjectTypes; ++i)
    if (primitives[i].index != i) return false;
  return true;
}
// The size test stands first: with too few entries it fails before inIndexOrder can read past the
// end of the table.
static_assert(sizeof primitives / sizeof primitives[0] == AnyAtomicTypeEnums::NumAtomicObjectTypes && inIndexOrder(),
              "one entry per primitive type, by index");

}  // namespace

// Raises as soon as the cache has no validator for one of the primitives. The cache must not be
// null; it is borrowed and is not freed here.
DatatypeLookup::DatatypeLookup(const DocumentCache* documentCache, MemoryManager* mm)
  : documentCache_(documentCache), mm_(mm) {
  // A constructor that raises runs no destructor: this guard frees what was built.
  struct Guard {
    DatatypeLookup* lookup;
    // Needs factories_ and table_ to be null until they are filled, because releaseFactories
    // deletes whatever they hold.
    ~Guard() {
      if (lookup != nullptr) lookup->releaseFactories();
    }
  } guard{this};
  // With false the table does not adopt its values: each factory is deleted once, through
  // factories_.
  table_ = new (mm) FactoryTable(30, false, mm);
  for (const Primitive& primitive : primitives) {
    DatatypeValidator* validator =
        documentCache->getDatatypeValidator(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, primitive.name);
    if (validator == nullptr)
      raiseTypeNotFound(u"DatatypeLookup::DatatypeLookup", SchemaSymbols::fgURI_SCHEMAFORSCHEMA, primitive.name, u"");
    insertDatatype(primitive.make(documentCache, validator, mm));
  }
  // Everything is built; from here on the destructor does the freeing, so the guard is disarmed.
  guard.lookup = nullptr;
}

DatatypeLookup::~DatatypeLookup() {
  releaseFactories();
}

// Serves both the destructor and the constructor's guard. The pointers are nulled, so a second
// call deletes nothing.
void DatatypeLookup::releaseFactories() {
  for (DatatypeFactory*& factory : factories_) {
    delete factory;
    factory = nullptr;
  }
  delete table_;
  table_ = nullptr;
}

// Takes ownership of the factory. An earlier factory in the same slot is deleted, and put replaces
// its table entry as long as the two share a name. The table keeps the name pointer as its key, so
// the name must live as long as the table.
void DatatypeLookup::insertDatatype(DatatypeFactory* factory) {
  DatatypeFactory*& slot = factories_[factory->getPrimitiveTypeIndex()];
  delete slot;
  slot = factory;
  table_->put(const_cast<XMLCh*>(factory->getPrimitiveTypeName()), factory);
}

// Reads the constant table, so no factory is involved; an index outside the range gives null.
const XMLCh* DatatypeLookup::getPrimitiveTypeName(AtomicObjectType index) {
  if (index < 0 || index >= AnyAtomicTypeEnums::NumAtomicObjectTypes) return nullptr;
  return primitives[index].name;
}

// The factory stays owned by this object; an index outside the range gives null.
const DatatypeFactory* DatatypeLookup::lookupDatatype(AtomicObjectType index) const {
  if (index < 0 || index >= AnyAtomicTypeEnums::NumAtomicObjectTypes) return nullptr;
  return factories_[index];
}

// A derived type yields the factory of its primitive with isPrimitive false: xs:integer climbs to
// decimal and returns the decimal factory. A cache passed in takes the place of the constructor's
// one for this call. An unknown type, or a root without a factory, raises XPST0051.
const DatatypeFactory* DatatypeLookup::lookupDatatype(const XMLCh* typeURI, const XMLCh* typeName, bool& isPrimitive,
                                                      const DocumentCache* cache) const {
  const DatatypeFactory* named = typeName == nullptr ? nullptr : table_->get(typeName);
  // The table is keyed by local name alone, so a type named "date" in another namespace also hits
  // it; the URI test sends that type on to the derivation walk.
  if (named != nullptr && XMLString::equals(typeURI, SchemaSymbols::fgURI_SCHEMAFORSCHEMA)) {
    isPrimitive = true;
    return named;
  }
  isPrimitive = false;
  DatatypeValidator* validator = (cache != nullptr ? cache : documentCache_)->getDatatypeValidator(typeURI, typeName);
  if (validator == nullptr) raiseTypeNotFound(u"DatatypeLookup::lookupDatatype", typeURI, typeName, notFoundCode);
  // Trails the walk by one step: afterwards it is the type directly below the root, or null when
  // the type is the root itself.
  DatatypeValidator* beforeRoot = nullptr;
  while (validator->getBaseValidator() != nullptr) {
    beforeRoot = validator;
    validator = validator->getBaseValidator();
  }
  const DatatypeFactory* root = table_->get(validator->getTypeLocalName());
  if (root == nullptr) raiseTypeNotFound(u"DatatypeLookup::lookupDatatype", typeURI, typeName, notFoundCode);
  // The two duration subtypes have factories of their own although the walk passes them by and
  // ends at duration. For a type derived from dayTimeDuration, beforeRoot is dayTimeDuration and
  // its factory is returned; a direct child of duration with a name not in the table falls back to
  // duration.
  if (root->getPrimitiveTypeIndex() == AnyAtomicTypeEnums::AOT_DURATION && beforeRoot != nullptr) {
    const DatatypeFactory* subtype = table_->get(beforeRoot->getTypeLocalName());
    if (subtype != nullptr) return subtype;
  }
  return root;
}
