// The document cache over Xerces-C: documents scanned into event streams with
// their schema types, schemas imported by location, type and declaration lookups.
#pragma once

#include <vantor/context/InterruptCounter.hpp>
#include <vantor/exceptions/LocationInfo.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/schema/DocumentCache.hpp>
#include <vantor/schema/ParserLimits.hpp>

#include <xercesc/framework/XMLAttDef.hpp>
#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/framework/XMLDocumentHandler.hpp>
#include <xercesc/framework/XMLEntityHandler.hpp>
#include <xercesc/framework/XMLErrorReporter.hpp>
#include <xercesc/framework/psvi/PSVIHandler.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/RefVectorOf.hpp>
#include <xercesc/util/XercesDefs.hpp>

#include <memory>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class InputSource;
class SchemaGrammar;
class XMLAttr;
class XMLGrammarPool;
class XMLScanner;
class XMLStringPool;
XERCES_CPP_NAMESPACE_END

/// The only `DocumentCache`: it is the handler of its own Xerces-C scanner,
/// made on first use and reused for every parse, schema import and lookup.
/// Everything it makes comes from the memory manager it is given. A derived
/// cache reads the grammar pool of the cache it came from, which must
/// outlive it. One thread at a time.
class DocumentCacheImpl : public DocumentCache,
                          public XERCES_CPP_NAMESPACE::XMLDocumentHandler,
                          public XERCES_CPP_NAMESPACE::PSVIHandler,
                          public XERCES_CPP_NAMESPACE::XMLEntityHandler,
                          public XERCES_CPP_NAMESPACE::XMLErrorReporter {
public:
  /// `grammarPool` is not owned, must outlive the cache and may be null (the
  /// resolver then makes a pool of its own). Imported schemas are cached in
  /// the pool; the schemas a document names itself are read for that parse
  /// and kept with the cache, so that the types of its nodes stay known.
  DocumentCacheImpl(XERCES_CPP_NAMESPACE::MemoryManager* mm,
                    XERCES_CPP_NAMESPACE::XMLGrammarPool* grammarPool = nullptr);
  /// A derived cache over `parent`'s grammar pool; see `createDerivedCache`.
  DocumentCacheImpl(const DocumentCacheImpl* parent, XERCES_CPP_NAMESPACE::MemoryManager* mm);
  ~DocumentCacheImpl() override;
  DocumentCacheImpl(const DocumentCacheImpl&) = delete;
  DocumentCacheImpl& operator=(const DocumentCacheImpl&) = delete;

  /// The source is deleted whether or not the parse succeeds; errors of the
  /// entity resolver pass through.
  Node::Ptr loadDocument(const XMLCh* uri, DynamicContext* context, const QueryPathNode* projection) override;
  /// Raises an internal error when the configuration makes no sequence builder.
  Node::Ptr parseDocument(XERCES_CPP_NAMESPACE::InputSource& source, DynamicContext* context,
                          const QueryPathNode* projection) override;
  /// `context` is not read and may be null. A parse error raises
  /// `XMLParseException` with the parser's message, positioned at the file,
  /// line and column of the document where the parser stopped; errors of
  /// `handler` pass through unchanged.
  void parseDocument(XERCES_CPP_NAMESPACE::InputSource& source, EventHandler* handler,
                     DynamicContext* context) override;

  void setXMLEntityResolver(XERCES_CPP_NAMESPACE::XMLEntityResolver* resolver) override { entityResolver_ = resolver; }
  XERCES_CPP_NAMESPACE::XMLEntityResolver* getXMLEntityResolver() const override { return entityResolver_; }
  bool getDoPSVI() const override { return doPSVI_; }
  void setDoPSVI(bool value) override { doPSVI_ = value; }
  bool getValidateAgainstImports() const override { return validateAgainstImports_; }
  void setValidateAgainstImports(bool value) override;
  void addRunTimeTypes(const DocumentCache* other) override;

  bool isTypeOrDerivedFromType(const XMLCh* uri, const XMLCh* typeName, const XMLCh* uriToCheck,
                               const XMLCh* typeNameToCheck) const override;
  bool isTypeDefined(const XMLCh* uri, const XMLCh* typeName) const override;
  void addSchemaLocation(const XMLCh* uri, VectorOfStrings* locations, StaticContext* context,
                         const LocationInfo* location) override;
  /// 0 for a URI the pool does not hold.
  unsigned int getSchemaUriId(const XMLCh* uri) const override;
  /// Null for a number the pool does not hold.
  const XMLCh* getSchemaUri(unsigned int id) const override;
  XERCES_CPP_NAMESPACE::GrammarResolver* getGrammarResolver() const override { return grammarResolver_.get(); }
  XERCES_CPP_NAMESPACE::DatatypeValidator* getDatatypeValidator(const XMLCh* uri, const XMLCh* typeName) const override;
  XERCES_CPP_NAMESPACE::ComplexTypeInfo* getComplexTypeInfo(const XMLCh* uri, const XMLCh* typeName) const override;
  XERCES_CPP_NAMESPACE::SchemaElementDecl* getElementDecl(const XMLCh* elementUri,
                                                          const XMLCh* elementName) const override;
  XERCES_CPP_NAMESPACE::SchemaAttDef* getAttributeDecl(const XMLCh* attributeUri,
                                                       const XMLCh* attributeName) const override;
  /// Locks this cache's grammar pool; the new cache, made in `mm`, keeps this
  /// one's PSVI flag and schema locations but no entity resolver.
  DocumentCache* createDerivedCache(XERCES_CPP_NAMESPACE::MemoryManager* mm) override;

  /// Loads the schema of `uri` from `schemaLocation` (null: whatever the entity
  /// resolver answers) and records the import. A schema that does not parse
  /// or is invalid raises Xerces-C's `SAXParseException`; no grammar raises
  /// `StaticErrorException` (XQST0059) at `location`. The XML Schema
  /// namespace itself is accepted without loading anything.
  void loadSchema(const XMLCh* uri, const XMLCh* schemaLocation, StaticContext* context, const LocationInfo* location);

  /// A new source for `uri` resolved against `baseURI` (either may be
  /// relative or a plain path), owned by the caller and made in `mm`.
  static XERCES_CPP_NAMESPACE::InputSource* resolveURI(
      const XMLCh* uri, const XMLCh* baseURI,
      XERCES_CPP_NAMESPACE::MemoryManager* mm = XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager);

  // Scanner callbacks.
  void docCharacters(const XMLCh* chars, XMLSize_t length, bool cdataSection) override;
  void docComment(const XMLCh* comment) override;
  void docPI(const XMLCh* target, const XMLCh* data) override;
  void endDocument() override;
  void endElement(const XERCES_CPP_NAMESPACE::XMLElementDecl& elemDecl, unsigned int uriId, bool isRoot,
                  const XMLCh* prefixName) override;
  void endEntityReference(const XERCES_CPP_NAMESPACE::XMLEntityDecl& entDecl) override;
  void ignorableWhitespace(const XMLCh* chars, XMLSize_t length, bool cdataSection) override;
  void resetDocument() override;
  void startDocument() override;
  void startElement(const XERCES_CPP_NAMESPACE::XMLElementDecl& elemDecl, unsigned int uriId, const XMLCh* prefixName,
                    const XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::XMLAttr>& attrList,
                    XMLSize_t attrCount, bool isEmpty, bool isRoot) override;
  void startEntityReference(const XERCES_CPP_NAMESPACE::XMLEntityDecl& entDecl) override;
  void XMLDecl(const XMLCh* versionStr, const XMLCh* encodingStr, const XMLCh* standaloneStr,
               const XMLCh* autoEncodingStr) override;

  void handleElementPSVI(const XMLCh* localName, const XMLCh* uri,
                         XERCES_CPP_NAMESPACE::PSVIElement* elementInfo) override;
  void handlePartialElementPSVI(const XMLCh* localName, const XMLCh* uri,
                                XERCES_CPP_NAMESPACE::PSVIElement* elementInfo) override;
  void handleAttributesPSVI(const XMLCh* localName, const XMLCh* uri,
                            XERCES_CPP_NAMESPACE::PSVIAttributeList* psviAttributes) override;

  void endInputSource(const XERCES_CPP_NAMESPACE::InputSource& inputSource) override;
  bool expandSystemId(const XMLCh* systemId, XERCES_CPP_NAMESPACE::XMLBuffer& toFill) override;
  void resetEntities() override;
  /// The entity resolver's answer (owned by the caller), or null without one.
  XERCES_CPP_NAMESPACE::InputSource* resolveEntity(
      XERCES_CPP_NAMESPACE::XMLResourceIdentifier* resourceIdentifier) override;
  /// Xerces-C 3 no longer calls this form; it answers null.
  XERCES_CPP_NAMESPACE::InputSource* resolveEntity(const XMLCh* publicId, const XMLCh* systemId, const XMLCh* baseURI);
  void startInputSource(const XERCES_CPP_NAMESPACE::InputSource& inputSource) override;

  /// Ignores validity reports and warnings; raises `SAXParseException` for the rest.
  void error(unsigned int errCode, const XMLCh* errDomain, ErrTypes type, const XMLCh* errorText, const XMLCh* systemId,
             const XMLCh* publicId, XMLFileLoc lineNum, XMLFileLoc colNum) override;
  void resetErrors() override;

private:
  class TypeKey;

  XERCES_CPP_NAMESPACE::XMLScanner* getScanner();
  /// Gives the scanner the imported schemas' locations, or none when
  /// documents are not validated against the imports.
  void passSchemaLocations();
  /// Takes over the schema grammars the last parse read for its document.
  void keepDocumentGrammars();
  /// The schema grammar of `ns`: imported, else one a document brought, newest first.
  XERCES_CPP_NAMESPACE::SchemaGrammar* findGrammar(const XMLCh* ns) const;
  /// The first non-null answer of `ask` over the caches this one falls back on.
  template <class T, class Ask>
  T* fromFallbacks(Ask ask) const;
  /// `isTypeOrDerivedFromType` beyond two registry constants (built-in types
  /// named by other texts, then schema types), kept apart so that the
  /// constants' answer costs no more than the look-up.
  [[gnu::noinline]] bool derivesFromSchemaTypes(const XMLCh* uri, const XMLCh* typeName, const XMLCh* uriToCheck,
                                                const XMLCh* typeNameToCheck) const;
  void updateLocation();
  /// Sends the document start once: with `declaredEncoding`, else the encoding the reader uses.
  void sendDocumentStart(const XMLCh* declaredEncoding);
  void sendAttributes(XERCES_CPP_NAMESPACE::PSVIAttributeList* psviAttributes);
  /// The type the document's DTD declares for `attr` of the pending element (CDATA for none).
  XERCES_CPP_NAMESPACE::XMLAttDef::AttTypes dtdAttributeType(const XERCES_CPP_NAMESPACE::XMLAttr& attr) const;
  void recordImport(const XMLCh* uri, const XMLCh* schemaLocation);
  [[noreturn]] void raiseLoadError(const XMLCh* uri, const XMLCh* failedLocation, const XMLCh* message,
                                   const LocationInfo* location) const;

  // The schema grammars documents brought along; declared first, so they go
  // after the resolver and scanner that may still point at them.
  std::vector<std::unique_ptr<XERCES_CPP_NAMESPACE::SchemaGrammar>> documentGrammars_;
  // The given pool as this cache's resolver sees it (see SharedGrammarPool); null without one.
  AutoDelete<XERCES_CPP_NAMESPACE::XMLGrammarPool> sharedPool_;
  AutoDelete<XERCES_CPP_NAMESPACE::GrammarResolver> grammarResolver_;
  AutoDelete<XERCES_CPP_NAMESPACE::XMLScanner> scanner_;
  XERCES_CPP_NAMESPACE::XMLEntityResolver* entityResolver_ = nullptr;
  /// The limits of the context of the parse under way, and the entity policy.
  ParserLimits parserLimits_;
  /// The interrupt test and the source of the parse under way; null outside one.
  InterruptCounter* interrupt_ = nullptr;
  const XERCES_CPP_NAMESPACE::InputSource* source_ = nullptr;
  bool doPSVI_ = true;
  bool validateAgainstImports_ = false;
  // Caches whose types lookups fall back on (not owned), and those handed on to derived caches.
  std::vector<const DocumentCache*> fallbacks_;
  std::vector<const DocumentCache*> runTimeTypes_;
  LocationInfo location_;
  EventHandler* handler_ = nullptr;
  bool documentStartPending_ = false;
  const XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::XMLAttr>* pendingAttrs_ = nullptr;
  XMLSize_t pendingAttrCount_ = 0;
  XERCES_CPP_NAMESPACE::PSVIElement* psviElement_ = nullptr;
  AutoDelete<XERCES_CPP_NAMESPACE::XMLStringPool> importedNamespaces_;
  // The pending element's name as the document writes it.
  XERCES_CPP_NAMESPACE::XMLBuffer elementQName_;
  XERCES_CPP_NAMESPACE::XMLBuffer schemaLocations_;
  XERCES_CPP_NAMESPACE::XMLBuffer noNamespaceLocation_;
  XERCES_CPP_NAMESPACE::MemoryManager* mm_;
};
