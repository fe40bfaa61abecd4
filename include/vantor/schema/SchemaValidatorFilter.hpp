// Validates an event stream against the document cache's schema grammars and
// passes it on with the type annotations validation gives.
#pragma once

#include <vantor/events/EventFilter.hpp>
#include <vantor/memory/AutoDelete.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/framework/XMLDocumentHandler.hpp>
#include <xercesc/framework/XMLErrorReporter.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/util/RefHash3KeysIdPool.hpp>
#include <xercesc/util/XercesDefs.hpp>

#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class ComplexTypeInfo;
class GrammarResolver;
class IdentityConstraintHandler;
class MemoryManager;
class SchemaAttDef;
class SchemaElementDecl;
class SchemaGrammar;
class SchemaValidator;
XERCES_CPP_NAMESPACE_END

class LocationInfo;

/// A Xerces-C scanner that reads events instead of text: it feeds its schema
/// validator from the events it receives and forwards them to `next` with
/// the types found (elements on their end, attributes on their event;
/// declared defaults are sent after the given attributes). Strict
/// validation raises the first validity error. Lax validation raises an
/// error only where it makes the root invalid (XQuery's validate lax): one
/// in an element that was assessed against a declaration or an xsi:type
/// and whose ancestors all were; an undeclared root and what lies below an
/// element that was not assessed are let through, the invalid parts
/// untyped. A value its declaration's datatype refuses still raises.
/// Errors are `DynamicErrorException`s (XQDY0027) at the location given;
/// an element end with no element open is an internal error. One filter
/// serves one validation on one thread. Neither `next` nor the grammar
/// resolver (a document cache's) is owned; both must outlive the filter.
class SchemaValidatorFilter : public EventFilter,
                              public XERCES_CPP_NAMESPACE::XMLScanner,
                              public XERCES_CPP_NAMESPACE::XMLDocumentHandler,
                              public XERCES_CPP_NAMESPACE::XMLErrorReporter {
public:
  /// `location` (may be null) is not owned and is given to every error raised.
  SchemaValidatorFilter(bool strict, EventHandler* next, XERCES_CPP_NAMESPACE::GrammarResolver* grammarResolver,
                        XERCES_CPP_NAMESPACE::MemoryManager* mm, const LocationInfo* location);
  ~SchemaValidatorFilter() override;
  SchemaValidatorFilter(const SchemaValidatorFilter&) = delete;
  SchemaValidatorFilter& operator=(const SchemaValidatorFilter&) = delete;

  // The event stream.
  void startDocumentEvent(const XMLCh* documentURI, const XMLCh* encoding) override;
  void endDocumentEvent() override;
  void startElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname) override;
  /// The incoming type is ignored; the filter sends its own.
  void endElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* typeURI,
                       const XMLCh* typeName) override;
  void piEvent(const XMLCh* target, const XMLCh* value) override;
  void textEvent(const XMLCh* value) override;
  void textEvent(const XMLCh* chars, unsigned int length) override;
  void commentEvent(const XMLCh* value) override;
  /// Held back until the element's start is processed; the incoming type is
  /// ignored. An attribute outside any element passes as xs:untypedAtomic;
  /// one after the element's content has begun is an internal error.
  void attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* value,
                      const XMLCh* typeURI, const XMLCh* typeName) override;
  void namespaceEvent(const XMLCh* prefix, const XMLCh* uri) override;

  // The scanner's reading entry points: the filter reads nothing.
  const XMLCh* getName() const override;
  XERCES_CPP_NAMESPACE::NameIdPool<XERCES_CPP_NAMESPACE::DTDEntityDecl>* getEntityDeclPool() override;
  const XERCES_CPP_NAMESPACE::NameIdPool<XERCES_CPP_NAMESPACE::DTDEntityDecl>* getEntityDeclPool() const override;
  using XERCES_CPP_NAMESPACE::XMLScanner::scanDocument;
  void scanDocument(const XERCES_CPP_NAMESPACE::InputSource& src) override;
  bool scanNext(XERCES_CPP_NAMESPACE::XMLPScanToken& toFill) override;
  using XERCES_CPP_NAMESPACE::XMLScanner::loadGrammar;
  XERCES_CPP_NAMESPACE::Grammar* loadGrammar(const XERCES_CPP_NAMESPACE::InputSource& src, short grammarType,
                                             bool toCache) override;

  // Document callbacks: only character data the validator sends goes on.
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

  /// Marks the current element as invalid; raises XQDY0027 unless the filter
  /// is lax and the report is a non-fatal one of the validity domain.
  void error(unsigned int errCode, const XMLCh* errDomain, ErrTypes type, const XMLCh* errorText, const XMLCh* systemId,
             const XMLCh* publicId, XMLFileLoc lineNum, XMLFileLoc colNum) override;
  void resetErrors() override;

protected:
  void scanCDSection() override;
  void scanCharData(XERCES_CPP_NAMESPACE::XMLBuffer& toToUse) override;
  EntityExpRes scanEntityRef(bool inAttVal, XMLCh& firstCh, XMLCh& secondCh, bool& escaped) override;
  void scanDocTypeDecl() override;
  void scanReset(const XERCES_CPP_NAMESPACE::InputSource& src) override;
  void sendCharData(XERCES_CPP_NAMESPACE::XMLBuffer& toSend) override;

