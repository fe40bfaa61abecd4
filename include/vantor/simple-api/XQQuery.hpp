// A compiled query or library module: its body, its context and the modules
// it was compiled with, run any number of times by pull or by push.
#pragma once

#include <vantor/memory/ReferenceCounted.hpp>
#include <vantor/memory/VantorAllocator.hpp>
#include <vantor/runtime/Result.hpp>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMemory.hpp>

#include <cstddef>
#include <string>
#include <vector>

class ASTNode;
class DelayedFuncFactory;
class DynamicContext;
class EventHandler;
class Item;
class LocationInfo;
class MessageListener;
class ModuleCache;
class QueryPathNode;
class StaticContext;
class StaticTyper;
class TemplateTypingCache;
class XQGlobalVariable;
class XQUserFunction;

/// Made and filled by `Vantor::parse`. The query owns its module cache when
/// it was built without one (the main query) and its context when told so;
/// the body and every declaration live in the context's arena. Executing
/// does not change the query. One thread at a time.
class XQQuery : public XERCES_CPP_NAMESPACE::XMemory {
public:
  typedef std::vector<XQUserFunction*> UserFunctions;
  typedef std::vector<XQGlobalVariable*> GlobalVariables;
  typedef std::vector<XQQuery*> Modules;
  typedef std::vector<DelayedFuncFactory*> DelayedFunctions;
  /// Module location hints, as the grammar collects them.
  typedef std::vector<const XMLCh*, VantorAllocator<const XMLCh*>> LocationHints;

  /// Registers itself as the context's module. A null `moduleCache` makes a
  /// new one that the query owns; `mm` holds the query and its lists.
  XQQuery(DynamicContext* context, bool contextOwned, ModuleCache* moduleCache,
          XERCES_CPP_NAMESPACE::MemoryManager* mm = XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager);
  /// Deletes an owned cache (and with it every cached module), then an owned context.
  ~XQQuery();
  XQQuery(const XQQuery&) = delete;
  XQQuery& operator=(const XQQuery&) = delete;

  /// A new context for one execution, owned by the caller, who deletes it
  /// before the query.
  DynamicContext* createDynamicContext(
      XERCES_CPP_NAMESPACE::MemoryManager* mm = XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager) const;

  /// Runs the prolog, then returns the body's lazy result (empty for a
  /// library module). Errors of the result reach the caller as raised.
  Result execute(DynamicContext* context) const;
  /// The same with `contextItem` as the context item (position and size untouched).
  Result execute(const RefCountPointer<const Item>& contextItem, DynamicContext* context) const;
  /// The same with the untyped value `templateName` bound to $vantor:name,
  /// the entry parameter of a stylesheet's named template.
  Result execute(const XMLCh* templateName, DynamicContext* context) const;
  /// Runs the prolog, then pushes the body's events into `events` and ends
  /// with `endEvent`; a library module sends nothing at all. An error
  /// without a query position gets the query's file, line 1, column 1 and
  /// is raised again as a plain `XQException`.
  void execute(EventHandler* events, DynamicContext* context) const;
  void execute(EventHandler* events, const RefCountPointer<const Item>& contextItem, DynamicContext* context) const;
  void execute(EventHandler* events, const XMLCh* templateName, DynamicContext* context) const;
  /// Evaluates the prologs of the cached modules, in the order their typing
  /// finished, each in a module context of its own; errors get the same
  /// position fix as the push form.
  void executeProlog(DynamicContext* context) const;

  /// The plan of the whole query as UTF-8 XML text, written by the
  /// configuration's plan writer.
  std::string getQueryPlan() const;

  /// The first pass of the chain: resolves the modules of an owned cache,
  /// makes the imported modules' functions and globals visible, then runs
  /// both stages over the own functions, resolves the globals and the body.
  /// XQST0048 for a library module's declaration outside its namespace,
  /// XQST0049 for two globals of one name (after a warning to the listener).
  void staticResolution();
  /// Types the modules already typed once again, declares every global,
  /// types the own globals and functions once each and then the body, with
  /// `typer`, or a typer of its own when null. At the 3.0 level the globals
  /// are reordered so that each follows the globals it uses.
  void staticTyping(StaticTyper* typer);
  /// Types this module once: a module met again while its typing runs is an
  /// import cycle (XQST0093). On completion it joins its cache's typed list.
  void staticTypingOnce(StaticTyper* typer);
  /// Types every template of this module in `context`, once per typing
  /// pass: every apply-templates may reach every template rule, so each
  /// top-level typing start would otherwise type all of them again. They are
  /// typed together in rounds, each after the last one's analyses, until a
  /// round changes none; the starts that follow leave them typed. A call made
  /// while the rounds run returns at once.
  void typeTemplates(StaticContext* context, StaticTyper* typer);
  /// What the template calls of this module share while a typing pass
  /// runs (see `typeTemplates`); null outside one.
  TemplateTypingCache* getTemplateTypingCache() const { return templateTypingCache_; }

