// User-defined functions and templates: name resolution, the two stages of
// static resolution, typing once with recursion and cycle detection, copy
// and release.
#include <vantor/functions/XQUserFunction.hpp>

#include "UDFStaticTyper.hpp"

#include <vantor/ast/StaticType.hpp>
#include <vantor/ast/XQVariable.hpp>
#include <vantor/ast/XQGlobalVariable.hpp>
#include <vantor/context/AutoContextItemTypeReset.hpp>
#include <vantor/context/AutoMessageListenerReset.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/context/VariableTypeStore.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/functions/XQFunction.hpp>
#include <vantor/functions/XQUserFunctionInstance.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/optimizer/StaticTyper.hpp>
#include <vantor/optimizer/TypingGuards.hpp>
#include <vantor/schema/SequenceType.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/utils/XPath2NSUtils.hpp>
#include <vantor/utils/XPath2Utils.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Takes a user-defined function or template from its parsed parts to a typed definition that calls
// can draw on. Stage 1 settles names, signature and declared type; stage 2 resolves patterns,
// defaults and body. Typing goes through staticTypingOnce, which can be entered again while it is
// under way, so typingState_ and the typer's stack tell plain recursion from a variable that
// depends on itself. Afterwards the definition's analysis is that of its body without the
// parameters. Copies share the syntax nodes but own their lists, modes and signature.
XERCES_CPP_NAMESPACE_USE

const XMLCh XQUserFunction::XMLChXQueryLocalFunctionsURI[] = u"http://www.w3.org/2005/xquery-local-functions";

namespace {

const XMLCh stage1[] = u"XQUserFunction::staticResolutionStage1";
const XMLCh modeCheck[] = u"XQUserFunction::staticResolution";
const XMLCh typing[] = u"XQUserFunction::staticTyping";

/// A scope of the context's variable type store, removed however the typing ends.
class AutoVariableTypeScope {
public:
  // removeScope is not told which scope to drop, so these guards must end in the reverse order of
  // their creation, as nested locals do.
  AutoVariableTypeScope(StaticContext* context, bool local) : store_(context->getVariableTypeStore()) {
    if (local)
      store_->addLocalScope();
    else
      store_->addLogicalBlockScope();
  }
  ~AutoVariableTypeScope() { store_->removeScope(); }
  AutoVariableTypeScope(const AutoVariableTypeScope&) = delete;
  AutoVariableTypeScope& operator=(const AutoVariableTypeScope&) = delete;

private:
  VariableTypeStore* store_;
};

/// Puts a typing state back however an operation ends.
class AutoTypingStateReset {
public:
  AutoTypingStateReset(XQUserFunction::TypingState& state, XQUserFunction::TypingState during)
    : state_(state), saved_(state) {
    state_ = during;
  }
  ~AutoTypingStateReset() { state_ = saved_; }
  AutoTypingStateReset(const AutoTypingStateReset&) = delete;
  AutoTypingStateReset& operator=(const AutoTypingStateReset&) = delete;

private:
  XQUserFunction::TypingState& state_;
  XQUserFunction::TypingState saved_;
};

bool sameText(const XMLCh* a, const XMLCh* b) {
  // XMLString::equals counts null and "" as equal.
  return XMLString::equals(a, b);
}

bool isReservedNamespace(const XMLCh* uri) {
  return sameText(uri, XMLUni::fgXMLURIName) || sameText(uri, SchemaSymbols::fgURI_SCHEMAFORSCHEMA) ||
         sameText(uri, SchemaSymbols::fgURI_XSI) || sameText(uri, XQFunction::XMLChFunctionURI);
}

/// `{uri}name`, for messages.
void appendExpandedName(XMLBuffer& buffer, const XMLCh* uri, const XMLCh* name) {
  buffer.append(u'{');
  if (uri != nullptr) buffer.append(uri);
  buffer.append(u'}');
  if (name != nullptr) buffer.append(name);
}

// The list object itself lives in memory from `mm`, so it has to go back through freeList with the
// same manager; a plain delete would not match the allocation.
XQUserFunction::ModeList* newModeList(XPath2MemoryManager* mm) {
  return new (mm->allocate(sizeof(XQUserFunction::ModeList)))
      XQUserFunction::ModeList(VantorAllocator<XQUserFunction::Mode*>(mm));
}

VectorOfASTNodes* newNodeList(XPath2MemoryManager* mm) {
  return new (mm->allocate(sizeof(VectorOfASTNodes))) VectorOfASTNodes(VantorAllocator<ASTNode*>(mm));
}

template <class List>
void freeList(List* list, XPath2MemoryManager* mm) {
  list->~List();
  mm->deallocate(list);
}

}  // namespace

