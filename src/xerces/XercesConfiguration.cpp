// The DOM store's configuration and factories.
#include <vantor/xerces/XercesConfiguration.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/impl/ItemFactoryImpl.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/optimizer/ASTToXML.hpp>
#include <vantor/schema/DocumentCacheImpl.hpp>
#include <vantor/xerces/XercesNodeImpl.hpp>
#include <vantor/xerces/XercesSequenceBuilder.hpp>
#include <vantor/xerces/XercesURIResolver.hpp>
#include <vantor/xerces/XercesUpdateFactory.hpp>

// Makes the DOM store's objects, a new one on each call. The cache, item factory, update factory
// and resolver are allocated from the manager passed in, the sequence builder from its context's
// manager. createNode instead wraps a DOM node that already exists.
XERCES_CPP_NAMESPACE_USE

const XMLCh XercesConfiguration::gXerces[] = u"Xerces";

XercesConfiguration::~XercesConfiguration() = default;

DocumentCache* XercesConfiguration::createDocumentCache(MemoryManager* mm) {
  return new (mm) DocumentCacheImpl(mm, nullptr);
}

SequenceBuilder* XercesConfiguration::createSequenceBuilder(const DynamicContext* context) {
  return new (context->getMemoryManager()) XercesSequenceBuilder(context);
}

ItemFactory* XercesConfiguration::createItemFactory(DocumentCache* cache, MemoryManager* mm) {
  return new (mm) ItemFactoryImpl(cache, mm);
}

UpdateFactory* XercesConfiguration::createUpdateFactory(MemoryManager* mm) {
  return new (mm) XercesUpdateFactory();
}

URIResolver* XercesConfiguration::createDefaultURIResolver(MemoryManager* mm) {
  return new (mm) XercesURIResolver();
}

// There is no manager argument here, so the object is created without one.
ASTToXML* XercesConfiguration::createASTToXML() {
  return new ASTToXML();
}

Node::Ptr XercesConfiguration::createNode(const DOMNode* node, const DynamicContext*) const {
  // Null is refused before a wrapper is built around it.
  if (node == nullptr)
    VANTOR_RAISE(ItemException, u"XercesConfiguration::createNode", u"There is no DOM node to make a node of", nullptr);
  // The empty holder pointer means this node does not keep its document alive, so the DOM tree
  // must outlive the node.
  return Node::Ptr(new XercesNodeImpl(node, XercesDocumentHolder::Ptr()));
}
