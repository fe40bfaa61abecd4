// The shared result of the node constructors and the string value of their parts.
#include <vantor/ast/XQDOMConstructor.hpp>

#include <vantor/ast/XQAtomize.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

// Gathers what the node constructors share: a result made from their events, the string value of
// their part expressions, the ownership of their part lists, and the static analysis of a new
// node. A constructor that lacks a name, attributes, children or a value answers null through the
// accessors here. The document and element constructors type themselves in a fixed order: clear
// the analysis, merge the parts with addPart or addParts, then call setConstructedType to put the
// node's own type over what the parts left.
XERCES_CPP_NAMESPACE_USE

XQDOMConstructor::XQDOMConstructor(XPath2MemoryManager* mm) : ASTNodeImpl(DOM_CONSTRUCTOR, mm) {}

XQDOMConstructor::~XQDOMConstructor() = default;

Result XQDOMConstructor::createResult(DynamicContext* context, int) const {
  return EventGenerator::createResult(this, queryPathTree_, context);
}

ASTNode* XQDOMConstructor::getName() const {
  return nullptr;
}

VectorOfASTNodes* XQDOMConstructor::getAttributes() const {
  return nullptr;
}

VectorOfASTNodes* XQDOMConstructor::getChildren() const {
  return nullptr;
}

ASTNode* XQDOMConstructor::getValue() const {
  return nullptr;
}

void XQDOMConstructor::setName(ASTNode*) {}

void XQDOMConstructor::setValue(ASTNode*) {}

// Appends to what the buffer already holds. The return value tells an empty sequence (false,
// nothing appended) from a single zero-length string (true, nothing appended either).
bool XQDOMConstructor::getStringValue(const ASTNode* expression, XMLBuffer& buffer, DynamicContext* context) {
  Result result = expression->createResult(context, 0);
  bool any = false;
  while (const Item::Ptr item = result->next(context)) {
    if (any) buffer.append(u' ');
    buffer.append(item->asString(context));
    any = true;
  }
  return any;
}

// Spaces go between the items of one expression, not between expressions: parts giving (1, 2) and
// 3 append "1 23".
bool XQDOMConstructor::getStringValue(const VectorOfASTNodes& expressions, XMLBuffer& buffer, DynamicContext* context) {
  bool any = false;
  for (const ASTNode* expression : expressions) {
    if (getStringValue(expression, buffer, context)) any = true;
  }
  return any;
}

VectorOfASTNodes* XQDOMConstructor::copyList(const VectorOfASTNodes* list, XPath2MemoryManager* mm) {
  if (list == nullptr) return nullptr;
  // The vector is placed in the manager's storage, so it must go back through releaseList with the
  // same manager. Only the node pointers are copied; both lists share the nodes.
  void* storage = mm->allocate(sizeof(VectorOfASTNodes));
  return new (storage) VectorOfASTNodes(list->begin(), list->end(), VantorAllocator<ASTNode*>(mm));
}

void XQDOMConstructor::releaseList(VectorOfASTNodes* list, XPath2MemoryManager* mm) {
  if (list == nullptr) return;
  list->~VectorOfASTNodes();
  mm->deallocate(list);
}

void XQDOMConstructor::replaceList(VectorOfASTNodes*& list, const VectorOfASTNodes* replacement) {
  // Copying before releasing keeps this right even when the replacement is the current list.
  VectorOfASTNodes* copy = copyList(replacement, getMemoryManager());
  releaseList(list, getMemoryManager());
  list = copy;
}

ASTNode* XQDOMConstructor::resolveAtomized(ASTNode* expression, StaticContext* context) {
  XPath2MemoryManager* mm = getMemoryManager();
  ASTNode* atomized = new (mm) XQAtomize(expression, mm);
  atomized->setLocationInfo(this);
  // Resolution may return a different node, so callers must store the result in place of the
  // expression they passed.
  return atomized->staticResolution(context);
}

void XQDOMConstructor::resolveAtomizedParts(VectorOfASTNodes* parts, StaticContext* context) {
  if (parts == nullptr) return;
  for (ASTNode*& part : *parts) part = resolveAtomized(part, context);
}

void XQDOMConstructor::setConstructedType(const StaticType& type) {
  staticAnalysis_.getStaticType() = type;
  staticAnalysis_.creative(true);
  staticAnalysis_.setProperties(StaticAnalysis::PROP_DOCUMENT_ORDER | StaticAnalysis::PROP_PEER |
                                StaticAnalysis::PROP_SUBTREE | StaticAnalysis::PROP_GROUPED |
                                StaticAnalysis::PROP_SAME_DOCUMENT | StaticAnalysis::PROP_ONE_NODE);
}

void XQDOMConstructor::addPart(const ASTNode* part, const XMLCh* operation, const XMLCh* reason) {
  if (part->getStaticAnalysis().isUpdating()) VANTOR_RAISE(StaticErrorException, operation, reason, this);
  staticAnalysis_.add(part->getStaticAnalysis());
}

void XQDOMConstructor::addParts(const VectorOfASTNodes* parts, const XMLCh* operation, const XMLCh* reason) {
  if (parts == nullptr) return;
  for (const ASTNode* part : *parts) addPart(part, operation, reason);
}

// A null and an empty prefix count alike. The XML namespace without a prefix is misuse for an
// element but not for an attribute, while prefix xml with any other URI, or none, is misuse for
// both.
bool XQDOMConstructor::misusesReservedNamespace(const XMLCh* prefix, const XMLCh* uri, bool element) {
  const bool noPrefix = prefix == nullptr || *prefix == 0;
  if (XMLString::equals(prefix, XMLUni::fgXMLNSString) || XMLString::equals(uri, XMLUni::fgXMLNSURIName)) return true;
  const bool xmlPrefix = XMLString::equals(prefix, XMLUni::fgXMLString);
  const bool xmlURI = XMLString::equals(uri, XMLUni::fgXMLURIName);
  if (xmlPrefix) return !xmlURI;
  return xmlURI && (element || !noPrefix);
}
