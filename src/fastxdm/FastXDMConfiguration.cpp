// The default configuration and the compact store's factories.
#include <vantor/fastxdm/FastXDMConfiguration.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/impl/ItemFactoryImpl.hpp>
#include <vantor/fastxdm/FastXDMSequenceBuilder.hpp>
#include <vantor/fastxdm/FastXDMURIResolver.hpp>
#include <vantor/fastxdm/FastXDMUpdateFactory.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/optimizer/ASTToXML.hpp>
#include <vantor/schema/DocumentCacheImpl.hpp>

// Supplies the factory calls through which the rest of the program gets its cache, sequence
// builder, item and update factories and URI resolver for the compact store. Each factory call
// builds a new object; the sequence builder comes from its context's memory manager, the AST
// writer from plain new, and the others from the manager passed in. Only getDefault shares: it
// returns the address of one static object.
XERCES_CPP_NAMESPACE_USE

namespace {

// Stateless, so sharing it between threads and contexts is safe.
FastXDMConfiguration defaultConfiguration;

}  // namespace

FastXDMConfiguration::~FastXDMConfiguration() = default;

FastXDMConfiguration* FastXDMConfiguration::getDefault() {
  return &defaultConfiguration;
}

DocumentCache* FastXDMConfiguration::createDocumentCache(MemoryManager* mm) {
  return new (mm) DocumentCacheImpl(mm, nullptr);
}

SequenceBuilder* FastXDMConfiguration::createSequenceBuilder(const DynamicContext* context) {
  return new (context->getMemoryManager()) FastXDMSequenceBuilder(context);
}

ItemFactory* FastXDMConfiguration::createItemFactory(DocumentCache* cache, MemoryManager* mm) {
  return new (mm) ItemFactoryImpl(cache, mm);
}

UpdateFactory* FastXDMConfiguration::createUpdateFactory(MemoryManager* mm) {
  return new (mm) FastXDMUpdateFactory();
}

URIResolver* FastXDMConfiguration::createDefaultURIResolver(MemoryManager* mm) {
  return new (mm) FastXDMURIResolver();
}

// No memory manager reaches this call, so the object cannot be placed in one.
ASTToXML* FastXDMConfiguration::createASTToXML() {
  return new ASTToXML();
}
