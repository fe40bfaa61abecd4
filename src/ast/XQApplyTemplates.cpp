// Template application: rule selection by priority, the run of one
// template, and the lazy walk over the selection with the built-in rules.
#include <vantor/ast/XQApplyTemplates.hpp>

#include <vantor/ast/StaticType.hpp>
#include <vantor/ast/TemplateTypingCache.hpp>
#include <vantor/ast/XQDocumentOrder.hpp>
#include <vantor/ast/XQEffectiveBooleanValue.hpp>
#include <vantor/ast/XQPredicate.hpp>
#include <vantor/ast/XQStep.hpp>
#include <vantor/ast/XQTreatAs.hpp>
#include <vantor/axis/NodeTest.hpp>
#include <vantor/context/AutoContextInfoReset.hpp>
#include <vantor/context/AutoCurrentModeReset.hpp>
#include <vantor/context/AutoVariableStoreReset.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/impl/VarStoreImpl.hpp>
#include <vantor/events/EventGenerator.hpp>
#include <vantor/events/EventHandler.hpp>
#include <vantor/events/SequenceBuilder.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/functions/XQFunction.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/functions/XQUserFunctionInstance.hpp>
#include <vantor/functions/sequence/FunctionNot.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/operators/Union.hpp>
#include <vantor/runtime/ClosureResult.hpp>
#include <vantor/runtime/ResultBufferImpl.hpp>
#include <vantor/runtime/ResultImpl.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/schema/SequenceType.hpp>
#include <vantor/simple-api/XQQuery.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

XERCES_CPP_NAMESPACE_USE

namespace {

const XMLCh resolution[] = u"XQApplyTemplates::staticResolution";
const XMLCh errXTTE0520[] = u"err:XTTE0520";

void raiseMissingParameter(const ArgumentSpec* parameter, const LocationInfo* location) {
  XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
  reason.set(u"No value is specified for the template parameter {");
  if (parameter->getURI() != nullptr) reason.append(parameter->getURI());
  reason.append(u'}');
  reason.append(parameter->getName());
  reason.append(u" [err:XTSE0690]");
  VANTOR_RAISE(StaticErrorException, resolution, reason.getRawBuffer(), location);
}

/// Whether some parameter of `tp` takes its default because no argument names it.
bool usesDefaults(const XQUserFunction* tp, const VectorOfTemplateArguments* arguments) {
  const VectorOfArgumentSpecs* parameters = tp->getSignature()->getArgSpecs();
  if (parameters == nullptr) return false;
  for (const ArgumentSpec* parameter : *parameters) {
    if (parameter->getDefaultValue() != nullptr &&
        XQTemplateArgument::find(arguments, parameter->getURI(), parameter->getName()) == nullptr)
      return true;
  }
  return false;
}

/// The store `tp`'s instance runs in when `scope` cannot serve as it is
/// (there is none, or a parameter takes its default); null when it can.
/// XTSE0690 at `location` for a parameter with neither argument nor default.
std::unique_ptr<VarStoreImpl> bindParameters(const XQUserFunction* tp, const VectorOfTemplateArguments* arguments,
                                             const VariableStore* scope, DynamicContext* context,
                                             const LocationInfo* location) {
  std::unique_ptr<VarStoreImpl> local;
  if (scope == nullptr || usesDefaults(tp, arguments)) {
    local.reset(new VarStoreImpl(context->getMemoryManager(), scope != nullptr ? scope : context->getVariableStore()));
  }
  // Defaults see the globals and the parameters bound before them, never the caller's variables.
  std::unique_ptr<VarStoreImpl> earlier;
  if (const VectorOfArgumentSpecs* parameters = tp->getSignature()->getArgSpecs()) {
    for (const ArgumentSpec* parameter : *parameters) {
      const XQTemplateArgument* argument =
          XQTemplateArgument::find(arguments, parameter->getURI(), parameter->getName());
      if (argument == nullptr && parameter->getDefaultValue() == nullptr) raiseMissingParameter(parameter, location);
      if (local == nullptr) continue;
      Result value;
      if (argument != nullptr) {
        // Arguments already in the shared scope stay there.
        if (scope != nullptr) {
          if (earlier != nullptr)
            earlier->setVar(parameter->getURI(), parameter->getName(),
                            scope->getVar(parameter->getURI(), parameter->getName()),
                            ResultBufferImpl::UNLIMITED_COUNT);
          continue;
        }
        value = argument->getValue()->createResult(context, 0);
      } else {
        if (earlier == nullptr) {
          earlier.reset(new VarStoreImpl(context->getMemoryManager(), context->getGlobalVariableStore()));
          for (const ArgumentSpec* before : *parameters) {
            if (before == parameter) break;
            earlier->setVar(before->getURI(), before->getName(), local->getVar(before->getURI(), before->getName()),
                            ResultBufferImpl::UNLIMITED_COUNT);
          }
        }
        const AutoVariableStoreReset defaults(context, earlier.get());
        value = parameter->getDefaultValue()->createResult(context, 0);
        // Read now, while the focus is the template's.
        value = Result(value->toSequence(context));
      }
      local->setVar(parameter->getURI(), parameter->getName(), value, ResultBufferImpl::UNLIMITED_COUNT);
      if (earlier != nullptr)
        earlier->setVar(parameter->getURI(), parameter->getName(),
                        local->getVar(parameter->getURI(), parameter->getName()), ResultBufferImpl::UNLIMITED_COUNT);
    }
  }
  return local;
}

/// A template instance's result together with the store its arguments
/// were bound in, which lives as long as the result.
class ScopedTemplateResult : public ResultImpl {
public:
  ScopedTemplateResult(const LocationInfo* location, std::unique_ptr<VarStoreImpl> scope)
    : ResultImpl(location), scope_(std::move(scope)) {}
  void setResult(Result result) { result_ = std::move(result); }
  Item::Ptr next(DynamicContext* context) override { return result_->next(context); }

private:
  std::unique_ptr<VarStoreImpl> scope_;
  Result result_;  // destroyed before the scope
};

/// One selection being processed: the apply-templates node's own, or the
/// children of a node that a built-in rule recurses into.
struct Frame {
  Result select;
  /// The selection read ahead, when a candidate reads the context size.
  Sequence items;
  bool readAhead = false;
  std::size_t position = 0;
  std::size_t size = 0;
  bool builtIn = false;