// XQUserFunction

XQUserFunction::XQUserFunction(const XMLCh* qname, FunctionSignature* signature, ASTNode* body, bool isGlobal,
                               XPath2MemoryManager* mm)
  : FuncFactory(signature->getNumArgs(), mm),
    body_(body),
    qname_(mm->getPooledString(qname)),
    signature_(signature),
    isGlobal_(isGlobal),
    isTemplate_(false),
    memMgr_(mm),
    staticAnalysis_(mm) {}

// A template is always global. Its arity is read from `signature`, which must not be null, and
// `pattern` has to be allocated from `mm` the way newNodeList does it, since releaseImpl frees it
// that way.
XQUserFunction::XQUserFunction(const XMLCh* qname, VectorOfASTNodes* pattern, FunctionSignature* signature,
                               ASTNode* body, XPath2MemoryManager* mm)
  : FuncFactory(signature->getNumArgs(), mm),
    body_(body),
    qname_(mm->getPooledString(qname)),
    pattern_(pattern),
    signature_(signature),
    isGlobal_(true),
    isTemplate_(true),
    memMgr_(mm),
    staticAnalysis_(mm) {}

// Signature, modes and lists are made anew because releaseImpl frees them for each copy, while
// body, pattern nodes and template instance stay shared. The typing state comes along, so a copy
// of a typed definition is not typed again.
XQUserFunction::XQUserFunction(const XQUserFunction* other, XPath2MemoryManager* mm)
  : FuncFactory(other->getURI(), other->getName(), other->getMinArgs(), other->getMaxArgs(), mm),
    body_(other->body_),
    externalFunction_(other->externalFunction_),
    qname_(other->qname_),
    templateInstance_(other->templateInstance_),
    signature_(new (mm) FunctionSignature(other->signature_, mm)),
    isGlobal_(other->isGlobal_),
    isTemplate_(other->isTemplate_),
    memMgr_(mm),
    staticAnalysis_(other->staticAnalysis_, mm),
    typingState_(other->typingState_),
    recursive_(other->recursive_),
    delayed_(other->delayed_),
    moduleDocumentCache_(other->moduleDocumentCache_) {
  if (other->pattern_ != nullptr) {
    pattern_ = newNodeList(mm);
    pattern_->assign(other->pattern_->begin(), other->pattern_->end());
  }
  if (other->modes_ != nullptr) {
    modes_ = newModeList(mm);
    for (const Mode* mode : *other->modes_) {
      modes_->push_back(new (mm) Mode(mode));
    }
  }
  if (other->defaultPriorities_ != nullptr) {
    defaultPriorities_ = new (mm->allocate(sizeof(PriorityList)))
        PriorityList(other->defaultPriorities_->begin(), other->defaultPriorities_->end(), VantorAllocator<double>(mm));
  }
  priority_ = other->priority_;
  hasPriority_ = other->hasPriority_;
  setLocationInfo(other);
}

XQUserFunction::~XQUserFunction() = default;

ASTNode* XQUserFunction::createInstance(const VectorOfASTNodes& args, XPath2MemoryManager* mm) const {
  return new (mm) XQUserFunctionInstance(this, args, mm);
}

void XQUserFunction::setPriority(double priority) {
  priority_ = priority;
  hasPriority_ = true;
}

// An explicit priority holds for every pattern. Otherwise each has its own: with defaults 0 and
// -0.5, index 1 gives -0.5, and index 2, past the end of the list, gives 0.5.
double XQUserFunction::getPatternPriority(std::size_t index) const {
  if (hasPriority_) return priority_;
  if (defaultPriorities_ != nullptr && index < defaultPriorities_->size()) return (*defaultPriorities_)[index];
  return 0.5;
}

