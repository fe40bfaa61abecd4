// A function or template written in query or stylesheet text: its
// declaration, the two stages of its resolution and its typing once per
// typing start.
#pragma once

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/context/TemplateMode.hpp>
#include <vantor/exceptions/LocationInfo.hpp>
#include <vantor/functions/FuncFactory.hpp>
#include <vantor/memory/VantorAllocator.hpp>

#include <xercesc/util/XMemory.hpp>

#include <cstddef>
#include <vector>

class DocumentCache;
class ExternalFunction;
class FunctionSignature;
class StaticContext;
class StaticTyper;
class XPath2MemoryManager;

/// A definition is built by the parser, appended to its query, named by
/// `resolveName`, prepared by `staticResolutionStage1` and resolved by
/// `staticResolutionStage2`, then typed by `staticTypingOnce`. It is a
/// function-table entry: `createInstance` makes the call node
/// (`XQUserFunctionInstance`). Everything it holds comes from the memory
/// manager given at construction; the body, patterns and template instance
/// are expression nodes that the tree releaser frees before `releaseImpl`.
class XQUserFunction : public FuncFactory, public LocationInfo {
public:
  /// The W3C namespace of the `local` prefix.
  static const XMLCh XMLChXQueryLocalFunctionsURI[];

  enum TypingState { TYPING_NOT_STARTED = 0, TYPING_IN_PROGRESS = 1, TYPING_DONE = 2 };

  /// A template mode, or the mode an apply-templates asks for.
  typedef TemplateMode Mode;

  typedef std::vector<Mode*, VantorAllocator<Mode*>> ModeList;
  /// The default priorities of a template's match alternatives, in pattern order.
  typedef std::vector<double, VantorAllocator<double>> PriorityList;

  /// A function: `body` null for an external one; `qname` null for an
  /// inline function. Adopts `signature`.
  XQUserFunction(const XMLCh* qname, FunctionSignature* signature, ASTNode* body, bool isGlobal,
                 XPath2MemoryManager* mm);
  /// A template: `pattern` (adopted, may be null) holds the match patterns.
  XQUserFunction(const XMLCh* qname, VectorOfASTNodes* pattern, FunctionSignature* signature, ASTNode* body,
                 XPath2MemoryManager* mm);
  /// The copier's form: shares body, patterns and template instance (the
  /// copier replaces them), copies modes and signature into `mm`.
  XQUserFunction(const XQUserFunction* other, XPath2MemoryManager* mm);
  ~XQUserFunction() override;

  /// A new `XQUserFunctionInstance` over `args`, allocated from `mm`.
  ASTNode* createInstance(const VectorOfASTNodes& args, XPath2MemoryManager* mm) const override;
  /// The lexical name as written; null for inline functions and for
  /// templates named by URI and local name.
  virtual const XMLCh* getQName() const { return qname_; }

  /// Splits and resolves the written name once (an unbound prefix raises
  /// XPST0081 at the declaration; no prefix takes the default function
  /// namespace), then rebuilds the table key.
  void resolveName(StaticContext* context);
  /// Reserved namespaces (XQST0045), no namespace (XQST0060), the external
  /// binding, the signature (XQST0039), modes (XTSE0550), the return type
  /// conversion of the body and the analysis every call copies.
  void staticResolutionStage1(StaticContext* context);
  /// Resolves patterns, template instance and body, with typing held off.
  void staticResolutionStage2(StaticContext* context);

  /// Types the body once (nothing without one), the context may be null;
  /// raises XUST0028, XUST0002 and XUST0001 at the declaration.
  void staticTyping(StaticContext* context, StaticTyper* typer);
  /// Types the definition unless done; a definition reached again while
  /// being typed is marked recursive, and one reached through a global
  /// variable's initializer raises XQST0054 at that variable.
  void staticTypingOnce(StaticContext* context, StaticTyper* typer);
  void resetStaticTypingOnce() { typingState_ = TYPING_NOT_STARTED; }
  /// Types once every user function and template that `expression` calls in
  /// the module being compiled; changes nothing in the tree.
  static void staticTypeFunctionCalls(ASTNode* expression, StaticContext* context, StaticTyper* typer);