  Item::Ptr next(DynamicContext* context) {
    if (readAhead) return position < size ? items.item(position) : Item::Ptr();
    Item::Ptr item = select->next(context);
    if (item.isNull()) select = Result();
    return item;
  }
};

/// The walk over an apply-templates selection that both of its forms share.
/// The built-in rule of an element or document pushes a frame over its
/// children instead of nesting another walk, so document depth costs heap,
/// not stack. The with-param values are bound once, in the walk's scope.
class TemplateWalk {
public:
  TemplateWalk(const XQApplyTemplates* node, Result select, DynamicContext* context)
    : node_(node), scope_(context->getGlobalVariableStore()) {
    resolveMode(context);
    Frame frame{std::move(select), Sequence(context->getMemoryManager())};
    if (node->getRules().usesContextSize()) readAhead(frame, context);
    frames_.push_back(std::move(frame));
    if (node->getArguments() != nullptr && !node->getArguments()->empty()) {
      // Only the parameters are read through it: a template body sees the globals alone.
      arguments_.reset(new VarStoreImpl(context->getMemoryManager(), context->getGlobalVariableStore()));
      node->evaluateArguments(*arguments_, context);
      scope_ = arguments_.get();
    }
  }

  const TemplateMode* mode() const { return mode_; }
  /// The with-param values over the globals.
  const VariableStore* scope() const { return scope_; }

  /// Moves to the next node of the innermost selection that has one,
  /// finished selections dropped; false when the outermost is done too.
  /// The selections are read in the context's variable store.
  bool advance(DynamicContext* context) {
    while (!frames_.empty()) {
      Frame& frame = frames_.back();
      const Item::Ptr item = frame.next(context);
      if (item.isNull()) {
        frames_.pop_back();
        continue;
      }
      ++frame.position;
      // The select's check made every item of the first frame a node, and children are nodes.
      currentNode_ = static_cast<const Node*>(item.get());
      position_ = frame.position;
      size_ = frame.readAhead ? frame.size : 0;
      builtIn_ = frame.builtIn;
      return true;
    }
    return false;
  }

  /// The template rule for the node moved to, null for the built-in rules;
  /// then the node's focus and the walk's scope are the context's.
  const XQUserFunction* choose(DynamicContext* context) const {
    // Patterns can name global variables only.
    context->setVariableStore(context->getGlobalVariableStore());
    const TemplateRuleList& rules = builtIn_ ? node_->getBuiltInRules(context) : node_->getRules();
    const XQUserFunction* chosen = rules.select(currentNode_, mode_, context);
    enter(context);
    return chosen;
  }

