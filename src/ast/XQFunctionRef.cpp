// Named function references: the function looked up by name and arity and
// the reference replaced by a function item expression over its instance.
#include <vantor/ast/XQFunctionRef.hpp>

#include <vantor/ast/XQInlineFunction.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/functions/XQFunctionCall.hpp>
#include <vantor/items/impl/FunctionRefImpl.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/utils/XPath2NSUtils.hpp>

// Resolution splits the name into namespace and local part, has FunctionRefImpl build an instance
// for that name and arity, and returns an XQInlineFunction around it. The node is then released,
// so typing and evaluation are internal errors here.
XQFunctionRef::XQFunctionRef(const XMLCh* qname, unsigned int arity, XPath2MemoryManager* mm)
  : ASTNodeImpl(FUNCTION_REF, mm), qname_(qname), numArgs_(arity) {}

XQFunctionRef::~XQFunctionRef() = default;

ASTNode* XQFunctionRef::staticResolution(StaticContext* context) {
  XPath2MemoryManager* mm = context->getMemoryManager();
  const XMLCh* prefix = XPath2NSUtils::getPrefix(qname_, mm);
  const XMLCh* name = mm->getPooledString(XPath2NSUtils::getLocalName(qname_));
  // An unprefixed name, with a null or empty prefix, falls in the default function namespace.
  const XMLCh* uri =
      prefix != nullptr && *prefix != 0 ? context->getUriBoundToPrefix(prefix, this) : context->getDefaultFuncNS();
  FunctionSignature* signature = nullptr;
  ASTNode* instance = FunctionRefImpl::createInstance(uri, name, numArgs_, context, this, signature);
  if (instance == nullptr)
    XQFunctionCall::raiseUndefined(u"XQFunctionRef::staticResolution", uri, name, numArgs_, this);
  // The replacement has no XQUserFunction, so its own staticResolution returns at once; the
  // instance has to be resolved here.
  instance = instance->staticResolution(context);
  ASTNode* resolved =
      new (mm) XQInlineFunction(nullptr, prefix, mm->getPooledString(uri), name, numArgs_, signature, instance, mm);
  // The location is copied before release(), after which this node must not be touched.
  resolved->setLocationInfo(this);
  release();
  return resolved;
}

ASTNode* XQFunctionRef::staticTypingImpl(StaticContext*) {
  vantorRaiseInternal(u"XQFunctionRef::staticTypingImpl: a function reference was not resolved", __FILE__, __LINE__);
}

Result XQFunctionRef::createResult(DynamicContext*, int) const {
  vantorRaiseInternal(u"XQFunctionRef::createResult: a function reference was not resolved", __FILE__, __LINE__);
}
