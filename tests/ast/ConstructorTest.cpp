// Helpers of the node constructor tests.
#include "ast/ConstructorTest.hpp"

#include <vantor/context/ItemFactory.hpp>
#include <vantor/events/EventGenerator.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/fastxdm/FastXDMConfiguration.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/runtime/Result.hpp>

#include "support/EventRecorder.hpp"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>

XERCES_CPP_NAMESPACE_USE

namespace vt {

namespace {

template <class T>
T* locate(T* node, const TreeBuilder& build) {
  node->setLocationInfo(build.location());
  return node;
}

VectorOfASTNodes list(const std::vector<ASTNode*>& nodes, XPath2MemoryManager* mm) {
  return VectorOfASTNodes(nodes.begin(), nodes.end(), VantorAllocator<ASTNode*>(mm));
}

}  // namespace

ConstructorTest::ConstructorTest()
  : context(FastXDMConfiguration::getDefault(), VantorEnums::LANG_XQUERY, XMLPlatformUtils::fgMemoryManager) {}

DynamicContext* ConstructorTest::dyn() {
  if (dynamic_ == nullptr) dynamic_.reset(context.createDynamicContext(XMLPlatformUtils::fgMemoryManager));
  return dynamic_.get();
}

XQDirectName* ConstructorTest::name(const char* qname, bool element) {
  XPath2MemoryManager* mm = build.mm();
  return locate(new (mm) XQDirectName(mm->getPooledString(qname), element, mm), build);
}

XQElementConstructor* ConstructorTest::element(const char* qname, const Nodes& attributes, const Nodes& content) {
  XPath2MemoryManager* mm = build.mm();
  const VectorOfASTNodes attributeList = list(attributes, mm);
  const VectorOfASTNodes contentList = list(content, mm);
  return locate(new (mm) XQElementConstructor(name(qname), &attributeList, &contentList, mm), build);
}

XQElementConstructor* ConstructorTest::computedElement(ASTNode* name, const Nodes& content) {
  XPath2MemoryManager* mm = build.mm();
  const VectorOfASTNodes attributeList(VantorAllocator<ASTNode*>{mm});
  const VectorOfASTNodes contentList = list(content, mm);
  return locate(new (mm) XQElementConstructor(name, &attributeList, &contentList, mm), build);
}

XQAttributeConstructor* ConstructorTest::attribute(const char* qname, const Nodes& parts) {
  XPath2MemoryManager* mm = build.mm();
  const VectorOfASTNodes partList = list(parts, mm);
  return locate(new (mm) XQAttributeConstructor(name(qname, false), &partList, mm), build);
}

XQAttributeConstructor* ConstructorTest::computedAttribute(ASTNode* name, ASTNode* content) {
  XPath2MemoryManager* mm = build.mm();
  const VectorOfASTNodes partList = list({content}, mm);
  return locate(new (mm) XQAttributeConstructor(name, &partList, mm), build);
}

XQNamespaceConstructor* ConstructorTest::namespaceNode(ASTNode* prefix, ASTNode* uri) {
  XPath2MemoryManager* mm = build.mm();
  const VectorOfASTNodes partList = list({uri}, mm);
  return locate(new (mm) XQNamespaceConstructor(prefix, &partList, mm), build);
}

XQTextConstructor* ConstructorTest::text(ASTNode* content) {
  return locate(new (build.mm()) XQTextConstructor(content, build.mm()), build);
}

XQCommentConstructor* ConstructorTest::comment(ASTNode* content, bool isXSLT) {
  return locate(new (build.mm()) XQCommentConstructor(content, build.mm(), isXSLT), build);
}

XQPIConstructor* ConstructorTest::pi(ASTNode* target, ASTNode* content) {
  return locate(new (build.mm()) XQPIConstructor(target, content, build.mm()), build);
}

XQDocumentConstructor* ConstructorTest::document(ASTNode* content) {
  return locate(new (build.mm()) XQDocumentConstructor(content, build.mm()), build);
}

Item::Ptr ConstructorTest::str(const char16_t* text) {
  return dyn()->getItemFactory()->createString(text, dyn());
}

ASTNode* ConstructorTest::integers(const std::vector<int>& values) {
  Nodes members;
  for (int value : values) members.push_back(build.integer(std::to_string(value).c_str()));
  return build.sequence(members);
}

ConstructorTest::Texts ConstructorTest::events(ASTNode* node) {
  EventRecorder recorder;
  EventGenerator::run(node, &recorder, dyn(), true, true);
  return recorder.events;
}

std::string ConstructorTest::xml(ASTNode* node) {
  std::string out;
  for (const std::string& item : TreeBuilder::texts(node, dyn())) out += (out.empty() ? "" : " ") + item;
  return out;
}

std::vector<Node::Ptr> ConstructorTest::nodes(ASTNode* node) {
  std::vector<Node::Ptr> out;
  Result result = node->createResult(dyn(), 0);
  while (const Item::Ptr item = result->next(dyn())) {
    EXPECT_TRUE(item->isNode());
    out.push_back(Node::Ptr(static_cast<const Node*>(item.get())));
  }
  return out;
}

Node::Ptr ConstructorTest::parse(const std::string& text) {
  MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "mem:doc");
  return dyn()->parseDocument(source, nullptr, nullptr);
}

}  // namespace vt