  /// Installs the focus of the node moved to and the walk's scope.
  void enter(DynamicContext* context) const {
    context->setContextItem(currentNode_);
    context->setContextPosition(position_);
    context->setContextSize(size_);
    context->setVariableStore(scope_);
  }

  /// The built-in rules: an element or document applies templates to its
  /// children in the same mode with the same arguments, a text or attribute
  /// node becomes a text node of its string value, anything else gives
  /// nothing. Returns that string value, else null.
  const XMLCh* applyBuiltIn(DynamicContext* context, const LocationInfo* location) {
    const XMLCh* kind = currentNode_->dmNodeKind();
    if (kind == Node::element_string || kind == Node::document_string) {
      Frame frame{currentNode_->dmChildren(context, location), Sequence(context->getMemoryManager())};
      frame.builtIn = true;
      if (node_->getBuiltInRules(context).usesContextSize()) readAhead(frame, context);
      frames_.push_back(std::move(frame));
      return nullptr;
    }
    if (kind != Node::text_string && kind != Node::attribute_string) return nullptr;
    return currentNode_->dmStringValue(context);
  }

private:
  /// #current is the mode in force now; a named or default request is the node's.
  void resolveMode(DynamicContext* context) {
    const XQUserFunction::Mode* requested = node_->getMode();
    if (requested == nullptr || requested->getState() != XQUserFunction::Mode::MODE_CURRENT) {
      mode_ = requested != nullptr && requested->getState() == XQUserFunction::Mode::MODE_DEFAULT ? nullptr : requested;
      return;
    }
    mode_ = context->getCurrentMode();
  }

  static void readAhead(Frame& frame, DynamicContext* context) {
    frame.items = frame.select->toSequence(context);
    frame.select = Result();
    frame.readAhead = true;
    frame.size = frame.items.getLength();
  }

  const XQApplyTemplates* node_;
  const XQUserFunction::Mode* mode_ = nullptr;
  std::unique_ptr<VarStoreImpl> arguments_;
  const VariableStore* scope_;
  std::vector<Frame> frames_;
  Node::Ptr currentNode_;
  std::size_t position_ = 0;
  std::size_t size_ = 0;
  bool builtIn_ = false;
};

/// The lazy result of apply-templates. The focus, variable store and
/// current mode are set while a template's result is created and read, and
/// put back before every pull returns.
class ApplyTemplatesResult : public ResultImpl {
public:
  ApplyTemplatesResult(const XQApplyTemplates* node, Result select, DynamicContext* context)
    : ResultImpl(node), node_(node), walk_(node, std::move(select), context) {}

  Item::Ptr next(DynamicContext* context) override {
    const AutoContextInfoReset focus(context);
    const VariableStore* callers = context->getVariableStore();
    const AutoVariableStoreReset variables(context);
    const AutoCurrentModeReset mode(context, walk_.mode());
    for (;;) {
      if (current_.get() != nullptr) {
        walk_.enter(context);
        const Item::Ptr item = current_->next(context);
        if (item.notNull()) return item;
        current_ = Result();
      }
      context->testInterrupt();
      context->setVariableStore(callers);
      if (!walk_.advance(context)) return Item::Ptr();
      if (const XQUserFunction* chosen = walk_.choose(context)) {
        current_ = XQApplyTemplates::executeTemplate(chosen, node_->getArguments(), walk_.scope(), context, this);
      } else if (const XMLCh* text = walk_.applyBuiltIn(context, this)) {
        AutoDelete<SequenceBuilder> builder(context->createSequenceBuilder());
        builder->textEvent(text);
        builder->endEvent();
        current_ = Result(builder->getSequence());
      }
    }
  }

private:
  const XQApplyTemplates* node_;
  TemplateWalk walk_;
  Result current_;
};

}  // namespace

// TemplateRuleList

TemplateRuleList::TemplateRuleList(XPath2MemoryManager* mm) : rules_(VantorAllocator<Rule>(mm)) {}

void TemplateRuleList::assign(const UserFunctions& templates) {
  rules_.clear();
  usesContextSize_ = 0;
  for (std::size_t order = 0; order < templates.size(); ++order) {
    const XQUserFunction* tp = templates[order];
    if (tp == nullptr || tp->getPattern() == nullptr) continue;
    for (std::size_t pattern = 0; pattern < tp->getPattern()->size(); ++pattern)
      rules_.push_back(Rule{tp, pattern, tp->getPatternPriority(pattern), order, Shape()});
  }
  std::stable_sort(rules_.begin(), rules_.end(), [](const Rule& a, const Rule& b) {
    if (a.priority != b.priority) return a.priority > b.priority;
    return a.order > b.order;
  });
}

