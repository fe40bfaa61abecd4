// A context for tests of the value layer: the real item factory over a
// document cache that knows Xerces-C's built-in datatypes.
#pragma once

#include <vantor/context/impl/XQContextImpl.hpp>

#include "support/TestConfiguration.hpp"

#include <xercesc/validators/datatype/DatatypeValidatorFactory.hpp>

#include <map>
#include <memory>
#include <string>

namespace vt {

/// Answers the type questions from Xerces-C's built-in datatype registry
/// (the four types platform initialisation registers included) and from the
/// simple types a test adds with `addType`; derivation is the chain of base
/// validators. No schema is ever loaded. Every other operation is the
/// `TestDocumentCache`'s. Derived caches ask their parent for added types.
class TestSchemaDocumentCache : public TestDocumentCache {
public:
  TestSchemaDocumentCache();
  ~TestSchemaDocumentCache() override;

  /// Adds the simple type (uri, name) restricting `base` by one facet
  /// (`facet` is a facet name such as "maxInclusive", or null for none);
  /// returns its validator, owned by this cache.
  XERCES_CPP_NAMESPACE::DatatypeValidator* addType(const XMLCh* uri, const XMLCh* name,
                                                   XERCES_CPP_NAMESPACE::DatatypeValidator* base,
                                                   const XMLCh* facet = nullptr, const XMLCh* facetValue = nullptr);

  bool isTypeOrDerivedFromType(const XMLCh* uri, const XMLCh* typeName, const XMLCh* uriToCheck,
                               const XMLCh* typeNameToCheck) const override;
  bool isTypeDefined(const XMLCh* uri, const XMLCh* typeName) const override;
  XERCES_CPP_NAMESPACE::DatatypeValidator* getDatatypeValidator(const XMLCh* uri, const XMLCh* typeName) const override;
  DocumentCache* createDerivedCache(XERCES_CPP_NAMESPACE::MemoryManager* mm) override;

private:
  explicit TestSchemaDocumentCache(const TestSchemaDocumentCache* parent);

  const TestSchemaDocumentCache* parent_ = nullptr;
  std::unique_ptr<XERCES_CPP_NAMESPACE::DatatypeValidatorFactory> userTypes_;
  std::map<std::u16string, XERCES_CPP_NAMESPACE::DatatypeValidator*> byName_;
};

/// A `TestConfiguration` whose contexts get a `TestSchemaDocumentCache` and a
/// real `ItemFactoryImpl` over it.
class ValueTestConfiguration : public TestConfiguration {
public:
  DocumentCache* createDocumentCache(XERCES_CPP_NAMESPACE::MemoryManager* mm) override;
  ItemFactory* createItemFactory(DocumentCache* cache, XERCES_CPP_NAMESPACE::MemoryManager* mm) override;
};

namespace detail {
/// Built before the context, which keeps a pointer to it.
struct ValueTestConfigurationHolder {
  ValueTestConfiguration valueTestConfiguration;
};
}  // namespace detail

/// An `XQContextImpl` (XQuery, the global memory manager) over a
/// `ValueTestConfiguration`: items made through its item factory are real
/// values, validated by Xerces-C's datatype validators.
class TestValueContext : private detail::ValueTestConfigurationHolder, public XQContextImpl {
public:
  /// `language`: XQuery 1.0 unless a test needs another level.
  explicit TestValueContext(VantorEnums::Language language = VantorEnums::LANG_XQUERY);
  ~TestValueContext() override;

  /// The context's own document cache.
  TestSchemaDocumentCache& schemaCache() const;
};

}  // namespace vt