  /// Gives the vectors, modes, signature and this definition back to the
  /// memory manager; the expression nodes must be released before.
  void releaseImpl();

  ASTNode* getFunctionBody() const { return body_; }
  void setFunctionBody(ASTNode* body) { body_ = body; }
  const ExternalFunction* getExternalFunction() const { return externalFunction_; }
  VectorOfASTNodes* getPattern() const { return pattern_; }
  ASTNode* getTemplateInstance() const { return templateInstance_; }
  void setTemplateInstance(ASTNode* instance) { templateInstance_ = instance; }
  ModeList* getModeList() const { return modes_; }
  /// Whether the template takes part in `mode` (null: the default mode); one without modes takes part in every mode.
  bool acceptsMode(const Mode* mode) const;
  /// Adopts `modes` (a vector made from this definition's memory manager).
  void setModeList(ModeList* modes) { modes_ = modes; }
  /// An explicit priority: every match alternative takes part in selection with it.
  void setPriority(double priority);
  bool hasPriority() const { return hasPriority_; }
  /// Adopts `priorities` (a vector made from this definition's memory
  /// manager), one per match pattern.
  void setDefaultPriorities(PriorityList* priorities) { defaultPriorities_ = priorities; }
  const PriorityList* getDefaultPriorities() const { return defaultPriorities_; }
  /// The priority match pattern `index` is selected with: the explicit
  /// priority, else its default priority, else 0.5 (a pattern of unknown
  /// shape counts as one with a predicate).
  double getPatternPriority(std::size_t index) const;
  FunctionSignature* getSignature() const { return signature_; }
  bool isGlobal() const { return isGlobal_; }
  bool isTemplate() const { return isTemplate_; }
  XPath2MemoryManager* getMemoryManager() const { return memMgr_; }
  const StaticAnalysis& getBodyStaticAnalysis() const { return staticAnalysis_; }
  TypingState getTypingState() const { return typingState_; }
  bool isRecursive() const { return recursive_; }
  bool isDelayed() const { return delayed_; }
  /// Compiled from a built-in module's text: no reserved-namespace check, registered through its factory.
  void setDelayed(bool value) { delayed_ = value; }
  DocumentCache* getModuleDocumentCache() const { return moduleDocumentCache_; }
  /// The imported module's cache, which a call switches the dynamic context to; not owned.
  void setModuleDocumentCache(DocumentCache* cache) { moduleDocumentCache_ = cache; }

private:
  void checkNamespace() const;
  void bindExternal(StaticContext* context);
  void resolveModes(StaticContext* context);
  void resolveReturnType(StaticContext* context);
  void buildTemplateInstance(StaticContext* context);
  void typeBody(StaticContext* context, StaticTyper* typer);
  void checkUpdating() const;
  void takeBodyAnalysis();
  void typeTemplateInstance(StaticContext* context, StaticTyper* typer);

  ASTNode* body_;
  const ExternalFunction* externalFunction_ = nullptr;
  const XMLCh* qname_;
  VectorOfASTNodes* pattern_ = nullptr;
  ASTNode* templateInstance_ = nullptr;
  ModeList* modes_ = nullptr;
  PriorityList* defaultPriorities_ = nullptr;
  double priority_ = 0;
  bool hasPriority_ = false;
  FunctionSignature* signature_;
  bool isGlobal_;
  bool isTemplate_;
  XPath2MemoryManager* memMgr_;
  StaticAnalysis staticAnalysis_;
  TypingState typingState_ = TYPING_NOT_STARTED;
  bool recursive_ = false;
  bool delayed_ = false;
  DocumentCache* moduleDocumentCache_ = nullptr;
};