bool TemplateRuleList::usesContextSize() const {
  if (usesContextSize_ == 0) {
    usesContextSize_ = 1;
    for (const Rule& rule : rules_) {
      if (rule.function->getBodyStaticAnalysis().isContextSizeUsed()) usesContextSize_ = 2;
    }
  }
  return usesContextSize_ == 2;
}

namespace {

bool passesSelfTest(const XQStep* step, const Node::Ptr& node, DynamicContext* context) {
  return step->getNodeTest() == nullptr || step->getNodeTest()->filterNode(node, context);
}

/// A step on `axis` whose test is a wildcard of any kind (`kind` null) or of one kind.
bool isWildStep(const ASTNode* expression, XQStep::Axis axis, const XMLCh* kind) {
  const XQStep* step = astCastIf<XQStep>(expression);
  if (step == nullptr || step->getAxis() != axis || step->getNodeTest() == nullptr) return false;
  const NodeTest* test = step->getNodeTest();
  if (test->hasItemType() || !test->getNameWildcard() || !test->getNamespaceWildcard()) return false;
  if (kind == nullptr) return test->getTypeWildcard() && !test->getHasChildren();
  return !test->getTypeWildcard() && test->getNodeType() == kind;
}

/// not(self::attribute() | self::namespace-node()), as resolution leaves it.
bool isChildKindCheck(const ASTNode* predicate) {
  const XQFunction* call = astCastIf<XQFunction>(predicate);
  if (call == nullptr || call->getFunctionName() != FunctionNot::name || call->getArguments().size() != 1) return false;
  const ASTNode* operand = call->getArguments()[0];
  if (const XQEffectiveBooleanValue* ebv = astCastIf<XQEffectiveBooleanValue>(operand)) operand = ebv->getExpression();
  if (const XQDocumentOrder* order = astCastIf<XQDocumentOrder>(operand)) operand = order->getExpression();
  const XQOperator* both = astCastIf<XQOperator>(operand);
  return both != nullptr && both->getOperatorName() == Union::name && both->getArguments().size() == 2 &&
         isWildStep(both->getArguments()[0], XQStep::SELF, Node::attribute_string) &&
         isWildStep(both->getArguments()[1], XQStep::SELF, Node::namespace_string);
}

/// The conditions the compiled kind tests of children and a leading "//"
/// put on the candidate itself, which are answered without evaluating them.
enum CheapCondition : unsigned int {
  HAS_PARENT = 1,
  IN_DOCUMENT = 2,
  NOT_ATTRIBUTE_OR_NAMESPACE = 4,
};

/// The cheap condition `predicate` is, or 0.
unsigned int cheapCondition(const ASTNode* predicate) {
  if (isWildStep(predicate, XQStep::PARENT, nullptr)) return HAS_PARENT;
  if (isWildStep(predicate, XQStep::ANCESTOR, Node::document_string)) return IN_DOCUMENT;
  if (isChildKindCheck(predicate)) return NOT_ATTRIBUTE_OR_NAMESPACE;
  return 0;
}

bool holds(unsigned int conditions, const Node::Ptr& node, const DynamicContext* context) {
  if ((conditions & NOT_ATTRIBUTE_OR_NAMESPACE) != 0 &&
      (node->dmNodeKind() == Node::attribute_string || node->dmNodeKind() == Node::namespace_string))
    return false;
  if ((conditions & (HAS_PARENT | IN_DOCUMENT)) == 0) return true;
  // Asked through the root: a store may find a parent only by a walk.
  const Node::Ptr root = node->root(context);
  if (root->equals(node)) return false;
  return (conditions & IN_DOCUMENT) == 0 || root->dmNodeKind() == Node::document_string;
}

}  // namespace