// A definition that already has its name, such as a copy of a resolved one, keeps it and has it
// hashed again. One with neither qname_ nor name passes through unchanged.
void XQUserFunction::resolveName(StaticContext* context) {
  if (qname_ != nullptr && getName() == nullptr) {
    XPath2MemoryManager* mm = context->getMemoryManager();
    const XMLCh* prefix = XPath2NSUtils::getPrefix(qname_, mm);
    const XMLCh* uri =
        prefix != nullptr && *prefix != 0 ? context->getUriBoundToPrefix(prefix, this) : context->getDefaultFuncNS();
    setURINameHash(mm->getPooledString(uri), mm->getPooledString(XPath2NSUtils::getLocalName(qname_)));
    return;
  }
  if (getName() != nullptr) setURINameHash(getURI(), getName());
}

// The name comes first, since the namespace check and the external look-up depend on it. The
// analysis filled in here is what a recursive call finds while the body is first being typed. For
// an external function it stays in force, because staticTyping returns at once when there is no
// body.
void XQUserFunction::staticResolutionStage1(StaticContext* context) {
  resolveName(context);
  if (getName() != nullptr && !isTemplate_ && !delayed_) checkNamespace();
  if (body_ == nullptr) bindExternal(context);
  signature_->staticResolution(context);
  if (modes_ != nullptr) resolveModes(context);
  resolveReturnType(context);
  if (signature_->getUpdating() == FunctionSignature::OPTION_TRUE) staticAnalysis_.updating(true);
  staticAnalysis_.forceNoFolding(true);
  if (pattern_ != nullptr) {
    for (ASTNode* pattern : *pattern_) {
      // Only a pattern's own type: its subtree is left to its resolution.
      StaticAnalysis& analysis = static_cast<ASTNodeImpl*>(pattern)->getStaticAnalysis();
      analysis.getStaticType() = StaticType(StaticType::NODE_TYPE, 0, StaticType::UNLIMITED);
    }
  }
  if (isTemplate_) buildTemplateInstance(context);
}

void XQUserFunction::checkNamespace() const {
  if (isReservedNamespace(getURI())) {
    VANTOR_RAISE(FunctionException, stage1,
                 u"A user defined function must not be in the namespaces xml, xsd, xsi, fn or xdt [err:XQST0045]",
                 this);
  }
  if (getURI() == nullptr || *getURI() == 0) {
    VANTOR_RAISE(FunctionException, stage1, u"A user defined function must be defined in a namespace [err:XQST0060]",
                 this);
  }
}

void XQUserFunction::bindExternal(StaticContext* context) {
  externalFunction_ = context->lookUpExternalFunction(getURI(), getName(), getMinArgs());
  if (externalFunction_ != nullptr) return;
  XMLBuffer reason(127);
  reason.set(u"External function '");
  appendExpandedName(reason, getURI(), getName());
  reason.append(u"' with ");
  XPath2Utils::numToBuf(static_cast<unsigned int>(getMinArgs()), reason);
  reason.append(u" argument(s) has not been bound to an implementation");
  VANTOR_RAISE(FunctionException, stage1, reason.getRawBuffer(), this);
}

// No list means no restriction. An empty list would accept nothing, but resolveModes refuses one.
bool XQUserFunction::acceptsMode(const Mode* mode) const {
  if (modes_ == nullptr) return true;
  for (const Mode* own : *modes_) {
    if (own->equals(mode)) return true;
  }
  return false;
}

void XQUserFunction::resolveModes(StaticContext* context) {
  if (modes_->empty()) {
    VANTOR_RAISE(StaticErrorException, modeCheck, u"At least one mode must be specified for a template [err:XTSE0550]",
                 this);
  }
  // All resolved before any is compared: a later mode's name is needed to find it repeated.
  for (Mode* mode : *modes_) mode->staticResolution(context);
  for (auto it = modes_->begin(); it != modes_->end(); ++it) {
    Mode* mode = *it;
    if (mode->getState() == Mode::MODE_ALL && modes_->size() > 1) {
      VANTOR_RAISE(StaticErrorException, modeCheck,
                   u"The mode #all must not be specified in addition to other modes [err:XTSE0550]", mode);
    }
    // Looking only at later modes meets each pair once and places the error at the repetition: for
    // a, b, a the first entry matches the third, which is reported.
    for (auto later = it + 1; later != modes_->end(); ++later) {
      if (mode->getState() != (*later)->getState() || !sameText(mode->getURI(), (*later)->getURI()) ||
          !sameText(mode->getName(), (*later)->getName()))
        continue;
      XMLBuffer reason(127);
      reason.set(u"The mode ");
      appendExpandedName(reason, mode->getURI(), mode->getName());
      reason.append(u" has been specified more than once [err:XTSE0550]");
      VANTOR_RAISE(StaticErrorException, modeCheck, reason.getRawBuffer(), *later);
    }
  }
}

