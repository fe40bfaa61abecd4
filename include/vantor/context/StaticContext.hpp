// The compile-time context of a query: language, namespaces, collations,
// functions, templates, modes, resolvers, variable types and memory.
#pragma once

#include <vantor/context/DocumentCacheEnums.hpp>
#include <vantor/context/VantorEnums.hpp>
#include <vantor/memory/ReferenceCounted.hpp>
#include <vantor/memory/VantorAllocator.hpp>

#include <xercesc/util/XMemory.hpp>
#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMXPathNSResolver;
class MemoryManager;
class XMLEntityResolver;
XERCES_CPP_NAMESPACE_END

class ASTNode;
class Collation;
class DocumentCache;
class DynamicContext;
class ExternalFunction;
class ExternalFunctionResolver;
class FuncFactory;
class Item;
class ItemFactory;
class LocationInfo;
class MessageListener;
class ModuleResolver;
class StaticType;
class VantorConfiguration;
class VariableStore;
class VariableTypeStore;
class XPath2MemoryManager;
class XQQuery;
class XQUserFunction;

/// A list of strings (module or schema locations) in an arena.
typedef std::vector<const XMLCh*, VantorAllocator<const XMLCh*>> VectorOfStrings;
/// The templates of a context, in registration order.
typedef std::vector<XQUserFunction*, VantorAllocator<XQUserFunction*>> UserFunctions;

/// The static context. Objects it creates for a caller come from its current
/// memory manager (`getMemoryManager`). Strings passed in are not owned
/// unless an operation says it pools them. Implemented by `XQContextImpl`;
/// a per-execution dynamic context proxies it and refuses some operations.
class StaticContext : public XERCES_CPP_NAMESPACE::XMemory {
public:
  enum ConstructionMode { CONSTRUCT_PRESERVE = 0, CONSTRUCT_STRIP = 1 };
  enum NodeSetOrdering { NODES_ORDERED = 0, NODES_UNORDERED = 1 };
  /// Where an empty order-by key sorts.
  enum FLWOROrderingMode { EMPTY_SORTS_GREATEST = 0, EMPTY_SORTS_LEAST = 1 };
  enum FTCaseOption { FT_CASE_INSENSITIVE = 1, FT_CASE_SENSITIVE = 2, FT_UPPERCASE = 3, FT_LOWERCASE = 4 };

  virtual ~StaticContext();

  /// A new static context for a library module, owned by the caller.
  virtual StaticContext* createModuleContext(XERCES_CPP_NAMESPACE::MemoryManager* mm) const = 0;
  /// A new dynamic context over this one, populated by the configuration and owned by the caller.
  virtual DynamicContext* createDynamicContext(XERCES_CPP_NAMESPACE::MemoryManager* mm) const = 0;
  /// A context to evaluate an expression inside a stopped debugger frame; owned by the caller.
  virtual DynamicContext* createDebugQueryContext(const RefCountPointer<const Item>& contextItem,
                                                  std::size_t contextPosition, std::size_t contextSize,
                                                  const VariableStore* variables,
                                                  const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* nsResolver,
                                                  const XMLCh* defaultElementNS,
                                                  XERCES_CPP_NAMESPACE::MemoryManager* mm) const = 0;

  virtual VantorConfiguration* getConfiguration() const = 0;
  virtual VantorEnums::Language getLanguage() const = 0;

  virtual ItemFactory* getItemFactory() const = 0;
  /// Replaces the factory; the replaced one is not deleted.
  virtual void setItemFactory(ItemFactory* factory) = 0;

  /// The static type of the context item during static typing; no flags
  /// means that no context item can exist.
  virtual const StaticType& getContextItemType() const = 0;
  virtual void setContextItemType(const StaticType& type) = 0;

  virtual bool getXPath1CompatibilityMode() const = 0;
  virtual void setXPath1CompatibilityMode(bool newMode) = 0;

  /// The namespace resolver in force; not owned.
  virtual const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* getNSResolver() const = 0;
  /// Null for a null or empty prefix; an unbound prefix raises
  /// `NamespaceLookupException` (XPST0081) at `location`.
  virtual const XMLCh* getUriBoundToPrefix(const XMLCh* prefix, const LocationInfo* location) const = 0;
  /// A prefix bound to `uri`, or null.
  virtual const XMLCh* getPrefixBoundToUri(const XMLCh* uri) const = 0;
  /// Replaces the resolver in force (not the prolog's); not owned.
  virtual void setNSResolver(const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* resolver) = 0;
  /// Binds a prolog namespace; a forbidden binding raises XQST0070 and binds nothing.
  virtual void setNamespaceBinding(const XMLCh* prefix, const XMLCh* uri) = 0;

  virtual const XMLCh* getDefaultElementAndTypeNS() const = 0;
  virtual void setDefaultElementAndTypeNS(const XMLCh* newNS) = 0;
  virtual const XMLCh* getDefaultFuncNS() const = 0;
  virtual void setDefaultFuncNS(const XMLCh* newNS) = 0;

