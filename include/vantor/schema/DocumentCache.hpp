// The parsing and schema service: documents in as event streams, schemas
// imported, type and declaration questions answered.
#pragma once

#include <vantor/context/DocumentCacheEnums.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/items/Node.hpp>

#include <xercesc/util/XMemory.hpp>
#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class ComplexTypeInfo;
class DatatypeValidator;
class GrammarResolver;
class InputSource;
class MemoryManager;
class SchemaAttDef;
class SchemaElementDecl;
class XMLEntityResolver;
XERCES_CPP_NAMESPACE_END

class DynamicContext;
class EventHandler;
class LocationInfo;
class QueryPathNode;

/// Every static context holds one; every dynamic context holds a derived one
/// that shares its grammars. Parse errors raise `XMLParseException`, schema
/// import failures `StaticErrorException`; lookups of unknown names answer
/// false or null. `projection` is a document-projection tree or null.
class DocumentCache : public DocumentCacheEnums, public XERCES_CPP_NAMESPACE::XMemory {
public:
  /// "untyped", the local name of xs:untyped; compared by address.
  static const XMLCh g_szUntyped[];

  virtual ~DocumentCache();

  /// Resolves `uri` against the context's base URI (asking the entity resolver first) and parses it.
  virtual Node::Ptr loadDocument(const XMLCh* uri, DynamicContext* context, const QueryPathNode* projection) = 0;
  /// The document node of `source`, built by the context's sequence builder.
  virtual Node::Ptr parseDocument(XERCES_CPP_NAMESPACE::InputSource& source, DynamicContext* context,
                                  const QueryPathNode* projection) = 0;
  /// Sends the document's events to `handler`, without the final `endEvent`.
  virtual void parseDocument(XERCES_CPP_NAMESPACE::InputSource& source, EventHandler* handler,
                             DynamicContext* context) = 0;

  /// Not owned; null for none.
  virtual void setXMLEntityResolver(XERCES_CPP_NAMESPACE::XMLEntityResolver* handler) = 0;
  virtual XERCES_CPP_NAMESPACE::XMLEntityResolver* getXMLEntityResolver() const = 0;
  /// Whether documents are parsed with schema processing; read at the next parse.
  virtual bool getDoPSVI() const = 0;
  virtual void setDoPSVI(bool value) = 0;
  /// Whether documents are also validated against the imported schemas; off
  /// by default, read at the next parse. A document that names its schema
  /// itself is validated against that one either way.
  virtual bool getValidateAgainstImports() const = 0;
  virtual void setValidateAgainstImports(bool value) = 0;
  /// Makes the types of `other` known to the caches derived from this one,
  /// though not to this one's own lookups: the values an imported module's
  /// functions return carry its types, while the importing module's static
  /// checks see only its own imports. `other` is not owned and must outlive
  /// this cache and those derived from it.
  virtual void addRunTimeTypes(const DocumentCache* other) = 0;

  /// Whether type (uri, typeName) is (uriToCheck, typeNameToCheck) or derives from it.
  virtual bool isTypeOrDerivedFromType(const XMLCh* uri, const XMLCh* typeName, const XMLCh* uriToCheck,
                                       const XMLCh* typeNameToCheck) const = 0;
  virtual bool isTypeDefined(const XMLCh* uri, const XMLCh* typeName) const = 0;
  /// Imports the schema of `uri` from the first location that loads (none:
  /// ask the entity resolver); raises XQST0058 or XQST0059 at `location`.
  virtual void addSchemaLocation(const XMLCh* uri, VectorOfStrings* locations, StaticContext* context,
                                 const LocationInfo* location) = 0;
  /// The number Xerces-C's grammars use for `uri` (looked up, not added).
  virtual unsigned int getSchemaUriId(const XMLCh* uri) const = 0;
  virtual const XMLCh* getSchemaUri(unsigned int id) const = 0;
  virtual XERCES_CPP_NAMESPACE::GrammarResolver* getGrammarResolver() const = 0;
  virtual XERCES_CPP_NAMESPACE::DatatypeValidator* getDatatypeValidator(const XMLCh* uri,
                                                                        const XMLCh* typeName) const = 0;
  virtual XERCES_CPP_NAMESPACE::ComplexTypeInfo* getComplexTypeInfo(const XMLCh* uri, const XMLCh* typeName) const = 0;
  virtual XERCES_CPP_NAMESPACE::SchemaElementDecl* getElementDecl(const XMLCh* elementUri,
                                                                  const XMLCh* elementName) const = 0;
  virtual XERCES_CPP_NAMESPACE::SchemaAttDef* getAttributeDecl(const XMLCh* attributeUri,
                                                               const XMLCh* attributeName) const = 0;

  /// A new cache in `mm` sharing this one's grammars, owned by the caller;
  /// this cache's grammar pool is only read from then on. The new cache also
  /// knows the types this one knows, those of its documents' own schemas
  /// included, and the run-time types added to this one; this cache must
  /// outlive it.
  virtual DocumentCache* createDerivedCache(XERCES_CPP_NAMESPACE::MemoryManager* mm) = 0;
};
