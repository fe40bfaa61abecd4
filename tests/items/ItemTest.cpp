// What the item interfaces implement once: interface tags, type tests, type
// texts and the atomic value's event.
#include <vantor/events/EventHandler.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/items/FunctionRef.hpp>
#include <vantor/items/Node.hpp>

#include "support/TestContext.hpp"
#include "support/TestItems.hpp"
#include "support/TestSupport.hpp"

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <gtest/gtest.h>

#include <string>

// Checks what concrete items inherit from the item interfaces, using small test items built from a
// text or kind and a type name. Most tests call an inherited method and compare its text or
// pointer. Two others replace the receiver of a call instead: one handler logs the events an
// atomic value sends, and one context records the type question it is asked.
XERCES_CPP_NAMESPACE_USE

namespace {

using vt::TestAtomic;
using vt::TestNode;

const XMLCh xs[] = u"http://www.w3.org/2001/XMLSchema";

std::string typeText(const Item& item, DynamicContext* context) {
  // The buffer starts at 63 characters and grows when needed. Its content is converted to a string
  // of its own before the buffer goes away.
  XMLBuffer buffer(63, XMLPlatformUtils::fgMemoryManager);
  item.typeToBuffer(context, buffer);
  return vt::utf8(buffer.getRawBuffer());
}

class ItemTest : public ::testing::Test {
protected:
  vt::TestContext context;
};

TEST_F(ItemTest, AtomicValuesAnswerTheTagByAddressOnly) {
  const TestAtomic value(u"v");
  // The same characters at another address: `getInterface` compares pointers, so an equal text
  // still gets null.
  const XMLCh sameText[] = u"Vantor";
  EXPECT_EQ(value.getInterface(Item::gVantor), &value);
  EXPECT_EQ(value.getInterface(sameText), nullptr);
  EXPECT_EQ(value.getInterface(u"fastxdm"), nullptr);
  EXPECT_EQ(vt::utf8(Item::gVantor), "Vantor");
}

TEST_F(ItemTest, IsOfTypeComparesTextsWithNullEqualToEmpty) {
  struct Case {
    const XMLCh* valueURI;
    const XMLCh* askedURI;
    const XMLCh* askedName;
    bool expected;
  };
  // A null and an empty URI match in either position, while names are compared with case, so "T"
  // is not "t".
  const Case cases[] = {
      {nullptr, u"", u"t", true},      {u"", nullptr, u"t", true}, {xs, xs, u"t", true},
      {xs, u"urn:other", u"t", false}, {xs, xs, u"T", false},      {nullptr, nullptr, u"t", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(vt::utf8(c.valueURI) + "|" + vt::utf8(c.askedURI));
    const TestAtomic value(u"v", AnyAtomicType::AOT_STRING, c.valueURI, u"t");
    EXPECT_EQ(value.isOfType(c.askedURI, c.askedName, &context), c.expected);
  }
}

TEST_F(ItemTest, AtomicTypeTexts) {
  EXPECT_EQ(typeText(TestAtomic(u"1", AnyAtomicType::AOT_DECIMAL, nullptr, u"integer"), &context), "integer");
  // Here null and empty differ, unlike in `isOfType`: an empty URI prints "{}" before the name and
  // a null one prints nothing.
  EXPECT_EQ(typeText(TestAtomic(u"1", AnyAtomicType::AOT_DECIMAL, u"", u"integer"), &context), "{}integer");
  EXPECT_EQ(typeText(TestAtomic(u"1", AnyAtomicType::AOT_DECIMAL, xs, u"integer"), &context),
            "{http://www.w3.org/2001/XMLSchema}integer");
}

TEST_F(ItemTest, NodeTypeTexts) {
  EXPECT_EQ(typeText(TestNode(Node::comment_string, 1), &context), "comment()");
  // The node has a type name, but a text node's type text leaves it out. Attributes and elements
  // print both name and type.
  EXPECT_EQ(typeText(TestNode(Node::text_string, 1, nullptr, u"", xs, u"untypedAtomic"), &context), "text()");
  EXPECT_EQ(typeText(TestNode(Node::attribute_string, 1, nullptr, u"a", xs, u"untypedAtomic"), &context),
            "attribute(a, {http://www.w3.org/2001/XMLSchema}untypedAtomic)");
  EXPECT_EQ(typeText(TestNode(Node::element_string, 1, u"urn:e", u"e", nullptr, u"untyped"), &context),
            "element({urn:e}e, untyped)");
}

TEST_F(ItemTest, NodeKindsAreTheirConstants) {
  const struct {
    const XMLCh* constant;
    const char* text;
  } kinds[] = {
      {Node::document_string, "document"},
      {Node::element_string, "element"},
      {Node::attribute_string, "attribute"},
      {Node::text_string, "text"},
      {Node::processing_instruction_string, "processing-instruction"},
      {Node::comment_string, "comment"},
      {Node::namespace_string, "namespace"},
  };
  for (const auto& kind : kinds) {
    EXPECT_EQ(vt::utf8(kind.constant), kind.text);
    const TestNode node(kind.constant, 1);
    // This compares addresses, not characters: the node must hand back the very constant it was
    // made with.
    EXPECT_EQ(node.dmNodeKind(), kind.constant);
    EXPECT_TRUE(node.isNode());
    EXPECT_FALSE(node.isAtomicValue());
  }
}

class RecordingHandler : public EventHandler {
public:
  // Logged so that a document start around an atomic value would show up in the log.
  void startDocumentEvent(const XMLCh*, const XMLCh*) override { log += "doc;"; }
  void endDocumentEvent() override {}
  void startElementEvent(const XMLCh*, const XMLCh*, const XMLCh*) override {}
  void endElementEvent(const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*) override {}
  void piEvent(const XMLCh*, const XMLCh*) override {}
  void textEvent(const XMLCh*) override {}
  void textEvent(const XMLCh*, unsigned int) override {}
  void commentEvent(const XMLCh*) override {}
  void attributeEvent(const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*) override {}
  void namespaceEvent(const XMLCh*, const XMLCh*) override {}
  void atomicItemEvent(AnyAtomicType::AtomicObjectType type, const XMLCh* value, const XMLCh* typeURI,
                       const XMLCh* typeName) override {
    // The log starts with the enum's number. Adding a kind ahead of `AOT_DECIMAL` would change the
    // 7 expected below.
    log += std::to_string(type) + "," + vt::utf8(value) + ",{" + vt::utf8(typeURI) + "}" + vt::utf8(typeName) + ";";
  }
  void endEvent() override {}

  std::string log;
};

TEST_F(ItemTest, AnAtomicValueIsOneEvent) {
  RecordingHandler handler;
  TestAtomic(u"42", AnyAtomicType::AOT_DECIMAL, xs, u"integer").generateEvents(&handler, &context, false, false);
  EXPECT_EQ(handler.log, "7,42,{http://www.w3.org/2001/XMLSchema}integer;");
}

class DerivationContext : public vt::TestContext {
public:
  bool isTypeOrDerivedFromType(const XMLCh* uri, const XMLCh* typeName, const XMLCh* uriToCheck,
                               const XMLCh* typeNameToCheck) const override {
    // Keeps the four arguments in the order received, because swapping the value's type and the
    // asked type would reverse the question.
    asked = vt::utf8(uri) + ":" + vt::utf8(typeName) + " <: " + vt::utf8(uriToCheck) + ":" + vt::utf8(typeNameToCheck);
    return true;
  }
  // Mutable because the overridden method is const.
  mutable std::string asked;
};

TEST_F(ItemTest, InstanceOfTypeAsksTheStaticContextWithTheValuesOwnTypeFirst) {
  DerivationContext derivation;
  const TestAtomic value(u"1", AnyAtomicType::AOT_DECIMAL, xs, u"integer");
  // The true comes from the override whatever the types are. What counts is the recorded question
  // checked next.
  EXPECT_TRUE(value.isInstanceOfType(xs, u"decimal", &derivation));
  EXPECT_EQ(derivation.asked, "http://www.w3.org/2001/XMLSchema:integer <: http://www.w3.org/2001/XMLSchema:decimal");
  // The value's kind is `AOT_DECIMAL`, yet the answer is false: this predicate does not look at
  // the kind.
  EXPECT_FALSE(value.isNumericValue());
  EXPECT_FALSE(value.isDateOrTimeTypeValue());
  EXPECT_EQ(vt::utf8(value.getPrimitiveTypeURI()), vt::utf8(xs));
}

// Fills in the abstract methods with fixed or empty answers, so that the test can reach the ones
// `FunctionRef` already implements.
class TestFunction : public FunctionRef {
public:
  const XMLCh* asString(const DynamicContext*) const override { return u"function() as item()*"; }
  void generateEvents(EventHandler*, const DynamicContext*, bool, bool) const override {}
  void* getInterface(const XMLCh*) const override { return nullptr; }
  void typeToBuffer(DynamicContext*, XMLBuffer& buffer) const override { buffer.append(u"function()"); }
  RefCountPointer<const ATQNameOrDerived> getName(const DynamicContext*) const override { return {}; }
  unsigned int getNumArgs() const override { return 0; }
  const FunctionSignature* getSignature() const override { return nullptr; }
  Result execute(const VectorOfResults&, DynamicContext*, const LocationInfo*) const override { return Result(); }
  FunctionRef::Ptr partialApply(const Result&, unsigned int, DynamicContext*, const LocationInfo*) const override {
    return FunctionRef::Ptr();
  }
};

TEST_F(ItemTest, FunctionItemsHaveNoTypeName) {
  const TestFunction f;
  EXPECT_TRUE(f.isFunction());
  EXPECT_FALSE(f.isNode());
  EXPECT_FALSE(f.isAtomicValue());
  // Both are null, not empty, so code that prints an item's type must check for functions first.
  EXPECT_EQ(f.getTypeURI(), nullptr);
  EXPECT_EQ(f.getTypeName(), nullptr);
}

}  // namespace