void XQUserFunction::resolveReturnType(StaticContext* context) {
  SequenceType* returnType = signature_->getReturnType();
  StaticType& type = staticAnalysis_.getStaticType();
  if (returnType == nullptr) {
    type = StaticType(StaticType::ITEM_TYPE, 0, StaticType::UNLIMITED);
    return;
  }
  // The conversion to the declared type goes around the body now, so that stage 2 resolves both
  // together. An external function has no body to convert and only gets the type.
  if (body_ != nullptr) body_ = returnType->convertFunctionArg(body_, context, false, returnType);
  bool isExact = false;
  returnType->getStaticType(type, context, isExact, returnType);
}

// Builds a call of the template whose arguments are variables named like its own parameters: for
// $a and $b it passes $a and $b. The signature must be resolved by then, and typeTemplateInstance
// has to declare these names before the call is typed.
void XQUserFunction::buildTemplateInstance(StaticContext* context) {
  XPath2MemoryManager* mm = context->getMemoryManager();
  VectorOfASTNodes args{VantorAllocator<ASTNode*>(mm)};
  if (const VectorOfArgumentSpecs* specs = signature_->getArgSpecs()) {
    for (const ArgumentSpec* spec : *specs) {
      XQVariable* reference = new (mm) XQVariable(spec->getURI(), spec->getName(), mm);
      if (spec->getLine() != 0) reference->setLocationInfo(spec);
      args.push_back(reference);
    }
  }
  templateInstance_ = createInstance(args, mm);
  templateInstance_->setLocationInfo(this);
}

// Needs stage 1 first, which made the template instance and put the return conversion around the
// body. The typing state returns to its former value at the end, so the real typing can still take
// place.
void XQUserFunction::staticResolutionStage2(StaticContext* context) {
  // Typing requests that reach this definition during its own resolution do nothing.
  AutoTypingStateReset hold(typingState_, TYPING_DONE);
  if (pattern_ != nullptr) {
    for (ASTNode*& pattern : *pattern_) pattern = pattern->staticResolution(context);
  }
  if (templateInstance_ != nullptr) templateInstance_ = templateInstance_->staticResolution(context);
  if (const VectorOfArgumentSpecs* specs = signature_->getArgSpecs()) {
    for (ArgumentSpec* spec : *specs) {
      if (spec->getDefaultValue() != nullptr) spec->setDefaultValue(spec->getDefaultValue()->staticResolution(context));
    }
  }
  if (body_ != nullptr) body_ = body_->staticResolution(context);
}

// Typing

void XQUserFunction::staticTypeFunctionCalls(ASTNode* expression, StaticContext* context, StaticTyper* typer) {
  UDFStaticTyper visitor(context, typer);
  visitor.run(expression);
}

