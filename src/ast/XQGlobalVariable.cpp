// Global variables: name and type resolution, typing once in dependency
// order with cycle detection, and the binding of each run's value.
#include <vantor/ast/XQGlobalVariable.hpp>

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/StaticType.hpp>
#include <vantor/ast/XQTreatAs.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/context/VariableStore.hpp>
#include <vantor/context/VariableTypeStore.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/optimizer/StaticTyper.hpp>
#include <vantor/optimizer/TypingGuards.hpp>
#include <vantor/runtime/ClosureResult.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/schema/SequenceType.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/utils/XPath2NSUtils.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/XMLString.hpp>

// Carries a global variable from its declaration to its value in a run. Resolution settles the
// name and wraps a typed initializer in a check; typing then records an analysis in the variable
// type store, going first through the globals the initializer uses; execute finally binds or
// checks a value in the dynamic context. Each stage reads what the one before left in the fields,
// above all the resolved name and the wrapped initializer, so they must run in that order.
XERCES_CPP_NAMESPACE_USE

namespace {

const XMLCh typeMismatchCode[] = u"err:XPTY0004";
const XMLCh createSequence[] = u"XQGlobalVariable::createSequence";

/// Whether the store binds the name at all: a value of the empty sequence
/// reads like no binding through `getVar`.
bool isBound(const VariableStore* store, const XMLCh* uri, const XMLCh* name) {
  VariableNames names;
  store->getInScopeVariables(names);
  for (const auto& entry : names) {
    // XMLString::equals treats null and the empty string as equal, so a variable without a
    // namespace is found whichever of the two either side uses.
    if (XMLString::equals(entry.first, uri) && XMLString::equals(entry.second, name)) return true;
  }
  return false;
}

}  // namespace

XQGlobalVariable::XQGlobalVariable(const XMLCh* qname, SequenceType* type, ASTNode* value, XPath2MemoryManager* mm,
                                   bool isParam)
  : parameter_(isParam),
    required_(!isParam),
    qname_(mm->getPooledString(qname)),
    type_(type),
    value_(value),
    analysis_(mm) {}

XQGlobalVariable::~XQGlobalVariable() = default;

// Does its work once: a set localName_ marks the name as resolved, which is why it is assigned
// last. An unprefixed name leaves uri_ as it was, since the default function namespace does not
// apply to variables.
void XQGlobalVariable::resolveName(StaticContext* context) {
  if (localName_ != nullptr) return;
  XPath2MemoryManager* mm = context->getMemoryManager();
  const XMLCh* prefix = XPath2NSUtils::getPrefix(qname_, mm);
  if (prefix != nullptr && *prefix != 0) uri_ = mm->getPooledString(context->getUriBoundToPrefix(prefix, this));
  localName_ = mm->getPooledString(XPath2NSUtils::getLocalName(qname_));
}

void XQGlobalVariable::staticResolution(StaticContext* context) {
  // Kept because execute has no static context to ask when it converts a parameter's value.
  xpath1Compatibility_ = context->getXPath1CompatibilityMode();
  resolveName(context);
  if (type_ != nullptr) {
    type_->staticResolution(context);
    if (value_ != nullptr) {
      XPath2MemoryManager* mm = context->getMemoryManager();
      // The check is put around the initializer before resolution, so the call below resolves both
      // together. A second call of this method would add a second check.
      value_ = new (mm) XQTreatAs(value_, type_, mm, typeMismatchCode);
      value_->setLocationInfo(this);
    }
  }
  if (value_ != nullptr) value_ = value_->staticResolution(context);
  setDeclaredType(context);
}

void XQGlobalVariable::setDeclaredType(StaticContext* context) {
  analysis_.setProperties(0);
  if (type_ == nullptr) {
    // Without a declared type nothing is known of the value: item()*, any number of items.
    analysis_.getStaticType() = StaticType(StaticType::ITEM_TYPE, 0, StaticType::UNLIMITED);
    return;
  }
  bool isExact = false;
  type_->getStaticType(analysis_.getStaticType(), context, isExact, type_);
}

// Can run twice for one variable, so it rebuilds analysis_ from scratch. The second run sees the
// types that the used globals have declared in the meantime.
void XQGlobalVariable::staticTyping(StaticContext* context, StaticTyper* typer) {
  if (value_ != nullptr) {
    XQUserFunction::staticTypeFunctionCalls(value_, context, typer);
    value_ = value_->staticTyping(context, typer);
    analysis_.clear();
    analysis_.copy(value_->getStaticAnalysis());
    if (analysis_.isUpdating()) {
      VANTOR_RAISE(StaticErrorException, u"XQGlobalVariable::staticTyping",
                   u"It is a static error for the initializing expression of a global variable to be an updating "
                   u"expression [err:XUST0001]",
                   this);
    }
  }
  // The application may supply the value of an external variable or a parameter.
  if (value_ == nullptr || !required_) {
    // What was learned from the initializer is dropped here, because a supplied value need only
    // fit the declared type.
    analysis_.clear();
    setDeclaredType(context);
  }
  context->getVariableTypeStore()->declareGlobalVar(uri_, localName_, analysis_, this);
}

