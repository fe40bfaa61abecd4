// The compact store's sequence builder and URI resolver: one document per
// top-level node, parentless nodes, atomic values; cached loads by resolved
// URI, projections, and the load errors.
#include <vantor/fastxdm/FastXDMConfiguration.hpp>
#include <vantor/fastxdm/FastXDMSequenceBuilder.hpp>
#include <vantor/fastxdm/FastXDMURIResolver.hpp>
#include <vantor/axis/NodeTest.hpp>
#include <vantor/context/URIResolver.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/optimizer/QueryPathNode.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/utils/XStr.hpp>

#include "fastxdm/StoreTestSupport.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Exercises the two ways in which nodes enter a context: events sent to a sequence builder, and
// URIs resolved to files in the test data directory. The fixture sets the context's base URI to
// that directory, so short names such as t.xml resolve there. The loading tests go through doc()
// and mostly compare raw pointers, because a cached document must come back as the very same
// object. Each test starts with a fresh context, and the order of loads within a test matters,
// since earlier requests decide what is cached.
XERCES_CPP_NAMESPACE_USE

namespace {

typedef XQStepEnums X;

class FastXDMSequenceBuilderTest : public vt::StoreTest {
protected:
  // The base ends in a slash, so a relative name is added inside the directory instead of
  // replacing its last step.
  FastXDMSequenceBuilderTest() : base_(XStr(("file://" + vt::dataPath("fastxdm/")).c_str()).str()) {
    context.setBaseURI(base_.c_str());
  }

  // The returned pointer shares ownership of the node, so it stays valid after the local sequence
  // is gone. Load errors leave as exceptions before the length is checked.
  Node::Ptr doc(const XMLCh* uri, const QueryPathNode* projection = nullptr) {
    const Sequence docs = context.resolveDocument(uri, nullptr, projection);
    EXPECT_EQ(docs.getLength(), 1u);
    return Node::Ptr(static_cast<const Node*>(docs.first().get()));
  }

