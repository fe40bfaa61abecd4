// Calls by name: the name resolved, the function looked up, and the call's
// place given to the node the lookup makes.
#include <vantor/functions/XQFunctionCall.hpp>

#include "BuiltInFunctions.hpp"

#include <vantor/context/StaticContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/functions/XQFunction.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/utils/XPath2NSUtils.hpp>
#include <vantor/utils/XPath2Utils.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/XMLString.hpp>

// Stands in the tree for a call by name until static resolution, which settles the namespace, asks
// the context for a node made from the name and arguments, and returns that node resolved. The new
// node takes over the arguments and this one is released, so the caller must store the returned
// pointer and forget the old one. A failed look-up ends in a static error that spells out the
// expanded name and the argument count.
XERCES_CPP_NAMESPACE_USE

namespace {

VectorOfASTNodes copyArguments(const VectorOfASTNodes* args, XPath2MemoryManager* mm) {
  if (args == nullptr) return VectorOfASTNodes(VantorAllocator<ASTNode*>(mm));
  return VectorOfASTNodes(args->begin(), args->end(), VantorAllocator<ASTNode*>(mm));
}

}  // namespace

XQFunctionCall::XQFunctionCall(const XMLCh* qname, const VectorOfASTNodes* args, XPath2MemoryManager* mm)
  : ASTNodeImpl(FUNCTION_CALL, mm),
    prefix_(XPath2NSUtils::getPrefix(qname, mm)),
    uri_(nullptr),
    name_(XPath2NSUtils::getLocalName(qname)),
    args_(copyArguments(args, mm)) {}

XQFunctionCall::XQFunctionCall(const XMLCh* prefix, const XMLCh* uri, const XMLCh* name, const VectorOfASTNodes* args,
                               XPath2MemoryManager* mm)
  : ASTNodeImpl(FUNCTION_CALL, mm), prefix_(prefix), uri_(uri), name_(name), args_(copyArguments(args, mm)) {}

XQFunctionCall::~XQFunctionCall() = default;

ASTNode* XQFunctionCall::staticResolution(StaticContext* context) {
  // A URI given to the second constructor is used as it is. Otherwise a missing or empty prefix
  // selects the default function namespace.
  if (uri_ == nullptr) {
    uri_ = prefix_ != nullptr && *prefix_ != 0 ? context->getUriBoundToPrefix(prefix_, this)
                                               : context->getDefaultFuncNS();
  }
  // A 1.0 query does not see the functions the 3.0 level added.
  if (XMLString::equals(uri_, XQFunction::XMLChFunctionURI) && isLanguage3Function(name_, args_.size()) &&
      !XQQuery::isVersion3(context))
    raiseUndefined(u"XQFunctionCall::staticResolution", uri_, name_, args_.size(), this);
  ASTNode* resolved = context->lookUpFunction(uri_, name_, args_, this);
  if (resolved == nullptr) raiseUndefined(u"XQFunctionCall::staticResolution", uri_, name_, args_.size(), this);
  // The arguments belong to the new node now.
  for (ASTNode*& arg : args_) arg = nullptr;
  // Nothing of this object may be used after the release: the return needs only the local
  // `resolved` and the parameter `context`.
  release();
  return resolved->staticResolution(context);
}

// Resolution replaces this node, so a resolved tree has none left to type; createResult is empty
// for the same reason.
ASTNode* XQFunctionCall::staticTypingImpl(StaticContext*) {
  return this;
}

Result XQFunctionCall::createResult(DynamicContext*, int) const {
  return Result();
}

// Takes the count as text; the overload below formats a number and ends here. A null URI leaves
// the braces empty, as in {}f.
void XQFunctionCall::raiseUndefined(const XMLCh* operation, const XMLCh* uri, const XMLCh* name, const XMLCh* count,
                                    const LocationInfo* location) {
  XMLBuffer reason(127);
  reason.set(u"A function called {");
  if (uri != nullptr) reason.append(uri);
  reason.append(u'}');
  reason.append(name);
  reason.append(u" with ");
  reason.append(count);
  reason.append(u" arguments is not defined [err:XPST0017]");
  VANTOR_RAISE(StaticErrorException, operation, reason.getRawBuffer(), location);
}

void XQFunctionCall::raiseUndefined(const XMLCh* operation, const XMLCh* uri, const XMLCh* name, std::size_t count,
                                    const LocationInfo* location) {
  XMLBuffer digits(15);
  // Argument lists and arities are far shorter than the range of unsigned int.
  XPath2Utils::numToBuf(static_cast<unsigned int>(count), digits);
  raiseUndefined(operation, uri, name, digits.getRawBuffer(), location);
}