  virtual DocumentCache* getDocumentCache() const = 0;
  /// Replaces the cache; the replaced one is not deleted.
  virtual void setDocumentCache(DocumentCache* docCache) = 0;
  /// Whether type (uri, typeName) is (uriToCheck, typeNameToCheck) or derives from it.
  virtual bool isTypeOrDerivedFromType(const XMLCh* uri, const XMLCh* typeName, const XMLCh* uriToCheck,
                                       const XMLCh* typeNameToCheck) const = 0;
  virtual void setXMLEntityResolver(XERCES_CPP_NAMESPACE::XMLEntityResolver* handler) = 0;
  virtual XERCES_CPP_NAMESPACE::XMLEntityResolver* getXMLEntityResolver() const = 0;

  virtual void setModuleResolver(ModuleResolver* resolver) = 0;
  virtual ModuleResolver* getModuleResolver() const = 0;
  /// The locations of a module namespace; a new list in the current memory manager.
  virtual VectorOfStrings* resolveModuleURI(const XMLCh* uri) const = 0;
  virtual void addSchemaLocation(const XMLCh* uri, VectorOfStrings* locations, const LocationInfo* location) = 0;

  /// The compile-time variable store (not a const operation).
  virtual VariableTypeStore* getVariableTypeStore() = 0;

  /// Registers a template; a second named template of one expanded name raises XTSE0660.
  virtual void addTemplate(XQUserFunction* tp) = 0;
  /// The named template, or null.
  virtual const XQUserFunction* lookUpNamedTemplate(const XMLCh* uri, const XMLCh* name) const = 0;
  /// Every template added, in order of addition.
  virtual const UserFunctions& getTemplateRules() const = 0;

  /// An overlapping arity under the same name raises XQST0034.
  virtual void addCustomFunction(FuncFactory* func) = 0;
  virtual void removeCustomFunction(FuncFactory* func) = 0;
  /// A call node for the function (or a constructor-function cast), carrying
  /// `location`; null when nothing applies.
  virtual ASTNode* lookUpFunction(const XMLCh* uri, const XMLCh* name,
                                  const std::vector<ASTNode*, VantorAllocator<ASTNode*>>& args,
                                  const LocationInfo* location) const = 0;

  virtual void setExternalFunctionResolver(ExternalFunctionResolver* resolver) = 0;
  virtual ExternalFunctionResolver* getExternalFunctionResolver() const = 0;
  virtual void addExternalFunction(const ExternalFunction* func) = 0;
  /// The external function, or null.
  virtual const ExternalFunction* lookUpExternalFunction(const XMLCh* uri, const XMLCh* name,
                                                         std::size_t numArgs) const = 0;

  /// Never null: an unknown collation raises `ContextException` (FOCH0002) at `location`.
  virtual Collation* getCollation(const XMLCh* uri, const LocationInfo* location) const = 0;
  /// Adds a collation; the context does not own it.
  virtual void addCollation(Collation* collation) = 0;
  virtual Collation* getDefaultCollation(const LocationInfo* location) const = 0;
  /// Stored unchecked; an unknown URI is reported by `getDefaultCollation`.
  virtual void setDefaultCollation(const XMLCh* uri) = 0;

  /// Null when there is none.
  virtual const XMLCh* getBaseURI() const = 0;
  virtual void setBaseURI(const XMLCh* newURI) = 0;

  virtual NodeSetOrdering getNodeSetOrdering() const = 0;
  virtual void setNodeSetOrdering(NodeSetOrdering newOrder) = 0;
  virtual ConstructionMode getConstructionMode() const = 0;
  virtual void setConstructionMode(ConstructionMode newMode) = 0;
  virtual void setPreserveBoundarySpace(bool value) = 0;
  virtual bool getPreserveBoundarySpace() const = 0;
  virtual FLWOROrderingMode getDefaultFLWOROrderingMode() const = 0;
  virtual void setDefaultFLWOROrderingMode(FLWOROrderingMode newMode) = 0;
  virtual void setInheritNamespaces(bool value) = 0;
  virtual bool getInheritNamespaces() const = 0;
  virtual void setPreserveNamespaces(bool value) = 0;
  virtual bool getPreserveNamespaces() const = 0;
  virtual void setRevalidationMode(DocumentCacheEnums::ValidationMode mode) = 0;
  virtual DocumentCacheEnums::ValidationMode getRevalidationMode() const = 0;

  /// Not owned; null when none is set.
  virtual void setMessageListener(MessageListener* listener) = 0;
  virtual MessageListener* getMessageListener() const = 0;

  /// The query being compiled with this context; not owned.
  virtual void setModule(XQQuery* module) = 0;
  virtual XQQuery* getModule() const = 0;

  virtual bool getProjection() const = 0;
  virtual void setProjection(bool enabled) = 0;
  virtual bool getDoLintWarnings() const = 0;
  virtual void setDoLintWarnings(bool enabled) = 0;
  /// While set, a type check that static typing finds can never pass is
  /// left to evaluation instead of failing the compilation: typing after
  /// rewrites can see such checks in branches that never run.
  virtual bool getDeferTypeMismatches() const = 0;
  virtual void setDeferTypeMismatches(bool enabled) = 0;

  /// A fresh pooled name "#" prefix (or "tmp") and a counter; cannot clash with query names.
  virtual const XMLCh* allocateTempVarName(const XMLCh* prefix) = 0;

  /// The arena that compile-time objects (and results made for callers) come from.
  virtual XPath2MemoryManager* getMemoryManager() const = 0;
  virtual void setMemoryManager(XPath2MemoryManager* memMgr) = 0;

  virtual void setFTCase(FTCaseOption option) = 0;
  virtual FTCaseOption getFTCase() const = 0;
};
