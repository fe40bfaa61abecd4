// xsl:copy and xsl:copy-of: shallow copies with new content, deep untyped
// copies, namespaces kept or dropped, atomic values passed through.
#include <vantor/ast/XQCopy.hpp>
#include <vantor/ast/XQCopyOf.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>

#include "ast/ConstructorTest.hpp"

namespace vt {
namespace {

// Compiles copy expressions and compares their events or nodes with the source. The xsl:copy trees
// built by copy() work on the context item, so focusOn() has to run before they are evaluated; the
// focus stays on the shared dynamic context until the next call. The copy-of trees take their
// operand directly and need no focus. A body that throws when evaluated serves as proof that a
// copy didn't touch its body.
class CopyTest : public ConstructorTest {
protected:
  /// `xsl:copy` of the context item with `body` as its content.
  ASTNode* copy(const Nodes& body, bool copyNamespaces = true) {
    XPath2MemoryManager* mm = build.mm();
    // The child list and the node both take their memory from the builder's manager, so the test
    // deletes neither.
    const VectorOfASTNodes children(body.begin(), body.end(), VantorAllocator<ASTNode*>(mm));
    return compile(new (mm) XQCopy(build.contextItem(), children, copyNamespaces, true, mm));
  }
  ASTNode* copyOf(ASTNode* expr, bool copyNamespaces = true) {
    return compile(new (build.mm()) XQCopyOf(expr, copyNamespaces, build.mm()));
  }
  /// The first node of `axis`-like reading: the document's element.
  Item::Ptr documentElement(const Node::Ptr& document) {
    // Takes the first child, which is the element only if no comment or processing instruction
    // precedes it, as in the documents parsed here. A document without children would give a null
    // item.
    Result children = document->dmChildren(dyn(), nullptr);
    return children->next(dyn());
  }
  void focusOn(const Item::Ptr& item) {
    // Item, position and size are set together, so that the focus is that of a sequence of one and
    // nothing is left over from an earlier case.
    dyn()->setContextItem(item);
    dyn()->setContextPosition(1);
    dyn()->setContextSize(1);
  }
};

TEST_F(CopyTest, AnElementKeepsItsNameAndGetsOnlyTheNewContent) {
  const Node::Ptr source = parse("<p:a xmlns:p='urn:p' x='1'><b/>text</p:a>");
  focusOn(documentElement(source));
  // The xml binding is in scope everywhere: it is not copied as an event.
  EXPECT_EQ(events(copy({computedAttribute(build.string("y"), build.string("2")), element("c")})),
            (Texts{"<p:a{urn:p}", "xmlns:p=urn:p", "@y=2", "<c", "</c", "</p:a"}));
  // Without copied namespaces the xmlns:p event is gone, yet the element keeps its prefix and URI,
  // because these belong to its name. Neither call shows the source's x attribute, its b child or
  // its text.
  EXPECT_EQ(events(copy({element("c")}, /*copyNamespaces=*/false)), (Texts{"<p:a{urn:p}", "<c", "</c", "</p:a"}));
  const std::vector<Node::Ptr> built = nodes(copy({}));
  ASSERT_EQ(built.size(), 1u);
  EXPECT_EQ(utf8(built[0]->dmTypeName(dyn())->getName()), "untyped");
}

TEST_F(CopyTest, TheNewContentOfAnElementFollowsTheElementRules) {
  focusOn(documentElement(parse("<a/>")));
  // The attribute comes after text, when the content of the element has already begun, which is an
  // error. The order in the body is what matters: the first test puts its attribute ahead of the
  // child element and succeeds.
  EXPECT_EQ(errorCode([&] {
              events(copy({build.string("t"), computedAttribute(build.string("y"), build.string("2"))}));
            }),
            "XQTY0024");
}

TEST_F(CopyTest, ADocumentGetsNewContentUnderTheDocumentRule) {
  // The focus is the document node itself, not its element, so the copy is a document and an
  // attribute has no place in it.
  focusOn(parse("<a/>"));
  EXPECT_EQ(events(copy({element("c")})), (Texts{"doc", "<c", "</c", "/doc"}));
  EXPECT_EQ(errorCode([&] { events(copy({computedAttribute(build.string("y"), build.string("2"))})); }), "XPTY0004");
}

TEST_F(CopyTest, OtherNodesAndAtomicValuesAreCopiedWholeWithoutTheBody) {
  const Node::Ptr source = parse("<a x='1'>t<!--c--></a>");
  const Node::Ptr a = Node::Ptr(static_cast<const Node*>(documentElement(source).get()));
  Result attributes = a->dmAttributes(dyn(), nullptr);
  Result children = a->dmChildren(dyn(), nullptr);
  // The children are read in order: the text has to be taken here, so that the next read, inside
  // the table, gives the comment.
  const Item::Ptr text = children->next(dyn());
  const struct {
    const char* what;
    Item::Ptr item;
    const char* event;
  } cases[] = {
      {"an attribute", attributes->next(dyn()), "@x=1"},
      {"a text node", text, "text:t"},
      {"a comment", children->next(dyn()), "comment:c"},
      {"an atomic value", str(u"v"), "atomic:v"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    focusOn(c.item);
    // The body would raise an error if it were evaluated, so a matching event also shows that it
    // was left alone.
    EXPECT_EQ(events(copy({build.throwing()})), (Texts{c.event}));
  }
  // The fourth case is the atomic value; it is read once more as an item, since the events above
  // don't cover that path.
  focusOn(cases[3].item);
  EXPECT_EQ(xml(copy({build.throwing()})), "v");
}

TEST_F(CopyTest, CopyingWhatCannotBeANodeIsTheItemItself) {
  XPath2MemoryManager* mm = build.mm();
  const VectorOfASTNodes body(1, build.throwing(), VantorAllocator<ASTNode*>(mm));
  ASTNode* tree = compile(new (mm) XQCopy(build.string("v"), body, true, true, mm));
  // A string literal can't be a node, which is known when compiling, so the copy is replaced by
  // its operand and the body is dropped with it.
  EXPECT_TRUE(XQLiteral::isInstance(tree));
  EXPECT_TRUE(XQLiteral::isInstance(copyOf(build.string("v"))));
}

TEST_F(CopyTest, CopyOfMakesNewUntypedNodes) {
  const Node::Ptr source = parse("<p:a xmlns:p='urn:p'><b/></p:a>");
  const Item::Ptr a = documentElement(source);
  ASTNode* tree = copyOf(build.items({a, str(u"v")}));
  EXPECT_EQ(events(tree), (Texts{"<p:a{urn:p}", "xmlns:p=urn:p", "<b", "</b", "</p:a", "atomic:v"}));
  // Two separate copies of one source node: they must differ from each other and, as checked
  // below, from the source.
  const std::vector<Node::Ptr> first = nodes(copyOf(build.items({a})));
  const std::vector<Node::Ptr> second = nodes(copyOf(build.items({a})));
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_FALSE(first[0]->equals(second[0]));
  EXPECT_FALSE(first[0]->equals(Node::Ptr(static_cast<const Node*>(a.get()))));
  EXPECT_EQ(events(copyOf(build.items({a}), /*copyNamespaces=*/false)), (Texts{"<p:a{urn:p}", "<b", "</b", "</p:a"}));
  // No property flags may be claimed for the result, even though the operand is a single node.
  EXPECT_EQ(copyOf(build.items({a}))->getStaticAnalysis().getProperties(), 0u);
}

}  // namespace
}  // namespace vt
