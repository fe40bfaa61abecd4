// Named template calls: the written form resolved into an ordinary call of
// the template, the computed form looked up at every evaluation.
#include <vantor/ast/XQCallTemplate.hpp>

#include <vantor/ast/StaticType.hpp>
#include <vantor/ast/XQApplyTemplates.hpp>
#include <vantor/ast/XQNameExpression.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/runtime/ClosureResult.hpp>
#include <vantor/utils/XPath2NSUtils.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <vector>

// Calls a named template. When the name is written out and every parameter is given a value,
// static resolution replaces this node with an ordinary call and releases it. When a parameter
// falls back on its default, or the name is computed, the node stays and lookUp finds the template
// at each evaluation. Typing then works on the candidates taken from the context's template rules.
// Both evaluation methods pass the found template and the arguments to XQApplyTemplates.
XERCES_CPP_NAMESPACE_USE

namespace {

const XMLCh resolution[] = u"XQCallTemplate::staticResolution";

/// `prefix` + "{uri}name" + `suffix`, raised from this class at `location`.
[[noreturn]] void raiseNamed(const XMLCh* prefix, const XMLCh* uri, const XMLCh* name, const XMLCh* suffix,
                             const LocationInfo* location) {
  // A null uri or name adds nothing, but the braces are written regardless. With uri "urn:a" and
  // name "t", raiseUndefined gives "A template called {urn:a}t is not defined [err:XTSE0650]".
  XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
  reason.set(prefix);
  reason.append(u'{');
  if (uri != nullptr) reason.append(uri);
  reason.append(u'}');
  if (name != nullptr) reason.append(name);
  reason.append(suffix);
  VANTOR_RAISE(StaticErrorException, resolution, reason.getRawBuffer(), location);
}

// Shared by resolveCall and lookUp, so a name that is first found missing during evaluation also
// raises a StaticErrorException.
[[noreturn]] void raiseUndefined(const XMLCh* uri, const XMLCh* name, const LocationInfo* location) {
  raiseNamed(u"A template called ", uri, name, u" is not defined [err:XTSE0650]", location);
}

}  // namespace

// Leaves uri_ and name_ null; staticResolution takes a null name_ as the sign that the QName still
// has to be split.
XQCallTemplate::XQCallTemplate(const XMLCh* qname, VectorOfTemplateArguments* arguments, XPath2MemoryManager* mm)
  : XQCallTemplate(qname, nullptr, nullptr, nullptr, arguments, UserFunctions(VantorAllocator<XQUserFunction*>(mm)),
                   mm) {}

XQCallTemplate::XQCallTemplate(ASTNode* nameExpression, VectorOfTemplateArguments* arguments, XPath2MemoryManager* mm)
  : XQCallTemplate(nullptr, nullptr, nullptr, nameExpression, arguments,
                   UserFunctions(VantorAllocator<XQUserFunction*>(mm)), mm) {}

// The QName is pooled and the candidates are copied, but uri, name and the argument vector are
// kept as the pointers given. resolveCall later destroys that vector, so it must come from the
// same memory manager.
XQCallTemplate::XQCallTemplate(const XMLCh* qname, const XMLCh* uri, const XMLCh* name, ASTNode* nameExpression,
                               VectorOfTemplateArguments* arguments, const UserFunctions& candidates,
                               XPath2MemoryManager* mm)
  : ASTNodeImpl(CALL_TEMPLATE, mm),
    qname_(mm->getPooledString(qname)),
    uri_(uri),
    name_(name),
    nameExpr_(nameExpression),
    args_(arguments),
    candidates_(candidates.begin(), candidates.end(), VantorAllocator<XQUserFunction*>(mm)) {}

XQCallTemplate::~XQCallTemplate() = default;

ASTNode* XQCallTemplate::staticResolution(StaticContext* context) {
  XPath2MemoryManager* mm = context->getMemoryManager();
  if (nameExpr_ != nullptr) {
    XQNameExpression* name = new (mm) XQNameExpression(nameExpr_, mm, /*useDefaultNamespace=*/false);
    name->setLocationInfo(this);
    nameExpr_ = name->staticResolution(context);
  } else if (name_ == nullptr) {
    // A name without a prefix takes the default function namespace, not the default element
    // namespace. A call built with its name already set skips this step.
    const XMLCh* prefix = XPath2NSUtils::getPrefix(qname_, mm);
    uri_ = mm->getPooledString(prefix != nullptr && *prefix != 0 ? context->getUriBoundToPrefix(prefix, this)
                                                                 : context->getDefaultFuncNS());
    name_ = mm->getPooledString(XPath2NSUtils::getLocalName(qname_));
  }
  // The values stay unresolved here because each path resolves them later: the new call does it
  // for its operands, and the paths that keep this node do it themselves. Resolving them here as
  // well would do it twice.
  XQTemplateArgument::staticResolution(args_, context, resolution, /*resolveValues=*/false);
  if (nameExpr_ == nullptr) return resolveCall(context);
  if (args_ != nullptr) {
    for (XQTemplateArgument* argument : *args_) argument->setValue(argument->getValue()->staticResolution(context));
  }
  return this;
}

