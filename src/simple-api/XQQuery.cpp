// The compiled query: construction and ownership, the pull and push
// executions with their prolog, module import, and the static phases over
// the declarations, the imported modules and the body.
#include <vantor/simple-api/XQQuery.hpp>

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/TemplateTypingCache.hpp>
#include <vantor/ast/XQGlobalVariable.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/context/MessageListener.hpp>
#include <vantor/context/VariableTypeStore.hpp>
#include <vantor/events/EventGenerator.hpp>
#include <vantor/events/EventHandler.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/functions/DelayedFuncFactory.hpp>
#include <vantor/functions/DelayedModule.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/functions/VantorFunction.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/optimizer/ASTToXML.hpp>
#include <vantor/optimizer/StaticTyper.hpp>
#include <vantor/optimizer/TypingGuards.hpp>
#include <vantor/schema/DocumentCache.hpp>
#include <vantor/simple-api/ModuleCache.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/VantorConfiguration.hpp>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/URLInputSource.hpp>
#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/Janitor.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLURL.hpp>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

// Carries a query from its imports through name resolution and typing to execution. Parsing fills
// the functions, variables and body; `staticResolution` publishes the imported declarations in the
// static context before resolving its own, and `staticTyping` then works on the resolved tree. A
// main query creates the module cache and its imported modules share it, so the cache's owner is
// the one that leads the phases and the prolog over the other modules. Modules enter the cache's
// typed list as their typing finishes, and later typing passes and `executeProlog` follow that
// order.
XERCES_CPP_NAMESPACE_USE

namespace {

const XMLCh templateParameterName[] = u"name";

const XMLCh importModuleOperation[] = u"XQQuery::ImportModule";
const XMLCh resolutionOperation[] = u"XQQuery::staticResolution";

bool sameText(const XMLCh* a, const XMLCh* b) {
  // XMLString::equals counts null and "" as equal.
  return XMLString::equals(a, b);
}

/// Raises the import error `before` + `text` + `after` at the import.
[[noreturn]] void raiseImport(const XMLCh* before, const XMLCh* text, const XMLCh* after, const LocationInfo* at) {
  XMLBuffer reason(127);
  reason.set(before);
  // The namespace or file may be null; the message then simply has nothing in that place.
  if (text != nullptr) reason.append(text);
  reason.append(after);
  VANTOR_RAISE(StaticErrorException, importModuleOperation, reason.getRawBuffer(), at);
}

/// Two global variables of one expanded name: the listener hears of the
/// first, the error names the second.
[[noreturn]] void duplicateVariableError(const XQGlobalVariable* first, const XQGlobalVariable* second,
                                         MessageListener* listener) {
  if (listener != nullptr) listener->warning(u"In the context of this variable declaration", first);
  XMLBuffer reason(127);
  reason.set(u"A variable with name {");
  if (second->getVariableURI() != nullptr) reason.append(second->getVariableURI());
  // The braces are written even without a namespace, so a variable n in no namespace reads {}n.
  reason.append(u'}');
  reason.append(second->getVariableLocalName());
  reason.append(u" conflicts with an existing global variable [err:XQST0049]");
  VANTOR_RAISE(StaticErrorException, resolutionOperation, reason.getRawBuffer(), second);
}

/// Installs a typing pass's template cache in its module for the pass.
class CacheInstall {
public:
  // The old pointer is saved before the slot is overwritten, so nested passes unwind to the outer
  // cache. The destructor also runs when typing throws; without it the slot would keep pointing at
  // a cache on a stack frame that is gone.
  CacheInstall(TemplateTypingCache*& slot, TemplateTypingCache* cache) : slot_(slot), saved_(slot) { slot_ = cache; }
  ~CacheInstall() { slot_ = saved_; }
  CacheInstall(const CacheInstall&) = delete;
  CacheInstall& operator=(const CacheInstall&) = delete;

private:
  TemplateTypingCache*& slot_;
  TemplateTypingCache* saved_;
};

// The arity must equal the function's minimum argument count: a function with a minimum of 2 is
// found for 2 arguments, not for 3. Templates and functions without a name are never matched.
bool declares(const XQUserFunction* function, const XMLCh* uri, const XMLCh* name, std::size_t numArgs) {
  return !function->isTemplate() && function->getName() != nullptr && sameText(function->getURI(), uri) &&
         sameText(function->getName(), name) && function->getMinArgs() == numArgs;
}

bool declares(const XQGlobalVariable* variable, const XMLCh* uri, const XMLCh* name) {
  return sameText(variable->getVariableURI(), uri) && sameText(variable->getVariableLocalName(), name);
}

// The start template reaches the query as an external variable, so it has to be bound before
// `execute` starts on the prolog.
void bindTemplateName(const XMLCh* templateName, DynamicContext* context) {
  const Item::Ptr name = context->getItemFactory()->createUntypedAtomic(templateName, context);
  context->setExternalVariable(VantorFunction::XMLChFunctionURI, templateParameterName, Result(name));
}

}  // namespace

