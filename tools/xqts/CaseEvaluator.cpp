// The evaluation of one suite case: the resolvers that map the catalog's ids, the bindings, the run.
#include "CaseEvaluator.hpp"

#include "ResultSerializer.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/context/ModuleResolver.hpp>
#include <vantor/context/URIResolver.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/harness/TestCase.hpp>
#include <vantor/items/ATDurationOrDerived.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/ResultImpl.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/schema/DocumentCache.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/utils/UTF8Str.hpp>
#include <vantor/utils/XStr.hpp>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/URLInputSource.hpp>
#include <xercesc/framework/XMLGrammarDescription.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/util/XMLUri.hpp>

#include <algorithm>
#include <exception>
#include <memory>
#include <set>
#include <utility>

// Each case is evaluated in contexts built for it alone. The resolvers are local objects over the
// case's inputs, and the engine gets them as plain pointers that it does not own. Control goes
// from evaluate to run, or on to runStylesheet for an XSLT case; both compile with the module and
// schema resolvers set, create a dynamic context, register the URI resolvers, bind variables and
// then execute and serialise. Registration has to come before any document is loaded, because
// loading goes through the context's resolvers. Exceptions become outcomes only in evaluate, so
// the steps below it let them pass.
XERCES_CPP_NAMESPACE_USE

namespace {

// A null pointer gives an empty string, so callers can use the result as a map key without testing
// first. The text is copied into the returned string before the temporary conversion object goes
// away.
std::string utf8(const XMLCh* text) {
  return text == nullptr ? std::string() : std::string(UTF8Str(text).str());
}

/// The catalog's module files by namespace, for imports without usable location hints.
class CatalogModuleResolver : public ModuleResolver {
public:
  // Only a reference to the map is kept, so the case's inputs must outlive this resolver and the
  // queries compiled with it.
  explicit CatalogModuleResolver(const std::map<std::string, std::vector<std::string>>& modules) : modules_(modules) {}

  // Offers every catalog file of the namespace, in catalog order, so a module spread over several
  // files is found whole. Returning false says that the catalog does not know the namespace.
  bool findModuleLocations(VectorOfStrings& locations, const XMLCh* uri, const StaticContext* context) override {
    const auto found = modules_.find(utf8(uri));
    if (found == modules_.end()) return false;
    // The locations are raw pointers, so each string is pooled in the context's memory manager; a
    // pointer into a temporary conversion would dangle once this method returned.
    for (const std::string& url : found->second)
      locations.push_back(context->getMemoryManager()->getPooledString(url.c_str()));
    return true;
  }

private:
  const std::map<std::string, std::vector<std::string>>& modules_;
};

/// The catalog's schema of a namespace for a schema import. Includes and
/// imports inside a schema resolve against the schema's own location.
/// The attributes of the XML namespace, as the W3C's schema for it declares them.
const char xmlNamespaceSchema[] =
    "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='http://www.w3.org/XML/1998/namespace'>"
    "<xs:attribute name='lang'><xs:simpleType><xs:union memberTypes='xs:language'><xs:simpleType>"
    "<xs:restriction base='xs:string'><xs:enumeration value=''/></xs:restriction></xs:simpleType></xs:union>"
    "</xs:simpleType></xs:attribute>"
    "<xs:attribute name='space'><xs:simpleType><xs:restriction base='xs:NCName'><xs:enumeration value='default'/>"
    "<xs:enumeration value='preserve'/></xs:restriction></xs:simpleType></xs:attribute>"
    "<xs:attribute name='base' type='xs:anyURI'/><xs:attribute name='id' type='xs:ID'/>"
    "<xs:attributeGroup name='specialAttrs'><xs:attribute ref='xml:base'/><xs:attribute ref='xml:lang'/>"
    "<xs:attribute ref='xml:space'/><xs:attribute ref='xml:id'/></xs:attributeGroup></xs:schema>";

class CatalogSchemaResolver : public XMLEntityResolver {
public:
  explicit CatalogSchemaResolver(const std::map<std::string, std::vector<std::string>>& schemas) : schemas_(schemas) {}