// Matches arguments to parameters by name and returns either a new call, after which this node is
// gone, or this node itself.
ASTNode* XQCallTemplate::resolveCall(StaticContext* context) {
  const XQUserFunction* tp = context->lookUpNamedTemplate(uri_, name_);
  if (tp == nullptr) raiseUndefined(uri_, name_, this);
  XPath2MemoryManager* mm = context->getMemoryManager();
  VectorOfASTNodes values{VantorAllocator<ASTNode*>(mm)};
  // Runs parallel to args_ and marks the arguments that some parameter took. Those left false are
  // reported below as unknown to the template.
  std::vector<bool> used(args_ == nullptr ? 0 : args_->size(), false);
  bool defaults = false;
  if (const VectorOfArgumentSpecs* parameters = tp->getSignature()->getArgSpecs()) {
    for (const ArgumentSpec* parameter : *parameters) {
      const XQTemplateArgument* argument = XQTemplateArgument::find(args_, parameter->getURI(), parameter->getName());
      // Nothing is pushed for a defaulted parameter, so values falls short of the signature. That
      // does no harm, as values is not used once defaults is set. With parameters a (has a
      // default) and b (has none), passing only b sets defaults, while passing only a raises
      // XTSE0690 for b.
      if (argument == nullptr && parameter->getDefaultValue() != nullptr) {
        defaults = true;
        continue;
      }
      if (argument == nullptr) {
        raiseNamed(u"No value is specified for the template parameter ", parameter->getURI(), parameter->getName(),
                   u" [err:XTSE0690]", this);
      }
      // Values are collected in parameter order, whatever the order in which the call wrote its
      // arguments.
      values.push_back(argument->getValue());
      used[static_cast<std::size_t>(std::find(args_->begin(), args_->end(), argument) - args_->begin())] = true;
    }
  }
  for (std::size_t i = 0; i < used.size(); ++i) {
    if (used[i]) continue;
    const XQTemplateArgument* extra = (*args_)[i];
    // Raised at the argument's own position, whereas the other errors here point at the call.
    raiseNamed(u"The template does not have a parameter named ", extra->getURI(), extra->getName(), u" [err:XTSE0680]",
               extra);
  }
  // A default is evaluated apart from the caller's variables: the call stays one by name.
  if (defaults) {
    if (args_ != nullptr) {
      // No new call will take these values over, so they are resolved here for the node that
      // stays.
      for (XQTemplateArgument* argument : *args_) argument->setValue(argument->getValue()->staticResolution(context));
    }
    return this;
  }
  // Must run before the arguments are torn down, since values holds expressions that still hang on
  // them.
  ASTNode* call = tp->createInstance(values, mm);
  call->setLocationInfo(this);
  // The values now belong to the call; this node and its arguments go.
  if (args_ != nullptr) {
    for (XQTemplateArgument* argument : *args_) {
      // Detached first, so that releasing the argument cannot touch an expression the new call now
      // owns.
      argument->setValue(nullptr);
      argument->release();
    }
    args_->~VectorOfTemplateArguments();
    mm->deallocate(args_);
    // Cleared before release(), so that nothing run from there sees the freed vector.
    args_ = nullptr;
  }
  // From here on only the locals call and context may be used; the location was handed to the call
  // beforehand.
  release();
  return call->staticResolution(context);
}

ASTNode* XQCallTemplate::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clear();
  if (context != nullptr) {
    const UserFunctions& templates = context->getTemplateRules();
    // Copied afresh at each typing that has a context; with a null context the earlier candidates
    // are kept.
    candidates_.assign(templates.begin(), templates.end());
    for (XQUserFunction*& tp : candidates_) {
      // Rules without a name cannot be called, yet they are nulled and not erased, so positions
      // still match the context's list. A list of an unnamed rule and t becomes null, t. Users of
      // candidates_ must expect null entries.
      if (tp->getName() == nullptr) tp = nullptr;
    }
  }
  XQTemplateArgument::typeCall(staticAnalysis_, candidates_, args_, nameExpr_);
  return this;
}

// Never returns null: a missing template raises.
const XQUserFunction* XQCallTemplate::lookUp(DynamicContext* context) const {
  if (nameExpr_ == nullptr) {
    const XQUserFunction* tp = context->lookUpNamedTemplate(uri_, name_);
    if (tp == nullptr) raiseUndefined(uri_, name_, this);
    return tp;
  }
  Result name = nameExpr_->createResult(context, 0);
  // The item must stay held until the end, because qname and the strings passed to the lookup and
  // to the error belong to it.
  const Item::Ptr item = name->next(context);
  // The name expression gives exactly one xs:QName.
  const ATQNameOrDerived* qname = static_cast<const ATQNameOrDerived*>(item.get());
  const XQUserFunction* tp = context->lookUpNamedTemplate(qname->getURI(), qname->getName());
  if (tp == nullptr) raiseUndefined(qname->getURI(), qname->getName(), this);
  return tp;
}

Result XQCallTemplate::createResult(DynamicContext* context, int) const {
  return XQApplyTemplates::executeTemplate(lookUp(context), args_, nullptr, context, this);
}

EventGenerator::Ptr XQCallTemplate::generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                                   bool preserveType) const {
  // The lookup comes first, so an unknown name raises before the template sends an event.
  XQApplyTemplates::generateTemplate(lookUp(context), args_, nullptr, events, context, this, preserveNS, preserveType);
  return EventGenerator::Ptr();
}
