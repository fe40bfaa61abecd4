// The DOM store's resolver and the ownership of its documents: one document
// per URI while a node of it is held, a document freed with its last node
// whatever goes first, FODC errors, and projected loads kept apart.
#include <vantor/axis/NodeTest.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/fastxdm/FastXDMURIResolver.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/optimizer/QueryPathNode.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/utils/XStr.hpp>
#include <vantor/xerces/XercesDocumentHolder.hpp>
#include <vantor/xerces/XercesSequenceBuilder.hpp>
#include <vantor/xerces/XercesURIResolver.hpp>

#include "support/TestSupport.hpp"
#include "xerces/DOMStoreTest.hpp"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMUserDataHandler.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Loads documents through a context's URI resolver and checks which requests share a document and
// when it is freed. The fixture points the context at the test data and turns a request into a
// node pointer; the release counter hangs on a node's document as user data and is told when that
// document goes. A document lives as long as a pointer to one of its nodes, so the tests steer its
// life by the scope and order of those pointers.
XERCES_CPP_NAMESPACE_USE

namespace {

typedef XQStepEnums X;

// Counts the releases of the documents it watches.
class ReleaseWatch : public DOMUserDataHandler {
public:
  void handle(DOMOperationType operation, const XMLCh*, void*, const DOMNode*, DOMNode*) override {
    if (operation == NODE_DELETED) ++released;
  }
  // The handler goes on the whole document, whichever node is given, so a release counts once per
  // document. A document node has no owner document, which is why it is cast itself.
  void watch(const Node::Ptr& node) {
    const DOMNode* dom = static_cast<const DOMNode*>(node->getInterface(XercesConfiguration::gXerces));
    DOMDocument* document = dom->getNodeType() == DOMNode::DOCUMENT_NODE
                                ? static_cast<DOMDocument*>(const_cast<DOMNode*>(dom))
                                : dom->getOwnerDocument();
    // The document keeps a bare pointer to this object, so a watch must be declared before the
    // nodes it follows and die after them.
    document->setUserData(u"watch", this, this);
  }
  int released = 0;
};

class XercesURIResolverTest : public vt::DOMStoreTest {
protected:
  // The slash at the end makes a relative name resolve inside the data directory rather than
  // beside it.
  XercesURIResolverTest() : base_(XStr((dataURI("") + "/").c_str()).str()) { context.setBaseURI(base_.c_str()); }

  // An empty result becomes a null pointer. The local sequence goes on return, so the caller's
  // hold on the document is the returned node.
  Node::Ptr doc(const XMLCh* uri, const QueryPathNode* projection = nullptr) {
    const Sequence found = context.resolveDocument(uri, nullptr, projection);
    return found.isEmpty() ? Node::Ptr() : Node::Ptr(static_cast<const Node*>(found.first().get()));
  }
  XercesURIResolver* resolver() { return dynamic_cast<XercesURIResolver*>(context.getDefaultURIResolver()); }