// A definition not yet started is typed here, and a finished one is left alone. A request during
// its own typing marks it recursive and returns, leaving the caller with the analysis held so far,
// unless the stack shows a global variable in between.
void XQUserFunction::staticTypingOnce(StaticContext* context, StaticTyper* typer) {
  if (typingState_ == TYPING_NOT_STARTED) {
    typingState_ = TYPING_IN_PROGRESS;
    AutoTypingStackEntry entry(typer, nullptr, this);
    StaticTyper::GlobalVariables globals;
    {
      // The first pass also finds out which global variables the body uses. They are typed only
      // afterwards, while this function's stack entry is still in place, so an initializer that
      // calls back is caught as a cycle.
      AutoGlobalsUsed collect(typer, &globals);
      staticTyping(context, typer);
    }
    if (!globals.empty()) {
      for (XQGlobalVariable* global : globals) {
        // Below the 3.0 level a body sees only the variables declared before the function.
        if (!XQQuery::isVersion3(context) && global->isDeclaredAfter(this)) global->raiseDeclaredLater(this);
        global->staticTypingOnce(context, typer);
      }
      // Now with the variables' types known.
      staticTyping(context, typer);
    }
    typingState_ = TYPING_DONE;
    return;
  }
  // A finished definition is no longer on the typing stack: the walk below would find nothing.
  if (typingState_ == TYPING_DONE) return;
  recursive_ = true;
  // The global variable nearest above this function's entry depends on itself.
  const XQGlobalVariable* variable = nullptr;
  // Walks from the newest entry down to this function's own, overwriting `variable` on the way, so
  // the last one seen lies closest to the function. If f uses $v and $v calls f, the walk meets
  // $v, then f, and reports $v. If f calls g and g calls f, it meets no variable, which is plain
  // recursion.
  for (const StaticTyper::TypingStackEntry* entry = typer->getTypingStack(); entry != nullptr;
       entry = entry->previous) {
    if (entry->variable != nullptr) variable = entry->variable;
    if (entry->function != this) continue;
    if (variable == nullptr) return;
    XMLBuffer reason(127);
    reason.set(u"The initializing expression for variable ");
    appendExpandedName(reason, variable->getVariableURI(), variable->getVariableLocalName());
    reason.append(u" depends on itself [err:XQST0054]");
    VANTOR_RAISE(StaticErrorException, u"XQUserFunction::staticTypingOnce", reason.getRawBuffer(), variable);
  }
}

void XQUserFunction::staticTyping(StaticContext* context, StaticTyper* typer) {
  if (body_ == nullptr) return;
  if (signature_->getUpdating() == FunctionSignature::OPTION_TRUE && signature_->getReturnType() != nullptr) {
    VANTOR_RAISE(StaticErrorException, typing,
                 u"It is a static error for an updating function to declare a return type [err:XUST0028]", this);
  }
  // Callees come first so that calls in the body can copy their analyses. A call back to this
  // definition ends in the in-progress case of staticTypingOnce.
  if (context != nullptr) staticTypeFunctionCalls(body_, context, typer);
  typeBody(context, typer);
  checkUpdating();
  takeBodyAnalysis();
  // Comes last because the instance is a call of this very definition and draws on the analysis
  // just taken from the body.
  if (templateInstance_ != nullptr && context != nullptr) typeTemplateInstance(context, typer);
}

void XQUserFunction::typeBody(StaticContext* context, StaticTyper* typer) {
  StaticType contextItemType;
  if (pattern_ != nullptr && !pattern_->empty()) {
    // A pattern is tried on one node of any kind.
    AutoContextItemTypeReset candidate(context, StaticType(StaticType::NODE_TYPE, 1, 1));
    for (ASTNode*& pattern : *pattern_) {
      pattern = pattern->staticTyping(context, typer);
      // The address comparison picks out the first pattern, which sets the type; the others widen
      // it. Patterns typed as element and attribute give the union of both, and the cardinality is
      // then fixed at one because the body runs for a single node.
      if (&pattern == &pattern_->front())
        contextItemType = pattern->getStaticAnalysis().getStaticType();
      else
        contextItemType.typeUnion(pattern->getStaticAnalysis().getStaticType());
    }
    contextItemType.setCardinality(1, 1);
  }
  // A named template can be called with any kind of context item, so the narrower type found from
  // its patterns is given up.
  if (isTemplate_ && getName() != nullptr) contextItemType = StaticType(StaticType::ITEM_TYPE, 1, 1);
  if (context == nullptr) {
    body_ = body_->staticTyping(nullptr, typer);
    return;
  }
  AutoVariableTypeScope scope(context, isGlobal_);
  AutoContextItemTypeReset focus(context, contextItemType);
  if (const VectorOfArgumentSpecs* specs = signature_->getArgSpecs()) {
    VariableTypeStore* store = context->getVariableTypeStore();
    for (ArgumentSpec* spec : *specs) {
      // A default sees the parameters before its own.
      if (spec->getDefaultValue() != nullptr) {
        // The walk in staticTyping covers the body alone, so the functions that a default calls
        // have to be typed here.
        staticTypeFunctionCalls(spec->getDefaultValue(), context, typer);
        spec->setDefaultValue(spec->getDefaultValue()->staticTyping(context, typer));
      }
      store->declareVar(spec->getURI(), spec->getName(), spec->getStaticAnalysis());
    }
  }
  body_ = body_->staticTyping(context, typer);
}