  std::u16string base_;
};

TEST_F(FastXDMSequenceBuilderTest, EveryTopLevelNodeGetsADocumentOfItsOwn) {
  AutoDelete<SequenceBuilder> builder(context.createSequenceBuilder());
  builder->startElementEvent(nullptr, nullptr, u"a");
  builder->textEvent(u"x");
  builder->endElementEvent(nullptr, nullptr, u"a", nullptr, nullptr);
  builder->startElementEvent(nullptr, nullptr, u"b");
  builder->endElementEvent(nullptr, nullptr, u"b", nullptr, nullptr);
  // Empty text at the top level still makes a node of its own; it is the "#text:" entry in the
  // expected labels.
  builder->textEvent(u"");
  builder->textEvent(u"t", 1);
  builder->attributeEvent(nullptr, nullptr, u"at", u"v", nullptr, nullptr);
  builder->namespaceEvent(u"p", u"urn:p");
  builder->commentEvent(u"c");
  builder->piEvent(u"pi", u"v");
  // The primitive kind is decimal while the type name is integer, which is derived from it.
  builder->atomicItemEvent(AnyAtomicTypeEnums::AOT_DECIMAL, u"12", u"http://www.w3.org/2001/XMLSchema", u"integer");
  builder->endEvent();
  const Sequence built = builder->getSequence();
  ASSERT_EQ(built.getLength(), 9u);
  std::vector<std::string> out;
  // Items 0 to 7 are the nodes and item 8 is the atomic value, which must not be cast to Node. The
  // first label is "a" and not "#doc", because the sequence holds the element itself.
  for (std::size_t i = 0; i < 8; ++i) out.push_back(label(Node::Ptr(static_cast<const Node*>(built.item(i).get()))));
  EXPECT_EQ(out, (std::vector<std::string>{"a", "b", "#text:", "#text:t", "@at", "#ns:p=urn:p", "#comment:c", "#pi:pi"}));
  EXPECT_EQ(vt::utf8(built.item(8)->asString(&context)), "12");

  const Node::Ptr a(static_cast<const Node*>(built.item(0).get()));
  const Node::Ptr b(static_cast<const Node*>(built.item(1).get()));
  EXPECT_FALSE(a->root(&context)->equals(b->root(&context)));
  // The two trees may come in either order, but just one of the directions may be true.
  EXPECT_TRUE(a->lessThan(b, &context) != b->lessThan(a, &context));
  const Node::Ptr attr(static_cast<const Node*>(built.item(4).get()));
  // An attribute built at the top level has no owner element, so it is its own root.
  EXPECT_TRUE(attr->root(&context)->equals(attr));
  EXPECT_TRUE(attr->dmParent(&context).isNull());
}

TEST_F(FastXDMSequenceBuilderTest, TheSameResourceGivesTheSameNode) {
  const Node::Ptr first = doc(u"t.xml");
  EXPECT_TRUE(doc(u"./t.xml")->equals(first));
  // Comparing addresses is stricter than equals, which would also accept a second object for the
  // same node.
  EXPECT_EQ(doc(u"t.xml").get(), first.get());
  const std::u16string absolute = base_ + u"t.xml";
  EXPECT_EQ(doc(absolute.c_str()).get(), first.get());
  const Sequence collection = context.resolveCollection(u"t.xml", nullptr, nullptr);
  ASSERT_EQ(collection.getLength(), 1u);
  EXPECT_EQ(collection.first().get(), first.get());
  EXPECT_TRUE(context.resolveDefaultCollection(nullptr).isEmpty());

  // The resolver answers false here even for a node that it served itself under this URI.
  EXPECT_FALSE(context.getDefaultURIResolver()->putDocument(first, u"t.xml", &context));
}

TEST_F(FastXDMSequenceBuilderTest, AProjectedLoadServesOnlyItsOwnProjection) {
  NodeTest a(Node::element_string, nullptr, u"a");
  NodeTest docTest(Node::element_string, nullptr, u"doc");
  // The path tree is the root with one child step for doc and nothing beneath it, so the a
  // elements are not part of the projection. Both node tests are declared earlier and so outlive
  // the tree built from their addresses.
  AutoDelete<QueryPathNode> tree(new (context.getMemoryManager())
                                     QueryPathNode(nullptr, QueryPathNode::ROOT, context.getMemoryManager()));
  tree->appendChild(new (context.getMemoryManager()) QueryPathNode(&docTest, QueryPathNode::CHILD,
                                                                   context.getMemoryManager()));
  const Node::Ptr projected = doc(u"t.xml", tree.get());
  EXPECT_EQ(doc(u"t.xml", tree.get()).get(), projected.get());
  // The projection kept only the root element; a request without it needs the whole document.
  const Node::Ptr whole = doc(u"t.xml");
  EXPECT_NE(whole.get(), projected.get());
  EXPECT_EQ(labels(find(whole, X::CHILD, "doc")->getAxisResult(X::CHILD, &a, &context, nullptr)),
            (std::vector<std::string>{"a", "a"}));
  // Once the whole document is loaded it also serves the projected request, since it contains
  // everything the projection asks for. The answer is therefore whole and no longer projected.
  EXPECT_EQ(doc(u"t.xml", tree.get()).get(), whole.get());
}

TEST_F(FastXDMSequenceBuilderTest, LoadErrorsCacheNothing) {
  // The same missing file gives a different code depending on whether a document or a collection
  // was asked for.
  EXPECT_EQ(vt::errorCode([&] { doc(u"missing.xml"); }), "FODC0002");
  EXPECT_EQ(vt::errorCode([&] { context.resolveCollection(u"missing.xml", nullptr, nullptr); }), "FODC0004");
  try {
    doc(u"bad.xml");
    // Reached only if the load returns normally; without it the test would pass when nothing is
    // thrown.
    ADD_FAILURE() << "no error";
  } catch (const XMLParseException& e) {
    const std::string reason = vt::utf8(e.getReason());
    // A result of 0 from rfind with start position 0 means that the reason begins with this text.
    EXPECT_EQ(reason.rfind("Error parsing resource: bad.xml. Error message: ", 0), 0u) << reason;
    EXPECT_NE(reason.find("[err:FODC0002]"), std::string::npos);
    EXPECT_NE(vt::utf8(e.getQueryFile()).find("bad.xml"), std::string::npos);
    EXPECT_EQ(e.getQueryLine(), 3u);
    EXPECT_GT(e.getQueryColumn(), 0u);
  }
  // The failed loads left nothing behind: asking again tries again.
  EXPECT_EQ(vt::errorCode([&] { doc(u"bad.xml"); }), "FODC0002");
}

}  // namespace
