// Variable references: prefix resolution, the type of the variable in scope, its value.
#include <vantor/ast/XQVariable.hpp>

#include <vantor/ast/XQGlobalVariable.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/context/VariableStore.hpp>
#include <vantor/context/VariableTypeStore.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/schema/SequenceType.hpp>
#include <vantor/utils/XPath2NSUtils.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>

// A variable reference starts as a prefix and a local name, has its prefix turned into a namespace
// URI, and is then typed from the binding the static context holds for that name. Evaluation finds
// the value by the same URI and name in the dynamic context's store, so a prefixed reference must
// be resolved before it is typed or evaluated. Typing also notes the use of the variable and the
// global it refers to, if there is one.
XERCES_CPP_NAMESPACE_USE

XQVariable::XQVariable(const XMLCh* qualifiedName, XPath2MemoryManager* mm)
  : ASTNodeImpl(VARIABLE, mm),
    prefix_(mm->getPooledString(XPath2NSUtils::getPrefix(qualifiedName, mm))),
    uri_(nullptr),
    name_(mm->getPooledString(XPath2NSUtils::getLocalName(qualifiedName))),
    global_(nullptr) {}

XQVariable::XQVariable(const XMLCh* uri, const XMLCh* name, XPath2MemoryManager* mm)
  : XQVariable(nullptr, uri, name, nullptr, mm) {}

XQVariable::XQVariable(const XMLCh* prefix, const XMLCh* uri, const XMLCh* name, XQGlobalVariable* global,
                       XPath2MemoryManager* mm)
  : ASTNodeImpl(VARIABLE, mm),
    prefix_(mm->getPooledString(prefix)),
    uri_(mm->getPooledString(uri)),
    name_(mm->getPooledString(name)),
    global_(global) {}

XQVariable::~XQVariable() = default;

ASTNode* XQVariable::staticResolution(StaticContext* context) {
  // An unprefixed name skips the lookup: `$x` built from its qualified name keeps a null URI and
  // takes no default namespace.
  if (prefix_ != nullptr && *prefix_ != 0) uri_ = context->getUriBoundToPrefix(prefix_, this);
  return this;
}

ASTNode* XQVariable::staticTypingImpl(StaticContext* context) {
  if (context == nullptr) return this;
  // Keeps the results of an earlier typing out of this one.
  staticAnalysis_.clear();
  XQGlobalVariable* global = nullptr;
  const StaticAnalysis* variable = context->getVariableTypeStore()->getVar(uri_, name_, &global);
  // A binding flagged as still being typed is rejected like a missing one, since its type is not
  // final yet.
  if (variable == nullptr || (variable->getProperties() & StaticAnalysis::PROP_TYPING_IN_PROGRESS) != 0) {
    XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
    reason.set(u"A variable called {");
    reason.append(uri_);
    reason.append(u'}');
    reason.append(name_);
    reason.append(u" does not exist [err:XPST0008]");
    VANTOR_RAISE(StaticErrorException, u"XQVariable::staticResolution", reason.getRawBuffer(), this);
  }
  // Replaces the constructor's value, with null when the lookup reports no global.
  global_ = global;
  // A global of another module was resolved under that module's schemas.
  if (global != nullptr && global->getSequenceType() != nullptr)
    global->getSequenceType()->checkDefinitionsInScope(context, this);
  // The subtree and same-document bits describe the binding's own context node, not this reference's.
  staticAnalysis_.setProperties(variable->getProperties() &
                                ~(StaticAnalysis::PROP_SUBTREE | StaticAnalysis::PROP_SAME_DOCUMENT));
  staticAnalysis_.getStaticType() = variable->getStaticType();
  staticAnalysis_.variableUsed(uri_, name_);
  return this;
}

Result XQVariable::createResult(DynamicContext* context, int) const {
  return context->getVariableStore()->getVar(uri_, name_);
}