  // Answers in three steps: the built-in text for the XML namespace, then the first catalog file
  // for a schema grammar requested by namespace, and otherwise null, which leaves the request to
  // the parser's ordinary resolution. The parser takes over the returned input source.
  InputSource* resolveEntity(XMLResourceIdentifier* resource) override {
    // The suite's schemas import the XML namespace's schema from the web, which is out of reach here.
    const XMLResourceIdentifier::ResourceIdentifierType type = resource->getResourceIdentifierType();
    // Both request kinds are tested, since the XML namespace can be wanted by a query's schema
    // import as well as by an import inside a schema file.
    if ((type == XMLResourceIdentifier::SchemaGrammar || type == XMLResourceIdentifier::SchemaImport) &&
        XMLString::equals(resource->getNameSpace(), XMLUni::fgXMLURIName))
      return new MemBufInputSource(reinterpret_cast<const XMLByte*>(xmlNamespaceSchema), sizeof xmlNamespaceSchema - 1,
                                   u"xml.xsd");
    // Other kinds, such as an include or an import inside a schema, carry a location relative to
    // that schema; a lookup by namespace here could replace the intended file with another one.
    if (type != XMLResourceIdentifier::SchemaGrammar) return nullptr;
    const auto found = schemas_.find(utf8(resource->getNameSpace()));
    if (found == schemas_.end() || found->second.empty()) return nullptr;
    return new URLInputSource(XStr(found->second.front().c_str()).str());
  }

private:
  const std::map<std::string, std::vector<std::string>>& schemas_;
};

/// The collections of the case by URI and its default collection; documents
/// are left to the context's default resolver, so fn:doc of a member's URL
/// gives the same node.
class CatalogCollectionResolver : public URIResolver {
public:
  explicit CatalogCollectionResolver(const TestCaseInputs& inputs) : inputs_(inputs) {}

  // Declining lets addDocuments call back into the context's resolveDocument without this resolver
  // answering its own request.
  bool resolveDocument(Sequence&, const XMLCh*, DynamicContext*, const QueryPathNode*) override { return false; }

  // The URI is compared as written, without resolution against a base, so it must match the
  // catalog's key exactly. A known collection without documents still returns true, with an empty
  // result.
  bool resolveCollection(Sequence& result, const XMLCh* uri, DynamicContext* context,
                         const QueryPathNode* projection) override {
    const auto found = inputs_.collections.find(utf8(uri));
    if (found == inputs_.collections.end()) return false;
    addDocuments(result, found->second, context, projection);
    return true;
  }

  bool resolveDefaultCollection(Sequence& result, DynamicContext* context, const QueryPathNode* projection) override {
    // The flag is tested rather than the list, which keeps a default collection that has no
    // members apart from a case that has no default collection.
    if (!inputs_.hasDefaultCollection) return false;
    addDocuments(result, inputs_.defaultCollection, context, projection);
    return true;
  }

  bool putDocument(const RefCountPointer<const Node>&, const XMLCh*, DynamicContext*) override { return false; }

private:
  static void addDocuments(Sequence& result, const std::vector<std::string>& urls, DynamicContext* context,
                           const QueryPathNode* projection) {
    // Members are joined in catalog order. Each goes through the context rather than straight to a
    // loader, so documents kept from earlier states are found here too.
    for (const std::string& url : urls)
      result.joinSequence(context->resolveDocument(XStr(url.c_str()).str(), nullptr, projection));
  }

  const TestCaseInputs& inputs_;
};

/// Documents by absolute URI from the states before, each loaded whole the
/// first time through the default resolver.
class KeptDocumentResolver : public URIResolver {
public:
  explicit KeptDocumentResolver(StateDocuments* kept) : kept_(kept) {}