// A null `moduleCache` marks the query that creates and owns the cache; `parseModule` passes the
// existing one, which makes the new query a sharer. `context` must not be null, as its language is
// read at once, and it is pointed back at this query.
XQQuery::XQQuery(DynamicContext* context, bool contextOwned, ModuleCache* moduleCache, MemoryManager* mm)
  : memMgr_(mm),
    context_(context),
    contextOwned_(contextOwned),
    moduleCache_(moduleCache),
    cacheOwned_(moduleCache == nullptr),
    version3_((context->getLanguage() & VantorEnums::LANG_LEVEL_3) != 0) {
  if (cacheOwned_) moduleCache_ = new (mm) ModuleCache(mm);
  context_->setModule(this);
}

XQQuery::~XQQuery() {
  // Deleting the cache deletes the imported modules it owns, each with its own context. Those
  // modules have `cacheOwned_` false, so they do not delete the cache a second time. This query's
  // context goes last.
  if (cacheOwned_) delete moduleCache_;
  if (contextOwned_) delete context_;
}

DynamicContext* XQQuery::createDynamicContext(MemoryManager* mm) const {
  return context_->createDynamicContext(mm);
}

void XQQuery::setQueryText(const XMLCh* text) {
  queryText_ = context_->getMemoryManager()->getPooledString(text);
}

void XQQuery::setFile(const XMLCh* file) {
  file_ = context_->getMemoryManager()->getPooledString(file);
}

template <class Body>
void XQQuery::withQueryPosition(Body push) const {
  try {
    push();
  } catch (XQException& e) {
    if (e.getQueryLine() != 0) throw;
    e.setXQueryPosition(file_, 1, 1);
    // The plain base on purpose: callers see where the query went wrong, not which kind.
    throw XQException(e);
  }
}

void XQQuery::executeProlog(DynamicContext* context) const {
  withQueryPosition([&] {
    // Only the owner of the cache runs the other modules' prologs. A module called from this loop
    // skips it, so its globals are not run again for each importer.
    if (cacheOwned_) {
      // A module joins this list when its typing is finished, so one that was typed on the way to
      // another comes earlier, and its globals are set earlier.
      for (XQQuery* module : moduleCache_->getTypedModules()) {
        AutoDelete<DynamicContext> moduleContext(
            context->createModuleDynamicContext(module->getStaticContext(), context->getMemoryManager()));
        module->executeProlog(moduleContext.get());
      }
    }
    // The query's own globals come last, after those of the modules they may refer to. Under
    // version 3 this is the order `staticTyping` stored, which may differ from the order of
    // declaration.
    for (const XQGlobalVariable* variable : variables_) variable->execute(context);
  });
}

Result XQQuery::execute(DynamicContext* context) const {
  executeProlog(context);
  // A query without a body still runs its prolog, so errors in its globals are raised even though
  // the result is empty.
  if (body_ == nullptr) return Result();
  return body_->createResult(context, 0);
}

Result XQQuery::execute(const Item::Ptr& contextItem, DynamicContext* context) const {
  // Set before the prolog runs, so the initializers of globals see this item too.
  context->setContextItem(contextItem);
  return execute(context);
}

Result XQQuery::execute(const XMLCh* templateName, DynamicContext* context) const {
  bindTemplateName(templateName, context);
  return execute(context);
}

