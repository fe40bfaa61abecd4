// The library's DOM implementation and its process-wide instance.
#include <vantor/dom-api/VantorImplementation.hpp>

#include "impl/VantorBuilderImpl.hpp"
#include "impl/VantorXMLGrammarPoolImpl.hpp"
#include "impl/XPath2NodeSerializer.hpp"

#include <vantor/dom-api/impl/VantorDocumentImpl.hpp>

#include <xercesc/dom/DOMConfiguration.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/dom/impl/DOMImplementationListImpl.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLStringTokenizer.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <memory>
#include <utility>

// Offers a DOM implementation that makes its own documents, parsers and serializers and passes the
// remaining requests to the Xerces-C implementation held in base_. Platform initialisation creates
// one instance and enters it in the Xerces-C registry, where it is found by its "XPath2" feature.
// Parsers made here carry that same feature name, so their documents come back through
// createDocument. The accessor hands out the instance only between initialize and terminate.
XERCES_CPP_NAMESPACE_USE

namespace {

// Made once and never deleted (see `terminate`); set up by platform initialisation alone.
VantorImplementation* gInstance = nullptr;
// Tells whether the instance may be handed out, apart from whether it exists, since the object
// outlives terminate.
bool gInitialized = false;

bool isRegistered(const DOMImplementation* implementation) {
  // The caller of the registry owns the returned list and must give it back with release(), hence
  // the custom deleter instead of plain delete.
  const std::unique_ptr<DOMImplementationList, void (*)(DOMImplementationList*)> list(
      DOMImplementationRegistry::getDOMImplementationList(VantorImplementation::gXPath2),
      [](DOMImplementationList* found) { found->release(); });
  for (XMLSize_t i = 0; i < list->getLength(); ++i)
    if (list->item(i) == implementation) return true;
  return false;
}

}  // namespace

const XMLCh VantorImplementation::gXPath2[] = u"XPath2";
const XMLCh VantorImplementation::g3_0[] = u"3.0";

VantorImplementation::VantorImplementation() : base_(DOMImplementation::getImplementation()) {}

VantorImplementation::~VantorImplementation() = default;

void VantorImplementation::initialize() {
  if (gInstance == nullptr) gInstance = new VantorImplementation();
  // Xerces-C may have been terminated and started again since the last time.
  gInstance->base_ = DOMImplementation::getImplementation();
  // The check keeps a repeated initialize from entering the same instance in the registry twice.
  if (!isRegistered(gInstance)) DOMImplementationRegistry::addSource(gInstance);
  gInitialized = true;
}

void VantorImplementation::terminate() {
  gInitialized = false;
}

// Returns null before the first initialize and after terminate, even though the object still
// exists then.
VantorImplementation* VantorImplementation::getDOMImplementationImpl() {
  return gInitialized ? gInstance : nullptr;
}

bool VantorImplementation::hasFeature(const XMLCh* feature, const XMLCh* version) const {
  if (feature == nullptr) return false;
  // The feature name is compared without regard to case. A null or empty version matches, as does
  // exactly "3.0"; "XPath2" with "2.0" falls through to the base implementation.
  if (XMLString::compareIString(feature, gXPath2) == 0 &&
      (version == nullptr || *version == 0 || XMLString::equals(version, g3_0)))
    return true;
  return base_->hasFeature(feature, version);
}

DOMDocumentType* VantorImplementation::createDocumentType(const XMLCh* qualifiedName, const XMLCh* publicId,
                                                          const XMLCh* systemId) {
  return base_->createDocumentType(qualifiedName, publicId, systemId);
}

DOMDocument* VantorImplementation::createDocument(const XMLCh* namespaceURI, const XMLCh* qualifiedName,
                                                  DOMDocumentType* doctype, MemoryManager* const mm) {
  // The document is allocated from the caller's memory manager and given this object as its
  // implementation.
  return new (mm) VantorDocumentImpl(namespaceURI, qualifiedName, doctype, this, mm);
}

void* VantorImplementation::getFeature(const XMLCh* feature, const XMLCh* version) const {
  return base_->getFeature(feature, version);
}

DOMDocument* VantorImplementation::createDocument(MemoryManager* const mm) {
  return new (mm) VantorDocumentImpl(this, mm);
}

DOMLSParser* VantorImplementation::createLSParser(const DOMImplementationLSMode mode, const XMLCh* const,
                                                  MemoryManager* const mm, XMLGrammarPool* const pool) {
  // Only synchronous parsing is supported; the refusal comes before anything is allocated.
  if (mode == DOMImplementationLS::MODE_ASYNCHRONOUS)
    throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0, XMLPlatformUtils::fgMemoryManager);
  std::shared_ptr<XMLGrammarPool> ownPool;
  // Without a caller's pool the parser gets one of its own through ownPool. With one, ownPool
  // stays null and the caller keeps ownership.
  if (pool == nullptr) ownPool.reset(new (mm) VantorXMLGrammarPoolImpl(mm));
  VantorBuilderImpl* parser = new (mm) VantorBuilderImpl(nullptr, mm, std::move(ownPool), pool);
  DOMConfiguration* config = parser->getDomConfig();
  config->setParameter(XMLUni::fgXercesParserUseDocumentFromImplementation, static_cast<const void*>(gXPath2));
  // Caching leaves the parsed grammars in the pool, which is where the parser later collects them
  // for the document.
  config->setParameter(XMLUni::fgXercesCacheGrammarFromParse, true);
  return parser;
}

DOMLSSerializer* VantorImplementation::createLSSerializer(MemoryManager* const mm) {
  return new (mm) XPath2NodeSerializer(mm);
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
  // For "XPath2 3.0 Core" the first pass checks XPath2 with 3.0 and keeps the feature, the second
  // checks XPath2 alone and moves on to Core, and the third checks Core alone. A token counts as a
  // version when it follows a feature and starts with a digit. One refusal gives null; null
  // features ask nothing and give this object.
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
  // With no match the list stays empty but is still returned, and the caller releases it.
  if (DOMImplementation* found = getDOMImplementation(features)) list->add(found);
  return list;
}