private:
  // What the element stack does not keep per level in Xerces-C 3.2: the
  // element's error flag, whether it is nilled, and its content-model
  // position (state and loop). For lax validation: whether the element is
  // assessed (validated against a declaration or an xsi:type, so its own
  // invalidity makes its parent invalid) and the first error reported
  // against the element itself, empty when none.
  struct LevelState {
    bool error = false;
    bool nilled = false;
    bool assessed = true;
    unsigned int state = 0;
    unsigned int loop = 0;
    std::u16string invalid;
  };
  // How an attribute wildcard admits an attribute.
  enum class WildcardMatch { None, Strict, Lax, Skip };

  void reset();
  void processStartElement();
  bool laxElementValidation(unsigned int uriId);
  bool matchLeaves(unsigned int uriId, XERCES_CPP_NAMESPACE::ComplexTypeInfo* parentType, LevelState& parentState);
  XERCES_CPP_NAMESPACE::SchemaElementDecl* createElementDecl(unsigned int uriId, bool lax);
  XERCES_CPP_NAMESPACE::SchemaElementDecl* findElementDecl(unsigned int uriId, unsigned int scope);
  XERCES_CPP_NAMESPACE::SchemaElementDecl* findQualificationMismatch(unsigned int uriId, unsigned int scope,
                                                                     const XMLCh* grammarUri);
  void switchToTypeGrammar(const XERCES_CPP_NAMESPACE::ComplexTypeInfo* type, bool lax);
  bool switchGrammar(const XMLCh* uri);
  unsigned int grammarUriId() const;

  XMLSize_t processAttrs(XERCES_CPP_NAMESPACE::SchemaElementDecl* decl);
  void processAttr(const XERCES_CPP_NAMESPACE::XMLAttr& attr, XERCES_CPP_NAMESPACE::SchemaElementDecl* decl,
                   XERCES_CPP_NAMESPACE::ComplexTypeInfo* type, bool simpleType);
  bool processXsiAttr(const XERCES_CPP_NAMESPACE::XMLAttr& attr);
  const XERCES_CPP_NAMESPACE::SchemaAttDef* findAttDef(const XERCES_CPP_NAMESPACE::XMLAttr& attr,
                                                       XERCES_CPP_NAMESPACE::SchemaElementDecl* decl,
                                                       XERCES_CPP_NAMESPACE::ComplexTypeInfo* type, bool simpleType,
                                                       WildcardMatch& match);
  WildcardMatch anyAttributeValidation(const XERCES_CPP_NAMESPACE::SchemaAttDef* wildcard, unsigned int uriId) const;
  XMLSize_t processMissingAttrs(XERCES_CPP_NAMESPACE::SchemaElementDecl* decl,
                                XERCES_CPP_NAMESPACE::ComplexTypeInfo* type);
  void sendDefaultAttr(const XERCES_CPP_NAMESPACE::SchemaAttDef& def, XERCES_CPP_NAMESPACE::SchemaElementDecl* decl,
                       XMLSize_t index);
  void validateAttrValue(const XERCES_CPP_NAMESPACE::SchemaAttDef& def, const XMLCh* value,
                         XERCES_CPP_NAMESPACE::SchemaElementDecl* decl, const XMLCh*& typeURI, const XMLCh*& typeName);
  void sendUntyped(const XERCES_CPP_NAMESPACE::XMLAttr& attr);
  void sendAttribute(const XERCES_CPP_NAMESPACE::XMLAttr& attr, const XMLCh* value, const XMLCh* typeURI,
                     const XMLCh* typeName);

  void validateText(const XMLCh* text, unsigned int length);
  void checkContent(const XERCES_CPP_NAMESPACE::ElemStack::StackElem& top);
  void raiseIfRootInvalid() const;

  const LocationInfo* location_;
  AutoDelete<XERCES_CPP_NAMESPACE::SchemaValidator> schemaValidator_;
  AutoDelete<XERCES_CPP_NAMESPACE::SchemaGrammar> emptyGrammar_;
  XERCES_CPP_NAMESPACE::XMLBuffer contentBuffer_;
  AutoDelete<XERCES_CPP_NAMESPACE::IdentityConstraintHandler> identityConstraints_;
  AutoDelete<XERCES_CPP_NAMESPACE::RefHash3KeysIdPool<XERCES_CPP_NAMESPACE::SchemaElementDecl>> undeclared_;
  bool strict_;
  bool errorSeen_ = false;
  const XERCES_CPP_NAMESPACE::ElemStack::StackElem* parentEntry_ = nullptr;
  int level_ = 0;
  XERCES_CPP_NAMESPACE::XMLBuffer prefix_;
  XERCES_CPP_NAMESPACE::XMLBuffer uri_;
  XERCES_CPP_NAMESPACE::XMLBuffer localname_;
  bool startPending_ = false;
  const XMLCh* xsiType_ = nullptr;
  XMLSize_t attrCount_ = 0;

  std::vector<LevelState> levels_;
  // Lax: whether the last top-level element was assessed, for the errors of
  // the document-wide ID reference check.
  bool rootAssessed_ = false;
  // The declarations of the attributes the pending element was given.
  std::vector<const XERCES_CPP_NAMESPACE::XMLAttDef*> givenAttDefs_;
  XERCES_CPP_NAMESPACE::XMLBuffer textBuffer_;
};
