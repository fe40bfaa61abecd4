// Template application: rule selection by priority, the run of one
// template, and the lazy walk over the selection with the built-in rules.
#include <vantor/ast/XQApplyTemplates.hpp>

#include <vantor/ast/StaticType.hpp>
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
#include <vantor/events/SequenceBuilder.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/functions/XQFunction.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/functions/sequence/FunctionNot.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/operators/Union.hpp>
#include <vantor/runtime/ClosureResult.hpp>
#include <vantor/runtime/ResultBufferImpl.hpp>
#include <vantor/runtime/ResultImpl.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/schema/SequenceType.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <memory>
#include <utility>

XERCES_CPP_NAMESPACE_USE

namespace {

const XMLCh resolution[] = u"XQApplyTemplates::staticResolution";
const XMLCh errXTTE0520[] = u"err:XTTE0520";

/// A template without modes takes part in every mode.
bool acceptsMode(const XQUserFunction* tp, const XQUserFunction::Mode* mode) {
  const XQUserFunction::ModeList* modes = tp->getModeList();
  if (modes == nullptr) return true;
  for (const XQUserFunction::Mode* own : *modes) {
    if (own->equals(mode)) return true;
  }
  return false;
}

void raiseMissingParameter(const ArgumentSpec* parameter, const LocationInfo* location) {
  XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
  reason.set(u"No value is specified for the template parameter {");
  if (parameter->getURI() != nullptr) reason.append(parameter->getURI());
  reason.append(u'}');
  reason.append(parameter->getName());
  reason.append(u" [err:XTSE0690]");
  VANTOR_RAISE(StaticErrorException, resolution, reason.getRawBuffer(), location);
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

/// The lazy result of apply-templates. The built-in rule of an element or
/// document pushes a frame over its children instead of nesting another
/// result, so document depth costs heap, not stack. The focus, variable
/// store and current mode are set while a template's result is created and
/// read, and put back before every pull returns.
class ApplyTemplatesResult : public ResultImpl {
public:
  ApplyTemplatesResult(const XQApplyTemplates* node, Result select, DynamicContext* context)
    : ResultImpl(node),
      node_(node),
      // Only the parameters are read through it: a template body sees the globals alone.
      scope_(new VarStoreImpl(context->getMemoryManager(), context->getGlobalVariableStore())) {
    resolveMode(context);
    Frame frame{std::move(select), Sequence(context->getMemoryManager())};
    if (node->getRules().usesContextSize()) readAhead(frame, context);
    frames_.push_back(std::move(frame));
    node->evaluateArguments(*scope_, context);
  }

  Item::Ptr next(DynamicContext* context) override {
    const AutoContextInfoReset focus(context);
    const VariableStore* callers = context->getVariableStore();
    const AutoVariableStoreReset variables(context);
    const AutoCurrentModeReset mode(context, mode_);
    for (;;) {
      if (current_.get() != nullptr) {
        setFocus(context);
        context->setVariableStore(scope_.get());
        const Item::Ptr item = current_->next(context);
        if (item.notNull()) return item;
        current_ = Result();
      }
      context->testInterrupt();
      context->setVariableStore(callers);
      if (!advance(context)) return Item::Ptr();
      // Patterns can name global variables only.
      context->setVariableStore(context->getGlobalVariableStore());
      const TemplateRuleList& rules = builtIn_ ? node_->getBuiltInRules(context) : node_->getRules();
      const XQUserFunction* chosen = rules.select(currentNode_, mode_, context);
      setFocus(context);
      context->setVariableStore(scope_.get());
      if (chosen != nullptr)
        current_ = XQApplyTemplates::executeTemplate(chosen, node_->getArguments(), scope_.get(), context, this);
      else
        executeDefaultTemplate(context);
    }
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

  /// The next node of the innermost selection that has one, finished
  /// selections dropped; false when the outermost is done too.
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

  void setFocus(DynamicContext* context) const {
    context->setContextItem(currentNode_);
    context->setContextPosition(position_);
    context->setContextSize(size_);
  }

  /// The built-in rules: an element or document applies templates to its
  /// children in the same mode with the same arguments, a text or attribute
  /// node becomes a text node of its string value, anything else gives nothing.
  void executeDefaultTemplate(DynamicContext* context) {
    const XMLCh* kind = currentNode_->dmNodeKind();
    if (kind == Node::element_string || kind == Node::document_string) {
      Frame frame{currentNode_->dmChildren(context, this), Sequence(context->getMemoryManager())};
      frame.builtIn = true;
      if (node_->getBuiltInRules(context).usesContextSize()) readAhead(frame, context);
      frames_.push_back(std::move(frame));
      return;
    }
    if (kind != Node::text_string && kind != Node::attribute_string) return;
    AutoDelete<SequenceBuilder> builder(context->createSequenceBuilder());
    builder->textEvent(currentNode_->dmStringValue(context));
    builder->endEvent();
    current_ = Result(builder->getSequence());
  }

  const XQApplyTemplates* node_;
  const XQUserFunction::Mode* mode_ = nullptr;
  std::unique_ptr<VarStoreImpl> scope_;
  std::vector<Frame> frames_;
  Node::Ptr currentNode_;
  std::size_t position_ = 0;
  std::size_t size_ = 0;
  bool builtIn_ = false;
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
      rules_.push_back(Rule{tp, pattern, tp->getPatternPriority(pattern), order});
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

/// Asked through the root: a store may find a parent only by a walk.
bool hasParent(const Node::Ptr& node, const DynamicContext* context) {
  return !node->root(context)->equals(node);
}

/// The conditions the compiled kind tests of children and a leading "//"
/// put on the candidate itself, answered without evaluating them. Returns
/// false when `predicate` is no such condition.
bool cheapCondition(const ASTNode* predicate, const Node::Ptr& node, const DynamicContext* context, bool& holds) {
  if (isWildStep(predicate, XQStep::PARENT, nullptr)) {
    holds = hasParent(node, context);
    return true;
  }
  if (isWildStep(predicate, XQStep::ANCESTOR, Node::document_string)) {
    const Node::Ptr root = node->root(context);
    holds = root->dmNodeKind() == Node::document_string && !root->equals(node);
    return true;
  }
  if (isChildKindCheck(predicate)) {
    holds = node->dmNodeKind() != Node::attribute_string && node->dmNodeKind() != Node::namespace_string;
    return true;
  }
  return false;
}

}  // namespace

bool TemplateRuleList::matches(const ASTNode* pattern, const Node::Ptr& node, DynamicContext* context) {
  // Every compiled pattern but an id() one tests the candidate with a self
  // step innermost: that test, asked straight away, turns most nodes down.
  const ASTNode* inner = pattern;
  while (const XQPredicate* predicate = astCastIf<XQPredicate>(inner)) inner = predicate->getExpression();
  const XQStep* step = astCastIf<XQStep>(inner);
  if (step != nullptr && step->getAxis() == XQStep::SELF) {
    if (!passesSelfTest(step, node, context)) return false;
    bool cheap = true;
    bool holds = true;
    for (const ASTNode* level = pattern; cheap && holds && level != inner;) {
      const XQPredicate* predicate = static_cast<const XQPredicate*>(level);
      cheap = cheapCondition(predicate->getPredicate(), node, context, holds);
      level = predicate->getExpression();
    }
    if (cheap) return holds;
  }
  Result result = pattern->createResult(context, 0);
  return result->next(context).notNull();
}

const XQUserFunction* TemplateRuleList::select(const Node::Ptr& node, const XQUserFunction::Mode* mode,
                                               DynamicContext* context) const {
  const AutoContextInfoReset focus(context);
  context->setContextItem(node);
  context->setContextPosition(1);
  context->setContextSize(1);
  for (const Rule& rule : rules_) {
    if (!acceptsMode(rule.function, mode)) continue;
    if (matches((*rule.function->getPattern())[rule.pattern], node, context)) return rule.function;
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
  rules_.assign(candidates_);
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
  if (context != nullptr) {
    const UserFunctions& templates = context->getTemplateRules();
    candidates_.assign(templates.begin(), templates.end());
    for (XQUserFunction*& tp : candidates_) {
      if (tp->getPattern() == nullptr || !acceptsMode(tp, mode_)) {
        tp = nullptr;
        continue;
      }
      bool overlaps = false;
      for (const ASTNode* pattern : *tp->getPattern())
        overlaps = overlaps || pattern->getStaticAnalysis().getStaticType().containsType(selected);
      if (!overlaps) tp = nullptr;
    }
    rules_.assign(candidates_);
  }
  // The built-in rules make text nodes and, through an element or a
  // document, may apply any template of the mode.
  const bool builtInRecursion = selected.containsType(StaticType::ELEMENT_TYPE | StaticType::DOCUMENT_TYPE);
  const bool builtInText =
      builtInRecursion || selected.containsType(StaticType::TEXT_TYPE | StaticType::ATTRIBUTE_TYPE);
  UserFunctions reached(candidates_.begin(), candidates_.end(), VantorAllocator<XQUserFunction*>(getMemoryManager()));
  if (builtInRecursion && context != nullptr) {
    for (XQUserFunction* tp : context->getTemplateRules()) {
      if (tp->getPattern() != nullptr && acceptsMode(tp, mode_)) reached.push_back(tp);
    }
  }
  XQTemplateArgument::typeCall(staticAnalysis_, reached, args_, select_);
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
  std::unique_ptr<VarStoreImpl> local;
  if (scope == nullptr) local.reset(new VarStoreImpl(context->getMemoryManager(), context->getVariableStore()));
  if (const VectorOfArgumentSpecs* parameters = tp->getSignature()->getArgSpecs()) {
    for (const ArgumentSpec* parameter : *parameters) {
      const XQTemplateArgument* argument =
          XQTemplateArgument::find(arguments, parameter->getURI(), parameter->getName());
      if (argument == nullptr) raiseMissingParameter(parameter, location);
      if (local != nullptr)
        local->setVar(parameter->getURI(), parameter->getName(), argument->getValue()->createResult(context, 0),
                      ResultBufferImpl::UNLIMITED_COUNT);
    }
  }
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

const TemplateRuleList& XQApplyTemplates::getBuiltInRules(DynamicContext* context) const {
  if (!builtInRulesKnown_) {
    builtInRules_.assign(context->getTemplateRules());
    builtInRulesKnown_ = true;
  }
  return builtInRules_;
}