void XQQuery::execute(EventHandler* events, DynamicContext* context) const {
  executeProlog(context);
  if (body_ == nullptr) return;
  withQueryPosition([&] {
    EventGenerator::run(body_, events, context, /*preserveNS=*/true, /*preserveType=*/true);
    // Ends the stream inside the position wrapper, so an `XQException` the handler raises at the
    // end is placed like one from the body. Without a body the handler gets no events at all, not
    // even this one.
    events->endEvent();
  });
}

void XQQuery::execute(EventHandler* events, const Item::Ptr& contextItem, DynamicContext* context) const {
  context->setContextItem(contextItem);
  execute(events, context);
}

void XQQuery::execute(EventHandler* events, const XMLCh* templateName, DynamicContext* context) const {
  bindTemplateName(templateName, context);
  execute(events, context);
}

const QueryPathNode* XQQuery::getContextItemProjection() const {
  return context_->getProjection() ? contextItemProjection_ : nullptr;
}

std::string XQQuery::getQueryPlan() const {
  AutoDelete<ASTToXML> writer(context_->getConfiguration()->createASTToXML());
  return writer->print(this, context_);
}

// Module import

void XQQuery::importModule(XQQuery* module) {
  // The same module object given twice is kept once and is no error. The overload that takes a
  // namespace compares namespaces instead and raises XQST0047 on a repeat.
  if (std::find(imported_.begin(), imported_.end(), module) == imported_.end()) imported_.push_back(module);
}

void XQQuery::addDelayedFunction(const XMLCh* uri, const XMLCh* name, std::size_t numArgs, const char* text,
                                 bool isPrivate, int line, int column) {
  XPath2MemoryManager* mm = context_->getMemoryManager();
  addDelayedFactory(new (mm) DelayedFuncFactory(uri, name, numArgs, text, line, column, this), isPrivate);
}

void XQQuery::addDelayedFunction(const XMLCh* uri, const XMLCh* name, std::size_t numArgs, const XMLCh* text,
                                 bool isPrivate, int line, int column) {
  XPath2MemoryManager* mm = context_->getMemoryManager();
  addDelayedFactory(new (mm) DelayedFuncFactory(uri, name, numArgs, text, line, column, this), isPrivate);
}

// Registering in the context makes the function callable in this module. `delayed_` is what
// `publishImportedModule` offers to importers, so a private function is left out of it.
void XQQuery::addDelayedFactory(DelayedFuncFactory* factory, bool isPrivate) {
  context_->addCustomFunction(factory);
  if (!isPrivate) delayed_.push_back(factory);
}

void XQQuery::importModule(const XMLCh* uri, const LocationHints* locations, const LocationInfo* location) {
  for (const XQQuery* module : imported_) {
    if (sameText(module->getModuleTargetNamespace(), uri))
      raiseImport(u"Module for namespace '", uri, u"' has already been imported [err:XQST0047]", location);
  }
  // A module is cached under its namespace before it is parsed. One that imports its own namespace
  // would find itself here and return without reading the locations, so the lookup is skipped for
  // it.
  if (!sameText(uri, moduleTargetNamespace_)) {
    // When the namespace is loaded already, the location hints of this import are not read; the
    // chain of modules cached under it is used as it stands.
    if (XQQuery* cached = moduleCache_->getByNamespace(uri)) {
      imported_.push_back(cached);
      return;
    }
  }
  if (locations == nullptr) locations = context_->resolveModuleURI(uri);
  if (locations == nullptr || locations->empty()) {
    raiseImport(u"Cannot locate module for namespace ", uri, u" without the 'at <location>' keyword [err:XQST0059]",
                location);
  }
  // Each location is parsed for its effect on the cache, where `parseModule` files the module
  // under the namespace. The returned module serves the two checks.
  for (const XMLCh* hint : *locations) {
    const XQQuery* module = parseModule(uri, hint, location);
    if (!module->getIsLibraryModule()) raiseImport(u"The module at ", module->getFile(), u" is not a module", location);
    // `parseModule` presets the namespace to `uri`, so a difference means that parsing set another
    // one or that the file was already cached for another namespace.
    if (!sameText(module->getModuleTargetNamespace(), uri)) {
      raiseImport(u"The module at ", module->getFile(), u" specifies a different namespace [err:XQST0059]", location);
    }
  }
  // Only the head of the chain is recorded; the rest are reached through `getNext`. Two locations
  // a.xq and b.xq for a new namespace add one entry, a, whose next is b. In an import of the
  // module's own namespace the head can be this module itself, which is why `staticResolution`
  // skips `this` in the chain.
  XQQuery* first = moduleCache_->getByNamespace(uri);
  if (first == nullptr) raiseImport(u"Cannot locate the module for namespace \"", uri, u"\" [err:XQST0059]", location);
  imported_.push_back(first);
}

