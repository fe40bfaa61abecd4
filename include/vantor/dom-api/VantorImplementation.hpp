// The library's DOM implementation: the implementation of the documents the
// DOM store builds.
#pragma once

#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMImplementationSource.hpp>
#include <xercesc/util/XercesDefs.hpp>

/// One instance exists while the library is initialised. Every operation is
/// answered by Xerces-C's default implementation for now; the DOM XPath
/// interface, which registers the instance with Xerces-C's registry under
/// its own feature, builds on it. Until then nothing is registered.
class VantorImplementation : public XERCES_CPP_NAMESPACE::DOMImplementation,
                             public XERCES_CPP_NAMESPACE::DOMImplementationSource {
public:
  /// Makes the instance (anew if one exists); called by platform
  /// initialisation, after Xerces-C is up.
  static void initialize();
  /// Deletes the instance; called before Xerces-C terminates.
  static void terminate();
  /// The instance, or null when the library is not initialised.
  static VantorImplementation* getDOMImplementationImpl();

  ~VantorImplementation() override;
  VantorImplementation(const VantorImplementation&) = delete;
  VantorImplementation& operator=(const VantorImplementation&) = delete;

  bool hasFeature(const XMLCh* feature, const XMLCh* version) const override;
  XERCES_CPP_NAMESPACE::DOMDocumentType* createDocumentType(const XMLCh* qualifiedName, const XMLCh* publicId,
                                                            const XMLCh* systemId) override;
  XERCES_CPP_NAMESPACE::DOMDocument* createDocument(const XMLCh* namespaceURI, const XMLCh* qualifiedName,
                                                    XERCES_CPP_NAMESPACE::DOMDocumentType* doctype,
                                                    XERCES_CPP_NAMESPACE::MemoryManager* const mm) override;
  void* getFeature(const XMLCh* feature, const XMLCh* version) const override;
  XERCES_CPP_NAMESPACE::DOMDocument* createDocument(XERCES_CPP_NAMESPACE::MemoryManager* const mm) override;
  XERCES_CPP_NAMESPACE::DOMLSParser* createLSParser(const DOMImplementationLSMode mode, const XMLCh* const schemaType,
                                                    XERCES_CPP_NAMESPACE::MemoryManager* const mm,
                                                    XERCES_CPP_NAMESPACE::XMLGrammarPool* const pool) override;
  XERCES_CPP_NAMESPACE::DOMLSSerializer* createLSSerializer(XERCES_CPP_NAMESPACE::MemoryManager* const mm) override;
  XERCES_CPP_NAMESPACE::DOMLSInput* createLSInput(XERCES_CPP_NAMESPACE::MemoryManager* const mm) override;
  XERCES_CPP_NAMESPACE::DOMLSOutput* createLSOutput(XERCES_CPP_NAMESPACE::MemoryManager* const mm) override;

  /// This implementation when it has every feature listed, else null.
  XERCES_CPP_NAMESPACE::DOMImplementation* getDOMImplementation(const XMLCh* features) const override;
  /// A list the caller releases, holding this implementation when it has every feature listed.
  XERCES_CPP_NAMESPACE::DOMImplementationList* getDOMImplementationList(const XMLCh* features) const override;

private:
  VantorImplementation();

  /// Xerces-C's default implementation, which answers for this one.
  XERCES_CPP_NAMESPACE::DOMImplementation* base_;
};
