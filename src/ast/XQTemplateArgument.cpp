// Template arguments: name resolution, the duplicate check both template
// calls share, and lookup by parameter name.
#include <vantor/ast/XQTemplateArgument.hpp>

#include <vantor/ast/ASTNode.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/utils/XPath2NSUtils.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

// Resolves and compares the names of template arguments, and works out the static analysis of a
// template call. staticResolution has to run first, because hasName, find and the removal of
// variables all compare the uri_ and name_ it fills in. typeCall then starts from the merged
// analysis of the templates that may be called and adds the parts the caller supplies. Parameter
// names are taken out before those parts go in, so the caller's own variables of the same name
// survive.
XERCES_CPP_NAMESPACE_USE

XQTemplateArgument::XQTemplateArgument(const XMLCh* qname, ASTNode* value, XPath2MemoryManager* mm)
  : qname_(mm->getPooledString(qname)), value_(value), analysis_(mm) {}

// A set name_ marks the argument as resolved, so repeated calls do nothing. A name without a
// prefix leaves uri_ untouched: no default namespace is looked up for it.
void XQTemplateArgument::resolveName(StaticContext* context) {
  if (name_ != nullptr) return;
  XPath2MemoryManager* mm = context->getMemoryManager();
  const XMLCh* prefix = XPath2NSUtils::getPrefix(qname_, mm);
  if (prefix != nullptr && *prefix != 0) uri_ = mm->getPooledString(context->getUriBoundToPrefix(prefix, this));
  name_ = mm->getPooledString(XPath2NSUtils::getLocalName(qname_));
}

// With resolveValues false, names are still resolved and checked for duplicates, but the value
// expressions are left as they are.
void XQTemplateArgument::staticResolution(VectorOfTemplateArguments* arguments, StaticContext* context,
                                          const XMLCh* operation, bool resolveValues) {
  if (arguments == nullptr) return;
  for (auto it = arguments->begin(); it != arguments->end(); ++it) {
    XQTemplateArgument* argument = *it;
    argument->resolveName(context);
    // Resolution may hand back a different node, so the result has to be stored.
    if (resolveValues) argument->value_ = argument->value_->staticResolution(context);
    // Looks back at earlier arguments only, whose names this loop has already resolved. The third
    // argument is compared with the first and second, so each pair is tested once.
    for (auto earlier = arguments->begin(); earlier != it; ++earlier) {
      if (!(*earlier)->hasName(argument->uri_, argument->name_)) continue;
      XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
      // A name in no namespace is shown with empty braces, as in {}x.
      reason.set(u"Two template parameters have the name {");
      if (argument->uri_ != nullptr) reason.append(argument->uri_);
      reason.append(u'}');
      reason.append(argument->name_);
      reason.append(u" [err:XTSE0670]");
      VANTOR_RAISE(StaticErrorException, operation, reason.getRawBuffer(), argument);
    }
  }
}

bool XQTemplateArgument::hasName(const XMLCh* uri, const XMLCh* name) const {
  // XMLString::equals counts null and "" as equal.
  return XMLString::equals(name_, name) && XMLString::equals(uri_, uri);
}

// Gives null both for a missing list and for a name without a match. After the duplicate check at
// most one argument can match, so the first hit is enough.
const XQTemplateArgument* XQTemplateArgument::find(const VectorOfTemplateArguments* arguments, const XMLCh* uri,
                                                   const XMLCh* name) {
  if (arguments == nullptr) return nullptr;
  for (const XQTemplateArgument* argument : *arguments) {
    if (argument->hasName(uri, name)) return argument;
  }
  return nullptr;
}

void XQTemplateArgument::typeCall(StaticAnalysis& analysis, const UserFunctions& candidates,
                                  const VectorOfTemplateArguments* arguments, const ASTNode* operand) {
  unionOfTemplates(analysis, candidates.data(), candidates.data() + candidates.size());
  addCallParts(analysis, arguments, operand);
}

// For candidates that are already merged: the analysis is copied, so the shared one stays
// unchanged when the call's parts are worked in.
void XQTemplateArgument::typeCall(StaticAnalysis& analysis, const StaticAnalysis& candidates,
                                  const VectorOfTemplateArguments* arguments, const ASTNode* operand) {
  analysis.copy(candidates);
  addCallParts(analysis, arguments, operand);
}

// Null entries in the range are skipped, so first tracks the first template found, not the first
// position. If there is none, the analysis stays as it was passed in.
void XQTemplateArgument::unionOfTemplates(StaticAnalysis& analysis, const XQUserFunction* const* candidate,
                                          const XQUserFunction* const* last) {
  bool first = true;
  for (; candidate != last; ++candidate) {
    const XQUserFunction* tp = *candidate;
    if (tp == nullptr) continue;
    const StaticAnalysis& body = tp->getBodyStaticAnalysis();
    if (first) {
      analysis.getStaticType() = body.getStaticType();
      analysis.setProperties(body.getProperties());
      first = false;
    } else {
      // The call may run any of the candidates, so its type is the union of theirs, but it keeps
      // just the properties they share. Properties 011 and 110 combine to 010.
      analysis.getStaticType() |= body.getStaticType();
      analysis.setProperties(analysis.getProperties() & body.getProperties());
    }
    analysis.add(body);
    if (const VectorOfArgumentSpecs* parameters = tp->getSignature()->getArgSpecs()) {
      // Defaults are added before the parameters are removed, because a default can itself refer
      // to a parameter, and that use must not look like a free variable of the call.
      for (const ArgumentSpec* parameter : *parameters) {
        if (parameter->getDefaultValue() != nullptr) analysis.add(parameter->getDefaultValue()->getStaticAnalysis());
      }
      // Every parameter is bound by the call, from an argument or its default.
      for (const ArgumentSpec* parameter : *parameters) analysis.removeVariable(parameter->getURI(), parameter->getName());
    }
  }
}

// The order matters. For an argument x with the value $x + 1, removing x first drops the
// template's use of its parameter, and adding the value then records the caller's own $x. The
// other way round, the caller's use would be lost.
void XQTemplateArgument::addCallParts(StaticAnalysis& analysis, const VectorOfTemplateArguments* arguments,
                                      const ASTNode* operand) {
  if (arguments != nullptr) {
    for (const XQTemplateArgument* argument : *arguments) analysis.removeVariable(argument->uri_, argument->name_);
  }
  if (operand != nullptr) analysis.add(operand->getStaticAnalysis());
  if (arguments != nullptr) {
    for (const XQTemplateArgument* argument : *arguments) analysis.add(argument->value_->getStaticAnalysis());
  }
}

void XQTemplateArgument::release() {
  // Has to precede the delete, after which no member may be touched.
  analysis_.release();
  // Made with the arena's placement new of XMemory, which its delete undoes.
  delete this;
}