  std::u16string base_;
};

TEST_F(XercesURIResolverTest, AURINamesOneDocumentWhileANodeOfItIsHeld) {
  ReleaseWatch watch;
  {
    const Node::Ptr first = doc(u"app.xml");
    watch.watch(first);
    const Node::Ptr element = find(first, X::CHILD, "R");
    // A dotted path and the absolute URI both lead to the document already held, as names are
    // compared once resolved.
    EXPECT_TRUE(doc(u"./app.xml")->equals(first));
    const std::u16string absolute = base_ + u"app.xml";
    EXPECT_TRUE(doc(absolute.c_str())->equals(first));
    const Sequence collection = context.resolveCollection(u"app.xml", nullptr, nullptr);
    ASSERT_EQ(collection.getLength(), 1u);
    EXPECT_TRUE(static_cast<const Node*>(collection.first().get())->equals(first));
    // Four requests in three spellings left a single entry.
    EXPECT_EQ(resolver()->getNamedCount(), 1u);
  }
  // The last node went: the document is freed and forgotten, and read again when asked for.
  EXPECT_EQ(watch.released, 1);
  EXPECT_EQ(resolver()->getNamedCount(), 0u);
  const Node::Ptr again = doc(u"app.xml");
  ASSERT_TRUE(again.notNull());
  EXPECT_EQ(resolver()->getNamedCount(), 1u);

  EXPECT_TRUE(context.resolveDefaultCollection(nullptr).isEmpty());
  EXPECT_FALSE(context.getDefaultURIResolver()->putDocument(again, u"http://example.com/x.xml", &context));
}

TEST_F(XercesURIResolverTest, LoadErrorsNameNothing) {
  EXPECT_EQ(vt::errorCode([&] { doc(u"missing.xml"); }), "FODC0002");
  // The same missing file gives another code when it is asked for as a collection.
  EXPECT_EQ(vt::errorCode([&] { context.resolveCollection(u"missing.xml", nullptr, nullptr); }), "FODC0004");
  const vt::RaisedError bad = vt::raised([&] { doc(u"bad.xml"); });
  EXPECT_EQ(bad.type, "XMLParseException");
  // Searching back from position 0 can match only at the start, so this tests the prefix and
  // leaves the parser's own message open.
  EXPECT_EQ(bad.reason.rfind("Error parsing resource: bad.xml. Error message: ", 0), 0u) << bad.reason;
  EXPECT_EQ(bad.code, "FODC0002");
  EXPECT_EQ(resolver()->getNamedCount(), 0u);
}

TEST_F(XercesURIResolverTest, AProjectedLoadServesOnlyItsOwnProjection) {
  // The tree takes the address of this test, so it is declared first and destroyed last.
  NodeTest rTest(Node::element_string, nullptr, u"R");
  AutoDelete<QueryPathNode> tree(new (context.getMemoryManager())
                                     QueryPathNode(nullptr, QueryPathNode::ROOT, context.getMemoryManager()));
  tree->appendChild(new (context.getMemoryManager())
                        QueryPathNode(&rTest, QueryPathNode::CHILD, context.getMemoryManager()));
  const Node::Ptr projected = doc(u"app.xml", tree.get());
  EXPECT_TRUE(doc(u"app.xml", tree.get())->equals(projected));
  // The projection kept only the root element: a request without it reads the whole document.
  const Node::Ptr whole = doc(u"app.xml");
  EXPECT_FALSE(whole->equals(projected));
  EXPECT_EQ(labels(find(whole, X::CHILD, "R")->dmChildren(&context, nullptr)).size(), 9u);
  // A whole document answers a projected request too, so that one is found and not the projected
  // one, which is still held.
  EXPECT_TRUE(doc(u"app.xml", tree.get())->equals(whole));
  // Both documents are alive here, yet only one counts under the URI.
  EXPECT_EQ(resolver()->getNamedCount(), 1u);
}

// Nodes once held a raw pointer to the resolver of the context that made
// them, and built trees lived in that context's memory: a node that outlived
// its context read freed memory, and a destroyed resolver leaked its
// documents.
TEST_F(XercesURIResolverTest, ANodeOutlivesItsQueryContextAndResolver) {
  ReleaseWatch watch;
  Node::Ptr loaded, built;
  {
    DynamicContext* staticContext = Vantor::createContext(Vantor::LANG_XQUERY, &dom);
    staticContext->setBaseURI(base_.c_str());
    AutoDelete<XQQuery> query(Vantor::parse(u"doc('app.xml')//middle/b, <made>{1 + 1}</made>", staticContext));
    AutoDelete<DynamicContext> dynamicContext(query->createDynamicContext());
    const Sequence result = query->execute(dynamicContext.get())->toSequence(dynamicContext.get());
    ASSERT_EQ(result.getLength(), 2u);
    loaded = Node::Ptr(static_cast<const Node*>(result.item(0).get()));
    built = Node::Ptr(static_cast<const Node*>(result.item(1).get()));
    // The two nodes belong to different documents, one read from the file and one built by the
    // constructor, hence the separate steps to 1 and 2 below.
    watch.watch(loaded);
    watch.watch(built);
  }
  // The query, its dynamic context and the result are gone by now; the fixture's own context
  // serves to read the nodes.
  EXPECT_EQ(vt::utf8(loaded->dmStringValue(&context)), "in");
  EXPECT_EQ(serialise(built), "<made>2</made>");
  EXPECT_EQ(label(loaded->dmParent(&context)), "middle");
  loaded = Node::Ptr();
  EXPECT_EQ(watch.released, 1);
  built = Node::Ptr();
  EXPECT_EQ(watch.released, 2);
}

TEST_F(XercesURIResolverTest, TheBuilderNeedsNoResolverOfItsOwnStore) {
  context.setDefaultURIResolver(new (context.getMemoryManager()) FastXDMURIResolver(), /*adopt=*/true);
  XercesSequenceBuilder builder(&context);
  builder.startElementEvent(nullptr, nullptr, u"e");
  builder.endElementEvent(nullptr, nullptr, u"e", nullptr, nullptr);
  ASSERT_EQ(builder.getSequence().getLength(), 1u);
  // Taking the resolver away before the node is read shows that the built tree does not lean on
  // it.
  context.setDefaultURIResolver(nullptr, /*adopt=*/false);
  EXPECT_EQ(label(Node::Ptr(static_cast<const Node*>(builder.getSequence().first().get()))), "e");
}

TEST_F(XercesURIResolverTest, AHolderNeedsADocument) {
  EXPECT_EQ(vt::errorCode([] { XercesDocumentHolder holder(nullptr); }), "VANTOR");
}

}  // namespace