  DynamicContext* getStaticContext() const { return context_; }
  bool getContextOwned() const { return contextOwned_; }
  /// Null for a library module.
  ASTNode* getQueryBody() const { return body_; }
  void setQueryBody(ASTNode* body) { body_ = body; }
  bool getIsLibraryModule() const { return isLibraryModule_; }
  void setIsLibraryModule(bool value) { isLibraryModule_ = value; }
  /// Null when none; the pointer is kept, not copied.
  const XMLCh* getModuleTargetNamespace() const { return moduleTargetNamespace_; }
  void setModuleTargetNamespace(const XMLCh* uri) { moduleTargetNamespace_ = uri; }
  const XMLCh* getQueryText() const { return queryText_; }
  /// Pooled in the context's arena.
  void setQueryText(const XMLCh* text);
  const XMLCh* getFile() const { return file_; }
  /// Pooled in the context's arena; the file name of every location of the query.
  void setFile(const XMLCh* file);
  bool getVersion3() const { return version3_; }
  /// Whether code compiled in `context` is at the 3.0 level: its module's
  /// version, or the context's language where it has no module.
  static bool isVersion3(const StaticContext* context);
  /// Set or cleared by a version declaration.
  void setVersion3(bool value) { version3_ = value; }
  ModuleCache* getModuleCache() const { return moduleCache_; }
  bool ownsModuleCache() const { return cacheOwned_; }
  /// The projection tree for a document the caller gives as the context
  /// item: parsing it with this tree (`DynamicContext::parseDocument`)
  /// builds only what the query can reach. Null unless the query was
  /// compiled with a document node as its context item type and projection
  /// is on in its context. The tree belongs to the query's arena.
  const QueryPathNode* getContextItemProjection() const;
  /// Set by the projection analysis.
  void setContextItemProjection(const QueryPathNode* tree) { contextItemProjection_ = tree; }
  /// The next module of the same target namespace in the cache, or null.
  XQQuery* getNext() const { return next_; }
  void setNext(XQQuery* module) { next_ = module; }

  /// Declarations in text order; both are arena objects of the context, not owned.
  void addFunction(XQUserFunction* function) { functions_.push_back(function); }
  const UserFunctions& getFunctions() const { return functions_; }
  /// For passes that replace entries in place.
  UserFunctions& getFunctions() { return functions_; }
  void addVariable(XQGlobalVariable* variable) { variables_.push_back(variable); }
  const GlobalVariables& getVariables() const { return variables_; }
  void setVariables(const GlobalVariables& variables) { variables_ = variables; }
  /// The modules imported by this one, first of each namespace's chain.
  const Modules& getImportedModules() const { return imported_; }
  /// Makes the public declarations of the library module `module` visible
  /// here from the next static resolution on; a module already imported is
  /// not added again.
  void importModule(XQQuery* module);

  /// Enters a function written in XQuery, compiled on its first call, in
  /// this query's context (XQST0034 when the name and arity are taken) and,
  /// unless private, among the functions that importing queries see. The
  /// text must outlive the query; `line` and `column` place it in the file.
  void addDelayedFunction(const XMLCh* uri, const XMLCh* name, std::size_t numArgs, const char* text,
                          bool isPrivate, int line, int column);
  void addDelayedFunction(const XMLCh* uri, const XMLCh* name, std::size_t numArgs, const XMLCh* text,
                          bool isPrivate, int line, int column);
  /// The public delayed functions, in the order they were added.
  const DelayedFunctions& getDelayedFunctions() const { return delayed_; }

  /// Parses and imports the library module of `uri` at once, from `locations`
  /// (null: the context's module resolver). XQST0047 when the namespace is
  /// imported already, XQST0059 when no module can be found or one found
  /// has another namespace.
  void importModule(const XMLCh* uri, const LocationHints* locations, const LocationInfo* location);
  /// The module read from `location` for namespace `uri`: the cached one,
  /// or one parsed now into the cache (without passes) in a module context
  /// of its own. Errors of reading and parsing pass through.
  XQQuery* parseModule(const XMLCh* uri, const XMLCh* location, const LocationInfo* at);
  /// This query when it declares the function, else the imported module
  /// (or one chained after it) that does, else null.
  XQQuery* findModuleForFunction(const XMLCh* uri, const XMLCh* name, std::size_t numArgs);
  /// The same for a global variable.
  XQQuery* findModuleForVariable(const XMLCh* uri, const XMLCh* name);

private:
  /// Runs `push` and gives an error without a query position the query's
  /// file, line 1, column 1, raising it again as a plain `XQException`.
  template <class Body>
  void withQueryPosition(Body push) const;
  /// Resolves a cached module once, after the modules it imports.
  void staticResolutionOnce();
  void publishImportedModule(XQQuery* module, std::vector<XQGlobalVariable*>& byName, MessageListener* listener);
  void resolveOwnDeclarations(MessageListener* listener);
  void declareGlobals();
  void resetFunctionTyping();

  XERCES_CPP_NAMESPACE::MemoryManager* memMgr_;
  DynamicContext* context_;
  bool contextOwned_;
  ASTNode* body_ = nullptr;
  const QueryPathNode* contextItemProjection_ = nullptr;
  bool isLibraryModule_ = false;
  const XMLCh* moduleTargetNamespace_ = nullptr;
  const XMLCh* queryText_ = nullptr;
  const XMLCh* file_ = nullptr;
  ModuleCache* moduleCache_;
  bool cacheOwned_;
  bool version3_;
  /// 0 not typed, 1 typing in progress, 2 typed.
  int typingState_ = 0;
  /// The templates' state in the current typing pass: 0 not typed, 1 being typed, 2 typed.
  int templateTyping_ = 0;
  TemplateTypingCache* templateTypingCache_ = nullptr;  // the pass's, on its stack
  bool resolutionStarted_ = false;
  XQQuery* next_ = nullptr;
  /// Adds a delayed function's factory to the context and, unless private, to `delayed_`.
  void addDelayedFactory(DelayedFuncFactory* factory, bool isPrivate);

  UserFunctions functions_;
  DelayedFunctions delayed_;
  GlobalVariables variables_;
  Modules imported_;
};
