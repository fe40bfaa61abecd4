// Helpers of the node constructor tests.
#include "ast/ConstructorTest.hpp"

#include <vantor/context/ItemFactory.hpp>
#include <vantor/events/EventGenerator.hpp>
#include <vantor/fastxdm/FastXDMConfiguration.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/runtime/Result.hpp>

#include "support/EventRecorder.hpp"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>

// Turns compiled constructor trees into forms a test can compare: event texts, one serialised
// string or a list of nodes. All evaluation and parsing here goes through dyn(), which creates the
// dynamic context from the static one once and then returns the same object.
XERCES_CPP_NAMESPACE_USE

namespace vt {

ConstructorTest::ConstructorTest()
  : context(FastXDMConfiguration::getDefault(), VantorEnums::LANG_XQUERY, XMLPlatformUtils::fgMemoryManager) {}

DynamicContext* ConstructorTest::dyn() {
  if (dynamic_ == nullptr) dynamic_.reset(context.createDynamicContext(XMLPlatformUtils::fgMemoryManager));
  return dynamic_.get();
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
  // The recorder collects each event as a text; its list is copied out before the recorder goes
  // away.
  EventGenerator::run(node, &recorder, dyn(), true, true);
  return recorder.events;
}

std::string ConstructorTest::xml(ASTNode* node) {
  std::string out;
  // The separator depends on the text gathered so far, so two items "a" and "b" give "a b", while
  // a first item that serialises to nothing is followed by no space.
  for (const std::string& item : TreeBuilder::texts(node, dyn())) out += (out.empty() ? "" : " ") + item;
  return out;
}

std::vector<Node::Ptr> ConstructorTest::nodes(ASTNode* node) {
  std::vector<Node::Ptr> out;
  Result result = node->createResult(dyn(), 0);
  // A null item marks the end of the result and stops the loop.
  while (const Item::Ptr item = result->next(dyn())) {
    EXPECT_TRUE(item->isNode());
    out.push_back(Node::Ptr(static_cast<const Node*>(item.get())));
  }
  return out;
}

Node::Ptr ConstructorTest::parse(const std::string& text) {
  // The source reads the string's bytes in place and doesn't take them over, so `text` has to live
  // until parsing is done, which it does within this call.
  MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "mem:doc");
  return dyn()->parseDocument(source, nullptr, nullptr);
}

}  // namespace vt