  bool resolveDocument(Sequence& result, const XMLCh* uri, DynamicContext* context, const QueryPathNode*) override {
    // Without a store this resolver declines every request, which is how runStylesheet and cases
    // without kept documents switch it off.
    if (kept_ == nullptr || context->getDefaultURIResolver() == nullptr) return false;
    std::u16string key(uri);
    try {
      const XMLUri base(context->getBaseURI());
      key = XMLUri(&base, uri).getUriText();
    } catch (const XMLException&) {
      // Not resolvable against the base: the URI as written is the key.
    }
    auto found = kept_->documents.find(key);
    if (found == kept_->documents.end()) {
      // The default resolver is called directly; going through the context's resolveDocument would
      // come back to this resolver. A failed or empty load returns before the insertion, so no
      // empty entry is stored and a later request tries again.
      Sequence loaded(context->getMemoryManager());
      if (!context->getDefaultURIResolver()->resolveDocument(loaded, uri, context, nullptr) || loaded.isEmpty())
        return false;
      // The map's counted pointer keeps the node referenced after the sequence, and later the
      // context that loaded it, are gone.
      found = kept_->documents.emplace(key, Node::Ptr(static_cast<const Node*>(loaded.first().get()))).first;
    }
    result.addItem(found->second);
    return true;
  }
  bool resolveCollection(Sequence&, const XMLCh*, DynamicContext*, const QueryPathNode*) override { return false; }
  bool resolveDefaultCollection(Sequence&, DynamicContext*, const QueryPathNode*) override { return false; }
  bool putDocument(const RefCountPointer<const Node>&, const XMLCh*, DynamicContext*) override { return false; }

private:
  StateDocuments* kept_;
};

/// A query whose result is bound to a variable of the case, with what keeps that result alive.
struct InputQuery {
  std::string variable;
  std::unique_ptr<XQQuery> query;
  std::unique_ptr<DynamicContext> context;
  // Declared last and so destroyed first: the value goes before the context it was computed in,
  // and that context before its query. Keep this order of members.
  Sequence value;
};

/// Whether the query text has a schema import of `namespaceURI`.
bool importsSchema(const std::string& query, const std::string& namespaceURI) {
  // Scans the text for each "import", skips white space, and continues only if "schema" follows,
  // so a module import is passed over. For import schema namespace a = "urn:a"; the word starts at
  // 0, the search resumes at 6, "schema" is found at 7, and the text from there up to the
  // semicolon is searched for the quoted URI.
  for (std::size_t at = query.find("import"); at != std::string::npos; at = query.find("import", at + 1)) {
    std::size_t next = query.find_first_not_of(" \t\r\n", at + 6);
    if (next == std::string::npos || query.compare(next, 6, "schema") != 0) continue;
    // If no semicolon follows, the length becomes a huge unsigned number and substr stops at the
    // end of the text.
    const std::string declaration = query.substr(next, query.find(';', next) - next);
    // The quotes are part of the search, so "urn:a" does not match a declaration of "urn:ab". Both
    // kinds of quote are legal in a query.
    if (declaration.find('"' + namespaceURI + '"') != std::string::npos ||
        declaration.find('\'' + namespaceURI + '\'') != std::string::npos)
      return true;
  }
  return false;
}

/// Compiles the query file at `url` with the resolvers in its static context,
/// and with the schemas of `typedNamespaces` imported unless the query imports them.
std::unique_ptr<XQQuery> compile(const std::string& url, VantorConfiguration* configuration, ModuleResolver* modules,
                                 XMLEntityResolver* schemas, Vantor::Language language,
                                 const std::set<std::string>& typedNamespaces = {}, const std::string& query = "") {
  DynamicContext* staticContext = Vantor::createContext(language, configuration);
  {
    // Until release, the guard deletes the context if one of the setters throws. It must let go
    // before parsing, since the query takes ownership there and the context would otherwise be
    // deleted twice.
    AutoDelete<DynamicContext> guard(staticContext);
    staticContext->setBaseURI(XStr(url.c_str()).str());
    staticContext->setModuleResolver(modules);
    staticContext->setXMLEntityResolver(schemas);
    // The data model of a source the catalog ties to a schema is its validated form, whatever the query
    // imports; a second import of one namespace would be an error (XQST0058).
    staticContext->getDocumentCache()->setValidateAgainstImports(true);
    for (const std::string& namespaceURI : typedNamespaces) {
      if (importsSchema(query, namespaceURI)) continue;
      // No location is given, which leaves the schema to be found by namespace through the entity
      // resolver set above.
      staticContext->addSchemaLocation(XStr(namespaceURI.c_str()).str(), nullptr, nullptr);
    }
    guard.release();
  }
  // The query owns the context from here, also when compiling fails.
  return std::unique_ptr<XQQuery>(Vantor::parseFromURI(XStr(url.c_str()).str(), staticContext));
}

// Must run before documents are loaded through the context. The two resolvers never compete: one
// answers only for collections and the other only for documents. Neither is adopted, because both
// are locals of the caller and the context must not delete them.
void prepareContext(DynamicContext* context, URIResolver* collections, URIResolver* kept) {
  // The timezone the suite's expected results were made with.
  context->setImplicitTimezone(context->getItemFactory()->createDayTimeDuration(u"-PT5H", context));
  context->registerURIResolver(collections, /*adopt=*/false);
  context->registerURIResolver(kept, /*adopt=*/false);
}

// Goes through the resolvers registered on the context and passes no projection, so the document
// is not cut down to the paths of one query. Callers that need a context item have to check for an
// empty sequence.
Sequence loadDocument(DynamicContext* context, const std::string& url) {
  return context->resolveDocument(XStr(url.c_str()).str(), nullptr, nullptr);
}

}  // namespace