// A depth-first walk over the globals. If $a uses $b and $b uses $a, typing $a marks it in
// progress and moves on to $b, whose set holds $a; the call back into $a finds it in progress and
// raises XQST0054.
void XQGlobalVariable::staticTypingOnce(StaticContext* context, StaticTyper* typer) {
  if (typingState_ == TYPING_DONE) return;
  if (typingState_ == TYPING_IN_PROGRESS)
    raiseStatic(u"The initializing expression for variable ", u" depends on itself [err:XQST0054]", this);
  typingState_ = TYPING_IN_PROGRESS;
  AutoTypingStackEntry entry(typer, this, nullptr);
  StaticTyper::GlobalVariables used;
  {
    // The block ends the collecting before the loop below walks the set, so the nested typing
    // cannot add to it meanwhile.
    AutoGlobalsUsed collect(typer, &used);
    staticTyping(context, typer);
  }
  for (XQGlobalVariable* global : used) {
    // A declaration is not in scope in its own initializer.
    if (global == this) raiseOwnInitializer();
    if (!isVersion3(context)) checkDeclaredBefore(global, context);
    global->staticTypingOnce(context, typer);
  }
  // Now with the types of the globals it uses.
  if (!used.empty()) staticTyping(context, typer);
  typingState_ = TYPING_DONE;
  // Appended after the globals it uses: when $a uses $b, the order is $b, $a.
  if (typer->getGlobalsOrder() != nullptr) typer->getGlobalsOrder()->push_back(this);
}

void XQGlobalVariable::raiseOwnInitializer() const {
  raiseStatic(u"The variable ", u" is not in scope in its own initializing expression [err:XPST0008]", this);
}

bool XQGlobalVariable::isVersion3(const StaticContext* context) {
  return XQQuery::isVersion3(context);
}

// Walks the module's variables in order and lets the first of the two decide. With $x before $y,
// an initializer of $x that uses $y meets $x first and raises; the other way round it returns at
// $x. A variable missing from this module's list raises only if this one is in it.
void XQGlobalVariable::checkDeclaredBefore(const XQGlobalVariable* used, const StaticContext* context) const {
  const XQQuery* module = context->getModule();
  if (module == nullptr) return;
  for (const XQGlobalVariable* variable : module->getVariables()) {
    if (variable == used) return;
    if (variable == this) used->raiseDeclaredLater(this);
  }
}

bool XQGlobalVariable::isDeclaredAfter(const LocationInfo* declaration) const {
  if (!XMLString::equals(getFile(), declaration->getFile())) return false;
  return getLine() > declaration->getLine() ||
         (getLine() == declaration->getLine() && getColumn() > declaration->getColumn());
}

void XQGlobalVariable::raiseDeclaredLater(const LocationInfo* location) const {
  raiseStatic(u"Cannot refer to global variable with name ", u" because it is declared later [err:XPST0008]",
              location);
}

// Writes the name as {uri}local, with empty braces when there is no namespace. It needs
// resolveName to have run.
void XQGlobalVariable::raiseStatic(const XMLCh* lead, const XMLCh* tail, const LocationInfo* location) const {
  XMLBuffer reason(127);
  reason.set(lead);
  reason.append(u'{');
  if (uri_ != nullptr) reason.append(uri_);
  reason.append(u'}');
  reason.append(localName_);
  reason.append(tail);
  VANTOR_RAISE(StaticErrorException, u"XQGlobalVariable::staticTypingOnce", reason.getRawBuffer(), location);
}

void XQGlobalVariable::execute(DynamicContext* context) const {
  try {
    // An initialized variable that is not a parameter ignores what the store holds. A parameter
    // looks there first and uses its initializer only as a default.
    if (value_ != nullptr && !parameter_) {
      bindInitializer(context);
      return;
    }
    const VariableStore* globals = context->getGlobalVariableStore();
    if (!isBound(globals, uri_, localName_)) {
      if (value_ != nullptr) {
        bindInitializer(context);
        return;
      }
      XMLBuffer reason(127);
      reason.set(u"A value for the external variable ");
      appendName(reason);
      reason.append(u" has not been provided [err:XPDY0002]");
      VANTOR_RAISE(IllegalArgumentException, createSequence, reason.getRawBuffer(), this);
    }
    if (type_ == nullptr) return;
    Result supplied = globals->getVar(uri_, localName_);
    if (!parameter_) {
      // Checked in full now; the binding itself stays as supplied.
      type_->matches(supplied, type_, typeMismatchCode)->toSequence(context);
      return;
    }
    // A parameter's value is converted, not just checked, and read to its end before the binding
    // is replaced, so a failed conversion leaves the supplied value bound.
    const Sequence converted =
        type_->convertFunctionArg(supplied, context, xpath1Compatibility_, type_, typeMismatchCode)
            ->toSequence(context);
    context->setExternalVariable(uri_, localName_, Result(converted));
  } catch (XPath2TypeMatchException& e) {
    // Adds the variable's name to mismatches of supplied values. A lazily bound initializer is
    // evaluated after this method has returned, so its mismatches do not pass through here.
    raiseMismatch(e.getReason());
  }
}

void XQGlobalVariable::bindInitializer(DynamicContext* context) const {
  // Created on the first read, with the focus and variables of now: a
  // variable nobody reads is never evaluated.
  context->setExternalVariable(uri_, localName_, ClosureResult::create(value_, context));
}

void XQGlobalVariable::raiseMismatch(const XMLCh* reason) const {
  XMLBuffer message(255);
  message.set(u"The value for the global variable ");
  appendName(message);
  message.append(u" does not match the declared type: ");
  message.append(reason);
  VANTOR_RAISE(XPath2TypeMatchException, createSequence, message.getRawBuffer(), this);
}

// Prefers the name as written in the declaration and falls back to {uri}local.
void XQGlobalVariable::appendName(XMLBuffer& buffer) const {
  if (qname_ != nullptr) {
    buffer.append(qname_);
    return;
  }
  buffer.append(u'{');
  if (uri_ != nullptr) buffer.append(uri_);
  buffer.append(u'}');
  if (localName_ != nullptr) buffer.append(localName_);
}