namespace {

/// The source of a module location: the entity resolver's answer when it
/// gives one; else an absolute URL against the base URI; else a local path,
/// woven onto the base URI when there is one.
InputSource* openModule(const XMLCh* uri, const XMLCh* location, const StaticContext* context) {
  MemoryManager* mm = XMLPlatformUtils::fgMemoryManager;
  const XMLCh* baseURI = context->getBaseURI();
  // A resolver that returns null has declined, and the location is then worked out below.
  if (XMLEntityResolver* resolver = context->getDocumentCache()->getXMLEntityResolver()) {
    XMLResourceIdentifier identifier(XMLResourceIdentifier::ResourceIdentifierType(255), location, uri,
                                     XMLUni::fgZeroLenString, baseURI);
    if (InputSource* source = resolver->resolveEntity(&identifier)) return source;
  }
  XMLURL url(mm);
  if (url.setURL(baseURI, location, url) && !url.isRelative()) return new (mm) URLInputSource(url, mm);
  if (baseURI == nullptr || *baseURI == 0) return new (mm) LocalFileInputSource(location, mm);
  // Weaving replaces the last step of the base path: /q/main.xq with lib/m.xq gives /q/lib/m.xq.
  // The woven string can be released on return because the input source keeps its own system id.
  XMLCh* woven = XMLPlatformUtils::weavePaths(baseURI, location, mm);
  ArrayJanitor<XMLCh> release(woven, mm);
  return new (mm) LocalFileInputSource(woven, mm);
}

}  // namespace

XQQuery* XQQuery::parseModule(const XMLCh* uri, const XMLCh* location, const LocationInfo*) {
  AutoDelete<InputSource> source(openModule(uri, location, context_));
  // A file is parsed once per cache, keyed by its system id. The module found may still be in the
  // middle of its own parse when imports form a cycle.
  if (XQQuery* cached = moduleCache_->getByURI(source->getSystemId())) return cached;
  MemoryManager* mm = XMLPlatformUtils::fgMemoryManager;
  AutoDelete<DynamicContext> moduleContext(static_cast<DynamicContext*>(context_->createModuleContext(mm)));
  // The module's own location becomes its base URI, so that relative locations in its imports are
  // resolved against it and not against the importer.
  moduleContext->setBaseURI(source->getSystemId());
  moduleContext->setXMLEntityResolver(context_->getXMLEntityResolver());
  XQQuery* module = new (mm) XQQuery(moduleContext.get(), /*contextOwned=*/true, moduleCache_, mm);
  // The query owns the context once its constructor has returned, so the first guard lets go here
  // and the second takes the query. If the constructor throws, the first guard still frees the
  // context.
  moduleContext.release();
  AutoDelete<XQQuery> guard(module);
  // File and namespace must be set before the module is put in the cache, which keys on these very
  // strings.
  module->setFile(source->getSystemId());
  module->setModuleTargetNamespace(module->getStaticContext()->getMemoryManager()->getPooledString(uri));
  // Cached before it is parsed: a module that imports one being parsed gets
  // it back partly filled, and typing reports the cycle.
  moduleCache_->put(guard.release());
  // With `module` passed as the result, the parse fills it in place and adopts nothing. The cache
  // owns it by now, so a parse that throws needs no clean-up here.
  Vantor::parse(*source, module->getStaticContext(), Vantor::PARSE_SKIP_PASSES, mm, module);
  return module;
}

// Own functions win over imported ones. The search covers the direct imports and the modules
// chained to them, but not what those import in turn. It looks at `functions_` alone, so a delayed
// factory is not considered.
XQQuery* XQQuery::findModuleForFunction(const XMLCh* uri, const XMLCh* name, std::size_t numArgs) {
  for (const XQUserFunction* function : functions_) {
    if (declares(function, uri, name, numArgs)) return this;
  }
  for (XQQuery* first : imported_) {
    for (XQQuery* module = first; module != nullptr; module = module->getNext()) {
      for (const XQUserFunction* function : module->functions_) {
        if (declares(function, uri, name, numArgs)) return module;
      }
    }
  }
  return nullptr;
}

