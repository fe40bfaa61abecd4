// Helpers of the compact-store tests.
#include "fastxdm/StoreTestSupport.hpp"

#include <vantor/fastxdm/FastXDMConfiguration.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>

#include "support/TestSupport.hpp"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>

// Turns XML text into nodes and nodes into short strings that tests can compare. parse() supplies
// the document, nodes() drains an axis result into a vector, and label() names each node. find()
// and labels() are built on those two, so the label format decides which strings the tests must
// pass in.
XERCES_CPP_NAMESPACE_USE

namespace vt {

StoreTest::StoreTest(VantorConfiguration* configuration)
  : context(configuration != nullptr ? configuration : FastXDMConfiguration::getDefault(), VantorEnums::LANG_XQUERY,
            XMLPlatformUtils::fgMemoryManager) {}

Node::Ptr StoreTest::parse(const std::string& xml, const char* systemId) {
  // The source reads the caller's string in place, and the string lives until the parse has
  // returned.
  MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), systemId);
  return context.parseDocument(source, nullptr, nullptr);
}

std::string StoreTest::serialise(const Node::Ptr& node) {
  return utf8(node->asString(&context));
}

std::string StoreTest::label(const Node::Ptr& node) {
  // Kinds are compared by address, not by text, so this relies on dmNodeKind returning the shared
  // constants of Node.
  const XMLCh* kind = node->dmNodeKind();
  const ATQNameOrDerived::Ptr name = node->dmNodeName(&context);
  // Text, comment and document nodes have no name, which leaves local empty.
  const std::string local = name.notNull() ? utf8(name->getName()) : "";
  if (kind == Node::element_string) {
    const XMLCh* prefix = name->getPrefix();
    return prefix != nullptr && *prefix != 0 ? utf8(prefix) + ":" + local : local;
  }
  // The prefix is dropped here, so p:b='2' gets the label @b, while an element p:e keeps its
  // prefix.
  if (kind == Node::attribute_string) return "@" + local;
  if (kind == Node::text_string) return "#text:" + utf8(node->dmStringValue(&context));
  if (kind == Node::comment_string) return "#comment:" + utf8(node->dmStringValue(&context));
  if (kind == Node::processing_instruction_string) return "#pi:" + local;
  if (kind == Node::document_string) return "#doc";
  return "#ns:" + local + "=" + utf8(node->dmStringValue(&context));
}

std::vector<std::string> StoreTest::labels(Result result) {
  std::vector<std::string> out;
  for (const Node::Ptr& node : nodes(result)) out.push_back(label(node));
  return out;
}

std::vector<Node::Ptr> StoreTest::nodes(Result result) {
  std::vector<Node::Ptr> out;
  // A null item marks the end. Reading uses up the result, so it can be walked only once.
  for (Item::Ptr item = result->next(&context); item.notNull(); item = result->next(&context)) {
    EXPECT_TRUE(item->isNode());
    out.push_back(Node::Ptr(static_cast<const Node*>(item.get())));
  }
  return out;
}

Node::Ptr StoreTest::find(const Node::Ptr& node, XQStepEnums::Axis axis, const std::string& wanted) {
  for (const Node::Ptr& candidate : nodes(node->getAxisResult(axis, nullptr, &context, nullptr))) {
    if (label(candidate) == wanted) return candidate;
  }
  // A miss records a failure without stopping the test, and the caller receives a null pointer.
  ADD_FAILURE() << "no " << wanted;
  return Node::Ptr();
}

}  // namespace vt