CaseEvaluator::CaseEvaluator(std::map<std::string, std::vector<std::string>> schemaLocations,
                             VantorConfiguration* configuration, Vantor::Language language)
  : schemaLocations_(std::move(schemaLocations)), configuration_(configuration), language_(language) {}

// Serialisation happens inside run, so an error that is raised only while the result is being read
// is caught here as well. A query error is an Error outcome, which a case may expect; the other
// two handlers give a Failure.
TestOutcome CaseEvaluator::evaluate(const TestCase& testCase, const TestCaseInputs& inputs,
                                    StateDocuments* kept) const {
  try {
    return run(testCase, inputs, kept);
  } catch (const XQException& e) {
    return {TestOutcome::Error, utf8(e.getReason())};
  } catch (const XMLException& e) {
    return {TestOutcome::Failure, "Xerces-C exception escaped the engine: " + utf8(e.getMessage())};
  } catch (const std::exception& e) {
    return {TestOutcome::Failure, std::string("C++ exception escaped the engine: ") + e.what()};
  }
}

// Matches each document's schema URL against the catalog's file lists and collects the namespaces
// that list it. If a document is tied to s/a.xsd and urn:a lists s/a.xsd, the result holds urn:a.
// The set removes duplicates when several documents share a schema, so compile adds each namespace
// once.
std::set<std::string> CaseEvaluator::typedNamespaces(const TestCaseInputs& inputs) const {
  std::set<std::string> namespaces;
  for (const auto& document : inputs.documentSchemas)
    for (const auto& [namespaceURI, urls] : schemaLocations_)
      if (!namespaceURI.empty() && std::find(urls.begin(), urls.end(), document.second) != urls.end())
        namespaces.insert(namespaceURI);
  return namespaces;
}