XQQuery* XQQuery::findModuleForVariable(const XMLCh* uri, const XMLCh* name) {
  for (const XQGlobalVariable* variable : variables_) {
    if (declares(variable, uri, name)) return this;
  }
  // As for functions, a variable is visible from direct imports and their chains, not through a
  // further level of imports.
  for (XQQuery* first : imported_) {
    for (XQQuery* module = first; module != nullptr; module = module->getNext()) {
      for (const XQGlobalVariable* variable : module->variables_) {
        if (declares(variable, uri, name)) return module;
      }
    }
  }
  return nullptr;
}

// Static phases

void XQQuery::staticResolution() {
  MessageListener* listener = context_->getMessageListener();
  // The cache's owner resolves the modules first, so the declarations published below already have
  // their types resolved. A module skips this and relies on `staticResolutionOnce` to resolve its
  // imports.
  if (cacheOwned_) {
    for (XQQuery* module : moduleCache_->getModules()) {
      if (module == this) continue;
      module->staticResolutionOnce();
      // Values the module's functions return carry its schemas' types, whichever module imported it.
      context_->getDocumentCache()->addRunTimeTypes(module->context_->getDocumentCache());
    }
  }
  for (XQQuery* module : imported_) {
    // The globals visible under the module's namespace, by local name.
    std::vector<XQGlobalVariable*> byName;
    // Only globals in the imported namespace can clash with it. The list then grows along the
    // chain, so two modules of one namespace that both declare n are caught at the second.
    for (XQGlobalVariable* variable : variables_) {
      if (sameText(variable->getVariableURI(), module->getModuleTargetNamespace())) byName.push_back(variable);
    }
    for (XQQuery* chained = module; chained != nullptr; chained = chained->getNext()) {
      if (chained != this) publishImportedModule(chained, byName, listener);
    }
  }
  resolveOwnDeclarations(listener);
  // Runs after every own function has been through stage 1 and the named ones are registered, so a
  // function can call one declared after it, and two can call each other.
  for (XQUserFunction* function : functions_) function->staticResolutionStage2(context_);
  if (body_ != nullptr) body_ = body_->staticResolution(context_);
}

void XQQuery::staticResolutionOnce() {
  if (resolutionStarted_) return;
  resolutionStarted_ = true;
  // The modules it imports first: a call is resolved against the callee's
  // signature, whose types its own module resolves. A cycle of imports
  // meets a module already started and goes on.
  for (XQQuery* first : imported_) {
    for (XQQuery* module = first; module != nullptr; module = module->getNext()) module->staticResolutionOnce();
  }
  staticResolution();
}

void XQQuery::publishImportedModule(XQQuery* module, std::vector<XQGlobalVariable*>& byName,
                                    MessageListener* listener) {
  // Queries sharing one static context each import their own copy of a
  // built-in module: the latest copy takes the name, and calls already
  // resolved keep the copy they were resolved against.
  const XMLCh* target = module->getModuleTargetNamespace();
  const bool builtIn = sameText(target, BuiltInModules::fn->uri) || sameText(target, BuiltInModules::core->uri);
  auto publish = [&](FuncFactory* factory) {
    if (builtIn) context_->removeCustomFunction(factory);
    context_->addCustomFunction(factory);
  };
  for (XQUserFunction* function : module->functions_) {
    // The document cache is that of the declaring module, not of the importer whose context is
    // being filled.
    function->setModuleDocumentCache(module->context_->getDocumentCache());
    // Templates are published before any test of name or privacy; those tests apply to ordinary
    // functions alone.
    if (function->isTemplate()) {
      context_->addTemplate(function);
    } else if (function->getName() != nullptr &&
               function->getSignature()->getPrivateOption() != FunctionSignature::OPTION_TRUE) {
      publish(function);
    }
  }
  // A compiled one is among the module's functions above.
  for (DelayedFuncFactory* factory : module->delayed_) {
    if (factory->getFunction() == nullptr) publish(factory);
  }
  // Variables are only checked for clashes here. Importers get to see them in `declareGlobals`, at
  // the start of typing.
  for (XQGlobalVariable* variable : module->variables_) {
    for (const XQGlobalVariable* seen : byName) {
      if (sameText(seen->getVariableLocalName(), variable->getVariableLocalName()))
        duplicateVariableError(seen, variable, listener);
    }
    byName.push_back(variable);
  }
}

