// The library's DOM implementation and its process-wide instance.
#include <vantor/dom-api/VantorImplementation.hpp>

#include <xercesc/dom/impl/DOMImplementationListImpl.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLStringTokenizer.hpp>
#include <xercesc/util/XMLUni.hpp>

XERCES_CPP_NAMESPACE_USE

namespace {

// Set up and torn down by platform initialisation alone.
VantorImplementation* gInstance = nullptr;

}  // namespace

VantorImplementation::VantorImplementation() : base_(DOMImplementation::getImplementation()) {}

VantorImplementation::~VantorImplementation() = default;

void VantorImplementation::initialize() {
  delete gInstance;
  gInstance = new VantorImplementation();
}

void VantorImplementation::terminate() {
  delete gInstance;
  gInstance = nullptr;
}

VantorImplementation* VantorImplementation::getDOMImplementationImpl() {
  return gInstance;
}

bool VantorImplementation::hasFeature(const XMLCh* feature, const XMLCh* version) const {
  return feature != nullptr && base_->hasFeature(feature, version);
}

DOMDocumentType* VantorImplementation::createDocumentType(const XMLCh* qualifiedName, const XMLCh* publicId,
                                                          const XMLCh* systemId) {
  return base_->createDocumentType(qualifiedName, publicId, systemId);
}

DOMDocument* VantorImplementation::createDocument(const XMLCh* namespaceURI, const XMLCh* qualifiedName,
                                                  DOMDocumentType* doctype, MemoryManager* const mm) {
  return base_->createDocument(namespaceURI, qualifiedName, doctype, mm);
}

void* VantorImplementation::getFeature(const XMLCh* feature, const XMLCh* version) const {
  return base_->getFeature(feature, version);
}

DOMDocument* VantorImplementation::createDocument(MemoryManager* const mm) {
  return base_->createDocument(mm);
}

DOMLSParser* VantorImplementation::createLSParser(const DOMImplementationLSMode mode, const XMLCh* const schemaType,
                                                  MemoryManager* const mm, XMLGrammarPool* const pool) {
  return base_->createLSParser(mode, schemaType, mm, pool);
}

DOMLSSerializer* VantorImplementation::createLSSerializer(MemoryManager* const mm) {
  return base_->createLSSerializer(mm);
}

DOMLSInput* VantorImplementation::createLSInput(MemoryManager* const mm) {
  return base_->createLSInput(mm);
}

DOMLSOutput* VantorImplementation::createLSOutput(MemoryManager* const mm) {
  return base_->createLSOutput(mm);
}

// Each feature is asked once with every version that follows it and once
// without a version.
DOMImplementation* VantorImplementation::getDOMImplementation(const XMLCh* features) const {
  XMLStringTokenizer tokens(features != nullptr ? features : XMLUni::fgZeroLenString,
                            XMLPlatformUtils::fgMemoryManager);
  const XMLCh* feature = nullptr;
  while (feature != nullptr || tokens.hasMoreTokens()) {
    if (feature == nullptr) feature = tokens.nextToken();
    const XMLCh* next = tokens.hasMoreTokens() ? tokens.nextToken() : nullptr;
    if (next != nullptr && XMLString::isDigit(*next)) {
      if (!hasFeature(feature, next)) return nullptr;
      continue;
    }
    if (!hasFeature(feature, nullptr)) return nullptr;
    feature = next;
  }
  return const_cast<VantorImplementation*>(this);
}

DOMImplementationList* VantorImplementation::getDOMImplementationList(const XMLCh* features) const {
  DOMImplementationListImpl* list = new DOMImplementationListImpl();
  if (DOMImplementation* found = getDOMImplementation(features)) list->add(found);
  return list;
}
