// The library's DOM implementation, registered with Xerces-C's registry under
// the feature "XPath2": its documents evaluate XPath 2.0 expressions.
#pragma once

#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMImplementationSource.hpp>
#include <xercesc/util/XercesDefs.hpp>

/// One instance exists while the library is initialised; the registry holds
/// it as a source for that time. Documents it creates, directly or through
/// its LS parser, are DOM documents that are also DOM Level 3 XPath
/// evaluators compiling XPath 2.0.
class VantorImplementation : public XERCES_CPP_NAMESPACE::DOMImplementation,
                             public XERCES_CPP_NAMESPACE::DOMImplementationSource {
public:
  /// "XPath2" and "3.0": the feature this implementation answers to, and its version.
  static const XMLCh gXPath2[];
  static const XMLCh g3_0[];

  /// Makes the instance on first use and adds it to Xerces-C's registry
  /// unless it is there already; called by platform initialisation, after
  /// Xerces-C is up.
  static void initialize();
  /// Makes `getDOMImplementationImpl` answer null. The instance itself stays
  /// for the process: Xerces-C's registry cannot drop a source, and outlives
  /// the library when the application keeps Xerces-C initialised.
  static void terminate();
  /// The instance, or null when the library is not initialised.
  static VantorImplementation* getDOMImplementationImpl();

  ~VantorImplementation() override;
  VantorImplementation(const VantorImplementation&) = delete;
  VantorImplementation& operator=(const VantorImplementation&) = delete;

  XERCES_CPP_NAMESPACE::DOMLSParser* createLSParser(const DOMImplementationLSMode mode, const XMLCh* const schemaType,
                                                    XERCES_CPP_NAMESPACE::MemoryManager* const mm,
                                                    XERCES_CPP_NAMESPACE::XMLGrammarPool* const pool) override;
  /// A serializer that also writes XPath namespace nodes, as `[prefix="uri"]`.
  XERCES_CPP_NAMESPACE::DOMLSSerializer* createLSSerializer(XERCES_CPP_NAMESPACE::MemoryManager* const mm) override;
  XERCES_CPP_NAMESPACE::DOMLSInput* createLSInput(XERCES_CPP_NAMESPACE::MemoryManager* const mm) override;
  XERCES_CPP_NAMESPACE::DOMLSOutput* createLSOutput(XERCES_CPP_NAMESPACE::MemoryManager* const mm) override;

  /// "XPath2" in any letter case with no version, an empty one or "3.0";
  /// anything else as Xerces-C's default implementation answers.
  bool hasFeature(const XMLCh* feature, const XMLCh* version) const override;
  XERCES_CPP_NAMESPACE::DOMDocumentType* createDocumentType(const XMLCh* qualifiedName, const XMLCh* publicId,
                                                            const XMLCh* systemId) override;
  XERCES_CPP_NAMESPACE::DOMDocument* createDocument(const XMLCh* namespaceURI, const XMLCh* qualifiedName,
                                                    XERCES_CPP_NAMESPACE::DOMDocumentType* doctype,
                                                    XERCES_CPP_NAMESPACE::MemoryManager* const mm) override;
  void* getFeature(const XMLCh* feature, const XMLCh* version) const override;
  XERCES_CPP_NAMESPACE::DOMDocument* createDocument(XERCES_CPP_NAMESPACE::MemoryManager* const mm) override;

  /// This implementation when it has every feature of the whitespace
  /// separated list (each followed by its versions), else null.
  XERCES_CPP_NAMESPACE::DOMImplementation* getDOMImplementation(const XMLCh* features) const override;
  /// A list the caller releases, holding this implementation when it has every feature listed.
  XERCES_CPP_NAMESPACE::DOMImplementationList* getDOMImplementationList(const XMLCh* features) const override;

private:
  VantorImplementation();

  /// Xerces-C's default implementation, which answers for this one where it adds nothing.
  XERCES_CPP_NAMESPACE::DOMImplementation* base_;
};