void XQQuery::resolveOwnDeclarations(MessageListener* listener) {
  for (XQUserFunction* function : functions_) {
    function->staticResolutionStage1(context_);
    // A template leaves the loop here, so the rule that functions must be in the module's
    // namespace is not applied to it.
    if (function->isTemplate()) {
      context_->addTemplate(function);
      continue;
    }
    if (isLibraryModule_ && !sameText(moduleTargetNamespace_, function->getURI())) {
      VANTOR_RAISE(StaticErrorException, resolutionOperation,
                   u"Every function in a module must be in the module namespace [err:XQST0048]", function);
    }
    // A function without a name cannot be called by name and is not registered. A delayed one is
    // already in the context through its factory.
    if (function->getName() != nullptr && !function->isDelayed()) context_->addCustomFunction(function);
  }
  for (XQGlobalVariable* variable : variables_) {
    variable->staticResolution(context_);
    if (isLibraryModule_ && !sameText(moduleTargetNamespace_, variable->getVariableURI())) {
      VANTOR_RAISE(StaticErrorException, resolutionOperation,
                   u"Every global variable in a module must be in the module namespace [err:XQST0048]", variable);
    }
  }
  // Compares each variable with those before it. For a, b, a the third meets the first: the
  // warning points at the first and the error at the third.
  for (auto later = variables_.begin(); later != variables_.end(); ++later) {
    for (auto earlier = variables_.begin(); earlier != later; ++earlier) {
      if (declares(*earlier, (*later)->getVariableURI(), (*later)->getVariableLocalName()))
        duplicateVariableError(*earlier, *later, listener);
    }
  }
}

void XQQuery::staticTyping(StaticTyper* typer) {
  StaticTyper ownTyper(context_);
  if (typer == nullptr) typer = &ownTyper;
  // Starts template typing afresh, since `typeTemplates` does nothing when this state is not 0.
  templateTyping_ = 0;
  TemplateTypingCache templateCalls(context_->getMemoryManager());
  const CacheInstall install(templateTypingCache_, &templateCalls);
  if (cacheOwned_) {
    // The modules finished by an earlier pass, typed again in the same order.
    const ModuleCache::Modules typed = moduleCache_->getTypedModules();
    for (XQQuery* module : typed) module->staticTyping(typer);
  }
  // Declares the globals before typing any of them, so an initializer can refer to a variable that
  // comes later.
  declareGlobals();
  StaticTyper::GlobalVariables order;
  {
    AutoGlobalsOrder collect(typer, &order);
    for (XQGlobalVariable* variable : variables_) {
      // The functions are reset before each variable, so those it reaches are typed anew from it
      // and not passed over as done for an earlier one.
      resetFunctionTyping();
      variable->staticTypingOnce(context_, typer);
    }
  }
  // Waits until the loop over `variables_` has ended, as assigning would invalidate its iterators.
  // If the typer recorded b before a, `executeProlog` now runs b first even where a is declared
  // first. Other versions keep the declared order.
  if (version3_) variables_.assign(order.begin(), order.end());
  // Does nothing if the typing of a variable has already led to it in this pass.
  typeTemplates(context_, typer);
  // The templates are left as typeTemplates typed them; the other functions
  // are typed again from each start.
  std::vector<XQUserFunction*> functions;
  for (XQUserFunction* function : functions_) {
    if (!function->isTemplate()) functions.push_back(function);
  }
  for (XQUserFunction* function : functions) {
    for (XQUserFunction* other : functions) other->resetStaticTypingOnce();
    function->staticTypingOnce(context_, typer);
  }
  // The call may return a different node, so the body is replaced by what it returns.
  if (body_ != nullptr) body_ = body_->staticTyping(context_, typer);
}

namespace {

/// What a later round of template typing could change in an analysis.
std::string typingOutcome(const StaticAnalysis& analysis) {
  return analysis.toString() + std::to_string(analysis.getProperties());
}

}  // namespace