TemplateRuleList::Shape TemplateRuleList::Shape::of(const ASTNode* pattern) {
  Shape shape;
  shape.pattern = pattern;
  // Every compiled pattern but an id() one tests the candidate with a self
  // step innermost: that test, asked straight away, turns most nodes down.
  const ASTNode* inner = pattern;
  while (const XQPredicate* predicate = astCastIf<XQPredicate>(inner)) inner = predicate->getExpression();
  const XQStep* step = astCastIf<XQStep>(inner);
  if (step == nullptr || step->getAxis() != XQStep::SELF) return shape;
  shape.self = step;
  shape.cheap = true;
  // The predicates from the outermost in, up to the first that must be evaluated.
  for (const ASTNode* level = pattern; level != inner;) {
    const XQPredicate* predicate = static_cast<const XQPredicate*>(level);
    const unsigned int condition = cheapCondition(predicate->getPredicate());
    if (condition == 0) {
      shape.cheap = false;
      break;
    }
    shape.conditions |= condition;
    level = predicate->getExpression();
  }
  return shape;
}

bool TemplateRuleList::matches(const Rule& rule, const Node::Ptr& node, DynamicContext* context,
                               std::optional<AutoContextInfoReset>& focus) {
  const ASTNode* pattern = (*rule.function->getPattern())[rule.pattern];
  if (rule.shape.pattern != pattern) rule.shape = Shape::of(pattern);
  const Shape& shape = rule.shape;
  if (shape.self != nullptr) {
    if (!passesSelfTest(shape.self, node, context) || !holds(shape.conditions, node, context)) return false;
    if (shape.cheap) return true;
  }
  // Only an evaluated pattern needs the candidate as its focus.
  if (!focus.has_value()) {
    focus.emplace(context);
    context->setContextItem(node);
    context->setContextPosition(1);
    context->setContextSize(1);
  }
  Result result = pattern->createResult(context, 0);
  return result->next(context).notNull();
}

const XQUserFunction* TemplateRuleList::select(const Node::Ptr& node, const XQUserFunction::Mode* mode,
                                               DynamicContext* context) const {
  std::optional<AutoContextInfoReset> focus;
  for (const Rule& rule : rules_) {
    if (!rule.function->acceptsMode(mode)) continue;
    if (matches(rule, node, context, focus)) return rule.function;
  }
  return nullptr;
}

// XQApplyTemplates

XQApplyTemplates::XQApplyTemplates(ASTNode* select, VectorOfTemplateArguments* arguments, XQUserFunction::Mode* mode,
                                   XPath2MemoryManager* mm)
  : ASTNodeImpl(APPLY_TEMPLATES, mm),
    select_(select),
    args_(arguments),
    mode_(mode),
    candidates_(VantorAllocator<XQUserFunction*>(mm)),
    rules_(mm),
    builtInRules_(mm) {}

XQApplyTemplates::XQApplyTemplates(ASTNode* select, VectorOfTemplateArguments* arguments, XQUserFunction::Mode* mode,
                                   const UserFunctions& candidates, XPath2MemoryManager* mm)
  : XQApplyTemplates(select, arguments, mode, mm) {
  candidates_.assign(candidates.begin(), candidates.end());
}

XQApplyTemplates::~XQApplyTemplates() = default;

ASTNode* XQApplyTemplates::staticResolution(StaticContext* context) {
  XPath2MemoryManager* mm = context->getMemoryManager();
  SequenceType* nodes = new (mm)
      SequenceType(new (mm) SequenceType::ItemType(SequenceType::ItemType::ANY_NODE_TEST), SequenceType::OCCURS_ANY);
  nodes->setLocationInfo(this);
  XQTreatAs* check = new (mm) XQTreatAs(select_, nodes, mm, errXTTE0520);
  check->setLocationInfo(this);
  select_ = check->staticResolution(context);
  XQTemplateArgument::staticResolution(args_, context, resolution, /*resolveValues=*/true);
  if (mode_ != nullptr) mode_->staticResolution(context);
  return this;
}