// Reads the body's analysis, so it has to follow typeBody. An updating function accepts a body
// that is updating or possibly updating: () passes, while the literal 1 raises. Other definitions
// refuse a body only when it is marked updating.
void XQUserFunction::checkUpdating() const {
  const StaticAnalysis& analysis = body_->getStaticAnalysis();
  if (signature_->getUpdating() == FunctionSignature::OPTION_TRUE) {
    if (!analysis.isUpdating() && !analysis.isPossiblyUpdating()) {
      VANTOR_RAISE(StaticErrorException, typing,
                   u"It is a static error for the body expression of a user defined updating function not to be an "
                   u"updating expression [err:XUST0002]",
                   this);
    }
    return;
  }
  if (!analysis.isUpdating()) return;
  if (isTemplate_) {
    VANTOR_RAISE(StaticErrorException, typing,
                 u"It is a static error for the body expression of a template to be an updating expression "
                 u"[err:XUST0001]",
                 this);
  }
  VANTOR_RAISE(StaticErrorException, typing,
               u"It is a static error for the body expression of a user defined function to be an updating "
               u"expression [err:XUST0001]",
               this);
}

void XQUserFunction::takeBodyAnalysis() {
  // Emptied first because staticTyping can run twice: facts from the earlier pass, or from stage
  // 1, would otherwise mix with the body's.
  staticAnalysis_.clear();
  staticAnalysis_.copy(body_->getStaticAnalysis());
  // A body that may only stand for updates, such as (), leaves the function updating.
  if (signature_->getUpdating() == FunctionSignature::OPTION_TRUE) staticAnalysis_.updating(true);
  VectorOfArgumentSpecs* specs = signature_->getArgSpecs();
  if (specs == nullptr) return;
  for (ArgumentSpec* spec : *specs) {
    // Parameters are bound here and must not show up as free variables of the function. A removal
    // that finds nothing means the body does not refer to the parameter: with parameters $a and $b
    // and the body $a + $c, $a is removed, $b is marked unused and $c remains.
    if (!staticAnalysis_.removeVariable(spec->getURI(), spec->getName())) spec->setUsed(false);
  }
}

// The instance's arguments are variable references, and the scope in which typeBody declared the
// parameters is gone by now, so they are declared again, each as exactly one item of any type.
void XQUserFunction::typeTemplateInstance(StaticContext* context, StaticTyper* typer) {
  StaticAnalysis anyItem(context->getMemoryManager());
  anyItem.getStaticType() = StaticType(StaticType::ITEM_TYPE, 1, 1);
  AutoVariableTypeScope scope(context, false);
  if (const VectorOfArgumentSpecs* specs = signature_->getArgSpecs()) {
    VariableTypeStore* store = context->getVariableTypeStore();
    for (const ArgumentSpec* spec : *specs) store->declareVar(spec->getURI(), spec->getName(), anyItem);
  }
  // The instance is a call that the query does not contain, so messages about it would point at
  // nothing the user wrote.
  AutoMessageListenerReset silence(context, nullptr);
  templateInstance_ = templateInstance_->staticTyping(context, typer);
}

// Release

void XQUserFunction::releaseImpl() {
  // Only the list is freed, not the pattern nodes; body and template instance are left alone too,
  // since another copy may point at them. Each use of memMgr_ has to come before `delete this`.
  if (pattern_ != nullptr) freeList(pattern_, memMgr_);
  if (defaultPriorities_ != nullptr) freeList(defaultPriorities_, memMgr_);
  if (modes_ != nullptr) {
    for (Mode* mode : *modes_) delete mode;
    freeList(modes_, memMgr_);
  }
  signature_->release();
  staticAnalysis_.release();
  delete this;
}