void XQQuery::typeTemplates(StaticContext* context, StaticTyper* typer) {
  // The state is 0 before, 1 during and 2 after the rounds. A call made while they run returns at
  // once and works with the analyses reached so far, which keeps the rounds from nesting.
  if (templateTyping_ != 0) return;
  templateTyping_ = 1;
  std::vector<XQUserFunction*> templates;
  for (XQUserFunction* function : functions_) {
    if (function->isTemplate()) templates.push_back(function);
  }
  // Rounds settle in two or three; the bound only guards against analyses that never do.
  constexpr int maxRounds = 8;
  std::vector<std::string> before;
  // With templates present at least two rounds run, since the first has only the empty `before` to
  // compare with; if the second gives the same outcomes, it is the last. Without templates both
  // lists are empty and the loop ends in its first round.
  for (int round = 0; round < maxRounds; ++round) {
    // The calls of a round read the analyses of the moment they are first read in it.
    if (templateTypingCache_ != nullptr) templateTypingCache_->clear();
    // Each round types again what it reaches; a definition being typed
    // already, through a call that led here, is only marked recursive.
    for (XQUserFunction* function : functions_) {
      if (function->getTypingState() == XQUserFunction::TYPING_DONE) function->resetStaticTypingOnce();
    }
    std::vector<std::string> after;
    for (XQUserFunction* tp : templates) tp->staticTypingOnce(context, typer);
    // Read in a loop of its own, after every template has been typed, so that the outcomes
    // compared are those at the end of the round.
    for (const XQUserFunction* tp : templates) after.push_back(typingOutcome(tp->getBodyStaticAnalysis()));
    if (after == before) break;
    before = std::move(after);
  }
  // Drops the answers of the last round, so that calls typed later in the pass read the final
  // analyses.
  if (templateTypingCache_ != nullptr) templateTypingCache_->clear();
  templateTyping_ = 2;
}

void XQQuery::declareGlobals() {
  VariableTypeStore* store = context_->getVariableTypeStore();
  // Imported globals are declared with the analysis they have now and are not reset, since typing
  // them is the work of their own module.
  for (const XQQuery* first : imported_) {
    for (const XQQuery* module = first; module != nullptr; module = module->getNext()) {
      for (XQGlobalVariable* variable : module->variables_) {
        store->declareGlobalVar(variable->getVariableURI(), variable->getVariableLocalName(),
                                variable->getStaticAnalysis(), variable);
      }
    }
  }
  for (XQGlobalVariable* variable : variables_) {
    // The reset lets `staticTypingOnce` type the variable again in this pass; the analysis
    // declared next is the starting value that references see until then.
    variable->resetStaticTypingOnce();
    store->declareGlobalVar(variable->getVariableURI(), variable->getVariableLocalName(), variable->getStaticAnalysis(),
                            variable);
  }
}

void XQQuery::resetFunctionTyping() {
  for (XQUserFunction* function : functions_) {
    // Templates typed in this pass stay typed (typeTemplates).
    if (templateTyping_ == 2 && function->isTemplate()) continue;
    function->resetStaticTypingOnce();
  }
}

void XQQuery::staticTypingOnce(StaticTyper* typer) {
  switch (typingState_) {
    case 2:
      return;
    // Met again while still being typed: if typing A leads to B and B leads back to A, A is in
    // state 1 at the second call, and the cycle is reported with A's namespace.
    case 1: {
      XMLBuffer reason(127);
      reason.set(u"The graph of module imports contains a cycle for namespace '");
      if (moduleTargetNamespace_ != nullptr) reason.append(moduleTargetNamespace_);
      reason.append(u"' [err:XQST0093]");
      VANTOR_RAISE(StaticErrorException, u"XQQuery::staticTypingOnce", reason.getRawBuffer(), nullptr);
    }
    default:
      typingState_ = 1;
      staticTyping(typer);
      typingState_ = 2;
      // Added only after its own typing is finished, which puts the modules that were typed along
      // the way ahead of it.
      moduleCache_->addTypedModule(this);
  }
}

bool XQQuery::isVersion3(const StaticContext* context) {
  const XQQuery* module = context->getModule();
  // The module's own version decides; the language of the context counts only when no module is
  // set on it.
  return module != nullptr ? module->getVersion3() : (context->getLanguage() & VantorEnums::LANG_LEVEL_3) != 0;
}