ASTNode* XQApplyTemplates::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clear();
  const StaticType& selected = select_->getStaticAnalysis().getStaticType();
  // The built-in rules make text nodes and, through an element or a
  // document, may apply any template of the mode.
  const bool builtInRecursion = selected.containsType(StaticType::ELEMENT_TYPE | StaticType::DOCUMENT_TYPE);
  const bool builtInText =
      builtInRecursion || selected.containsType(StaticType::TEXT_TYPE | StaticType::ATTRIBUTE_TYPE);
  if (context != nullptr) {
    // A module being typed shares the reading of its templates among its calls.
    std::optional<TemplateTypingCache> own;
    TemplateTypingCache* cache =
        context->getModule() != nullptr ? context->getModule()->getTemplateTypingCache() : nullptr;
    if (cache == nullptr) cache = &own.emplace(context->getMemoryManager());
    const UserFunctions& templates = context->getTemplateRules();
    const TemplateTypingCache::Reach& candidates = cache->candidates(templates, mode_, selected.getFlags());
    candidates_.assign(candidates.candidates.begin(), candidates.candidates.end());
    rulesKnown_ = false;
    // The mode's templates include every candidate.
    const TemplateTypingCache::Reach& reached = builtInRecursion ? cache->modeTemplates(templates, mode_) : candidates;
    XQTemplateArgument::typeCall(staticAnalysis_, reached.analysis, args_, select_);
  } else {
    XQTemplateArgument::typeCall(staticAnalysis_, candidates_, args_, select_);
  }
  StaticType& type = staticAnalysis_.getStaticType();
  if (builtInText) {
    type |= StaticType(StaticType::TEXT_TYPE, 0, 1);
    staticAnalysis_.creative(true);
  }
  // Every selected node adds its template's items, in no node order.
  type.multiply(0, StaticType::UNLIMITED);
  staticAnalysis_.setProperties(0);
  staticAnalysis_.forceNoFolding(true);
  return this;
}

Result XQApplyTemplates::createResult(DynamicContext* context, int) const {
  return ClosureResult::create(staticAnalysis_, context,
                               new ApplyTemplatesResult(this, select_->createResult(context, 0), context));
}

EventGenerator::Ptr XQApplyTemplates::generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                                     bool preserveType) const {
  TemplateWalk walk(this, select_->createResult(context, 0), context);
  const AutoContextInfoReset focus(context);
  const VariableStore* callers = context->getVariableStore();
  const AutoVariableStoreReset variables(context);
  const AutoCurrentModeReset mode(context, walk.mode());
  for (;;) {
    context->testInterrupt();
    context->setVariableStore(callers);
    if (!walk.advance(context)) return EventGenerator::Ptr();
    if (const XQUserFunction* chosen = walk.choose(context))
      generateTemplate(chosen, args_, walk.scope(), events, context, this, preserveNS, preserveType);
    else if (const XMLCh* text = walk.applyBuiltIn(context, this))
      events->textEvent(text);
  }
}

void XQApplyTemplates::evaluateArguments(VarStoreImpl& scope, DynamicContext* context) const {
  if (args_ == nullptr) return;
  for (const XQTemplateArgument* argument : *args_) {
    scope.setVar(argument->getURI(), argument->getName(), argument->getValue()->createResult(context, 0),
                 ResultBufferImpl::UNLIMITED_COUNT);
  }
}

Result XQApplyTemplates::executeTemplate(const XQUserFunction* tp, const VectorOfTemplateArguments* arguments,
                                         const VariableStore* scope, DynamicContext* context,
                                         const LocationInfo* location) {
  std::unique_ptr<VarStoreImpl> local = bindParameters(tp, arguments, scope, context, location);
  if (local == nullptr) {
    const AutoVariableStoreReset store(context, scope);
    return tp->getTemplateInstance()->createResult(context, 0);
  }
  const AutoVariableStoreReset store(context, local.get());
  Result instance = tp->getTemplateInstance()->createResult(context, 0);
  ScopedTemplateResult* result = new ScopedTemplateResult(location, std::move(local));
  Result owner(result);
  result->setResult(std::move(instance));
  return owner;
}

void XQApplyTemplates::generateTemplate(const XQUserFunction* tp, const VectorOfTemplateArguments* arguments,
                                        const VariableStore* scope, EventHandler* events, DynamicContext* context,
                                        const LocationInfo* location, bool preserveNS, bool preserveType) {
  const std::unique_ptr<VarStoreImpl> local = bindParameters(tp, arguments, scope, context, location);
  const AutoVariableStoreReset store(context, local != nullptr ? local.get() : scope);
  const ASTNode* instance = tp->getTemplateInstance();
  if (const XQUserFunctionInstance* call = astCastIf<XQUserFunctionInstance>(instance))
    call->generateEventsInPlace(events, context, preserveNS, preserveType);
  else
    EventGenerator::run(instance, events, context, preserveNS, preserveType);
}

const TemplateRuleList& XQApplyTemplates::getRules() const {
  if (!rulesKnown_) {
    rules_.assign(candidates_);
    rulesKnown_ = true;
  }
  return rules_;
}

const TemplateRuleList& XQApplyTemplates::getBuiltInRules(DynamicContext* context) const {
  if (!builtInRulesKnown_) {
    builtInRules_.assign(context->getTemplateRules());
    builtInRulesKnown_ = true;
  }
  return builtInRules_;
}