TestOutcome CaseEvaluator::runStylesheet(const TestCase& testCase, const TestCaseInputs& inputs) const {
  CatalogModuleResolver modules(inputs.modules);
  CatalogSchemaResolver schemas(schemaLocations_);
  CatalogCollectionResolver collections(inputs);
  const std::unique_ptr<XQQuery> stylesheet =
      compile(testCase.queryURL, configuration_, &modules, &schemas, static_cast<Vantor::Language>(Vantor::LANG_XSLT));
  const std::unique_ptr<DynamicContext> context(stylesheet->createDynamicContext());
  // prepareContext expects two resolvers; this one has no store and declines everything, so a
  // stylesheet reads its documents afresh.
  KeptDocumentResolver noKeptDocuments(nullptr);
  prepareContext(context.get(), &collections, &noKeptDocuments);
  for (const auto& [name, value] : testCase.params) {
    const Item::Ptr untyped = context->getItemFactory()->createUntypedAtomic(XStr(value.c_str()).str(), context.get());
    context->setExternalVariable(nullptr, XStr(name.c_str()).str(), Result(untyped));
  }
  if (!inputs.contextItem.empty()) {
    const Sequence source = loadDocument(context.get(), inputs.contextItem);
    if (source.isEmpty()) return {TestOutcome::Failure, "No resolver loaded the source document " + inputs.contextItem};
    // Item, position and size are set together, as the focus consists of all three; a single
    // source document is item 1 of 1.
    context->setContextItem(source.first());
    context->setContextPosition(1);
    context->setContextSize(1);
  }
  if (testCase.templateName.empty())
    return {TestOutcome::Result, serializeResult(stylesheet->execute(context.get()), context.get())};
  // The converted name is held in a local so that its pointer stays valid while the template runs
  // and the result is serialised.
  const XStr name(testCase.templateName.c_str());
  return {TestOutcome::Result, serializeResult(stylesheet->execute(name.str(), context.get()), context.get())};
}

TestOutcome CaseEvaluator::run(const TestCase& testCase, const TestCaseInputs& inputs, StateDocuments* kept) const {
  if (testCase.xslt) return runStylesheet(testCase, inputs);
  const Vantor::Language language = language_;
  // The resolvers are declared before the queries and contexts that point to them, so they are
  // destroyed after them.
  CatalogModuleResolver modules(inputs.modules);
  CatalogSchemaResolver schemas(schemaLocations_);
  CatalogCollectionResolver collections(inputs);
  KeptDocumentResolver keptDocuments(kept);

  // Declared first: the main query's context holds their values.
  std::vector<InputQuery> inputQueries;
  for (const auto& [variable, url] : inputs.queryVariables) {
    InputQuery& input = inputQueries.emplace_back();
    input.variable = variable;
    input.query = compile(url, configuration_, &modules, &schemas, language);
    input.context.reset(input.query->createDynamicContext());
    prepareContext(input.context.get(), &collections, &keptDocuments);
    // The result is turned into a sequence at once, which gives the main query a finished value to
    // bind instead of an evaluation still in progress.
    input.value = input.query->execute(input.context.get())->toSequence(input.context.get());
  }

  // Only the main query gets the schemas of the case's documents imported; the input queries above
  // are compiled with just the imports they declare themselves.
  const std::unique_ptr<XQQuery> query =
      compile(testCase.queryURL, configuration_, &modules, &schemas, language, typedNamespaces(inputs), testCase.query);
  const std::unique_ptr<DynamicContext> context(query->createDynamicContext());
  prepareContext(context.get(), &collections, &keptDocuments);
  for (const InputQuery& input : inputQueries)
    context->setExternalVariable(nullptr, XStr(input.variable.c_str()).str(), Result(input.value));
  // Loaded through the main query's own context, after its resolvers were registered, so a kept
  // document is bound as the earlier states left it.
  for (const auto& [variable, url] : inputs.documentVariables)
    context->setExternalVariable(nullptr, XStr(variable.c_str()).str(), Result(loadDocument(context.get(), url)));
  // These variables receive the URI itself as a string; the query decides whether to open it.
  for (const auto& [variable, uri] : inputs.uriVariables) {
    const Item::Ptr value = context->getItemFactory()->createString(XStr(uri.c_str()).str(), context.get());
    context->setExternalVariable(nullptr, XStr(variable.c_str()).str(), Result(value));
  }

  if (inputs.contextItem.empty())
    return {TestOutcome::Result, serializeResult(query->execute(context.get()), context.get())};
  const Sequence contextItem = loadDocument(context.get(), inputs.contextItem);
  // Checked before first() is used, so a missing document is reported with its URL instead of
  // running the query without a context item.
  if (contextItem.isEmpty()) return {TestOutcome::Failure, "No resolver loaded the context item " + inputs.contextItem};
  context->setContextPosition(1);
  context->setContextSize(1);
  return {TestOutcome::Result, serializeResult(query->execute(contextItem.first(), context.get()), context.get())};
}
