// insert node(s) ... as last ...: the form of the shared insert expression, and the
// namespace-binding check of the update expressions.
#include <vantor/update/UInsertAsLast.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/runtime/Result.hpp>

#include <xercesc/util/XMLString.hpp>

XERCES_CPP_NAMESPACE_USE

const UInsertExpression::Form UInsertAsLast::form = {u"as last", u"UInsertAsLast::createUpdateList",
                                                     u"UInsertAsLast::staticTyping", false,
                                                     PendingUpdate::INSERT_AS_LAST};

UInsertAsLast::UInsertAsLast(ASTNode* source, ASTNode* target, XPath2MemoryManager* mm)
  : UInsertExpression(UINSERT_AS_LAST, form, source, target, mm) {}

UInsertAsLast::~UInsertAsLast() = default;

bool UInsertAsLast::checkNamespaceBinding(const ATQNameOrDerived::Ptr& name, const Node::Ptr& node,
                                          DynamicContext* context, const LocationInfo* location) {
  const XMLCh* uri = name->getURI();
  if (uri == nullptr || *uri == 0) return true;
  const XMLCh* prefix = name->getPrefix() == nullptr ? u"" : name->getPrefix();
  Result namespaces = node->dmNamespaceNodes(context, location);
  for (Item::Ptr item = namespaces->next(context); item.notNull(); item = namespaces->next(context)) {
    const Node* binding = static_cast<const Node*>(item.get());
    const ATQNameOrDerived::Ptr bound = binding->dmNodeName(context);
    // The default namespace has no name; it answers an absent and an empty prefix alike.
    const XMLCh* boundPrefix = bound.isNull() || bound->getName() == nullptr ? u"" : bound->getName();
    if (!XMLString::equals(boundPrefix, prefix)) continue;
    const XMLCh* boundURI = binding->dmStringValue(context);
    if (!XMLString::equals(boundURI == nullptr ? u"" : boundURI, uri)) return false;
  }
  return true;
}
