// A context for value-layer tests: the real item factory over built-in datatypes.
#include "support/TestValueContext.hpp"

#include <vantor/context/impl/ItemFactoryImpl.hpp>
#include <vantor/items/AnyAtomicType.hpp>

#include <xercesc/util/KVStringPair.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/RefHashTableOf.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/datatype/DatatypeValidator.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Sets up a context whose items are real values while type questions are answered from datatype
// validators instead of loaded schemas. ValueTestConfiguration supplies the document cache and an
// item factory over it. Type lookups meet in getDatatypeValidator(), on which isTypeDefined() and
// isTypeOrDerivedFromType() rest. Added types live in the root cache, and derived caches forward
// their lookups to it.
XERCES_CPP_NAMESPACE_USE

namespace vt {

namespace {

// Used for both storing and finding, so the two agree; a null URI gives ",name", the same as an
// empty one.
std::u16string key(const XMLCh* uri, const XMLCh* name) {
  std::u16string k = uri != nullptr ? uri : u"";
  k += u',';
  if (name != nullptr) k += name;
  return k;
}

bool isSchemaType(const XMLCh* uri, const XMLCh* name, const XMLCh* expected) {
  return XMLString::equals(uri, SchemaSymbols::fgURI_SCHEMAFORSCHEMA) && XMLString::equals(name, expected);
}

bool sameType(const DatatypeValidator* a, const DatatypeValidator* b) {
  return XMLString::equals(a->getTypeUri(), b->getTypeUri()) &&
         XMLString::equals(a->getTypeLocalName(), b->getTypeLocalName());
}

}  // namespace

TestSchemaDocumentCache::TestSchemaDocumentCache()
  : userTypes_(new DatatypeValidatorFactory(XMLPlatformUtils::fgMemoryManager)) {}

// Leaves userTypes_ null, so addType() must be called on the root cache. The parent is held by
// plain pointer and has to outlive this cache.
TestSchemaDocumentCache::TestSchemaDocumentCache(const TestSchemaDocumentCache* parent) : parent_(parent) {}

TestSchemaDocumentCache::~TestSchemaDocumentCache() = default;

DatatypeValidator* TestSchemaDocumentCache::addType(const XMLCh* uri, const XMLCh* name, DatatypeValidator* base,
                                                    const XMLCh* facet, const XMLCh* facetValue) {
  MemoryManager* mm = XMLPlatformUtils::fgMemoryManager;
  RefHashTableOf<KVStringPair>* facets = nullptr;
  if (facet != nullptr) {
    // The table owns its pairs (the true argument), and each key points into its own pair, so key
    // and value go together.
    facets = new (mm) RefHashTableOf<KVStringPair>(1, true, mm);
    KVStringPair* pair = new (mm) KVStringPair(facet, facetValue, mm);
    facets->put(const_cast<XMLCh*>(pair->getKey()), pair);
  }
  // Xerces-C splits a "uri,name" type name into the validator's URI and local name.
  const std::u16string qualified = key(uri, name);
  DatatypeValidator* validator =
      userTypes_->createDatatypeValidator(qualified.c_str(), base, facets, nullptr, false, 0, true, mm);
  // Only a plain pointer is kept here; a name added again is found as the newer validator.
  byName_[qualified] = validator;
  return validator;
}

DatatypeValidator* TestSchemaDocumentCache::getDatatypeValidator(const XMLCh* uri, const XMLCh* typeName) const {
  if (parent_ != nullptr) return parent_->getDatatypeValidator(uri, typeName);
  if (typeName == nullptr) return nullptr;
  // This namespace is looked up in the built-in registry alone, so a type added under it would not
  // be found.
  if (XMLString::equals(uri, SchemaSymbols::fgURI_SCHEMAFORSCHEMA))
    return DatatypeValidatorFactory::getBuiltInRegistry()->get(typeName);
  const auto found = byName_.find(key(uri, typeName));
  return found == byName_.end() ? nullptr : found->second;
}

bool TestSchemaDocumentCache::isTypeOrDerivedFromType(const XMLCh* uri, const XMLCh* typeName, const XMLCh* uriToCheck,
                                                      const XMLCh* typeNameToCheck) const {
  // Comes before any lookup, so even a name with no validator counts as derived from itself.
  if (XMLString::equals(typeName, typeNameToCheck) && XMLString::equals(uri, uriToCheck)) return true;
  // Also answered without a validator, which lets types unknown to this cache pass as derived from
  // anyType.
  if (isSchemaType(uriToCheck, typeNameToCheck, SchemaSymbols::fgATTVAL_ANYTYPE)) return true;
  const DatatypeValidator* type = getDatatypeValidator(uri, typeName);
  if (type == nullptr) return false;
  if (isSchemaType(uriToCheck, typeNameToCheck, SchemaSymbols::fgDT_ANYSIMPLETYPE)) return true;
  // Decided by the validator's own isAtomic() instead of a walk along its base types.
  if (isSchemaType(uriToCheck, typeNameToCheck, AnyAtomicType::fgDT_ANYATOMICTYPE)) return type->isAtomic();
  const DatatypeValidator* target = getDatatypeValidator(uriToCheck, typeNameToCheck);
  if (target == nullptr) return false;
  // Starts at the type itself and compares names, not pointers. For xs:int against xs:integer it
  // goes from int to long to integer and succeeds there.
  for (; type != nullptr; type = type->getBaseValidator())
    if (sameType(type, target)) return true;
  return false;
}

bool TestSchemaDocumentCache::isTypeDefined(const XMLCh* uri, const XMLCh* typeName) const {
  if (getDatatypeValidator(uri, typeName) != nullptr) return true;
  // These two have no datatype validator, so the lookup above misses them and they are named here.
  return XMLString::equals(uri, SchemaSymbols::fgURI_SCHEMAFORSCHEMA) &&
         (XMLString::equals(typeName, g_szUntyped) || XMLString::equals(typeName, SchemaSymbols::fgATTVAL_ANYTYPE));
}

DocumentCache* TestSchemaDocumentCache::createDerivedCache(MemoryManager* mm) {
  ++derivedCaches;
  // Hands on the root, not this cache, so a derived cache of a derived cache is still one step
  // from the added types.
  return new (mm) TestSchemaDocumentCache(parent_ != nullptr ? parent_ : this);
}

DocumentCache* ValueTestConfiguration::createDocumentCache(MemoryManager* mm) {
  return new (mm) TestSchemaDocumentCache();
}

ItemFactory* ValueTestConfiguration::createItemFactory(DocumentCache* cache, MemoryManager* mm) {
  return new (mm) ItemFactoryImpl(cache, mm);
}

// The holder is the first base class, so the configuration exists before XQContextImpl receives
// its address and is destroyed after it.
TestValueContext::TestValueContext(VantorEnums::Language language)
  : XQContextImpl(&valueTestConfiguration, language, XMLPlatformUtils::fgMemoryManager) {}

TestValueContext::~TestValueContext() = default;

TestSchemaDocumentCache& TestValueContext::schemaCache() const {
  // The cast relies on createDocumentCache() of the configuration, which makes this very type.
  return *static_cast<TestSchemaDocumentCache*>(getDocumentCache());
}

}  // namespace vt
