// Document, text, comment and processing-instruction constructors: their
// events, the comment and target rules, and the document's content rule.
#include "ast/ConstructorTest.hpp"

namespace vt {
namespace {

using SimpleNodeConstructorsTest = ConstructorTest;

// An empty sequence yields no text node at all, whether asked for as events or as nodes, while a
// zero-length string yields a node with empty text. Several atomic values become one node, joined
// by spaces, as 1 and 2 give "1 2".
TEST_F(SimpleNodeConstructorsTest, TextOverNothingMakesNoNode) {
  EXPECT_TRUE(events(compile(text(build.sequence()))).empty());
  EXPECT_TRUE(nodes(compile(text(build.sequence()))).empty());
  EXPECT_EQ(events(compile(text(integers({1, 2})))), (Texts{"text:1 2"}));
  EXPECT_EQ(events(compile(text(build.string("")))), (Texts{"text:"}));
}

// Two adjacent hyphens or a final hyphen are an error by default. With the stylesheet flag the
// content is repaired by a space after the offending hyphen: "a---b" becomes "a- - -b", and "a-"
// becomes "a- ".
TEST_F(SimpleNodeConstructorsTest, CommentContent) {
  build.at(5, 3);
  const struct {
    const char* content;
    bool isXSLT;
    const char* result;  // the comment's text, or the error code
  } cases[] = {
      {"a-b", false, "a-b"},    {"", false, ""},         {"a--b", false, "XQDY0072"}, {"a-", false, "XQDY0072"},
      {"-", false, "XQDY0072"}, {"a--b", true, "a- -b"}, {"a---b", true, "a- - -b"},  {"a-", true, "a- "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.content) + (c.isXSLT ? " from a stylesheet" : ""));
    ASTNode* tree = compile(comment(build.string(c.content), c.isXSLT));
    // Calling rfind with position 0 is a prefix test. A result that starts with XQDY selects the
    // error branch, where the full reason is compared.
    if (std::string(c.result).rfind("XQDY", 0) != 0) {
      EXPECT_EQ(events(tree), (Texts{std::string("comment:") + c.result}));
      continue;
    }
    // The tree is compiled before this point, so the error must arise while the events are
    // produced.
    const RaisedError error = raised([&] { events(tree); });
    EXPECT_EQ(error.reason,
              "It is a dynamic error if the result of the content expression of a computed comment constructor "
              "contains two adjacent hyphens or ends with a hyphen. [err:XQDY0072]");
    EXPECT_EQ(error.operation, "DOM Constructor");
    EXPECT_EQ(error.line, 5u);
  }
  // Unlike a text constructor, a comment over nothing still makes its node.
  EXPECT_EQ(events(compile(comment(build.sequence()))), (Texts{"comment:"}));
}

// The target is checked in stages. Its type and number come first, so a QName, no item and two
// items share one message. A single string must then be a valid NCName, which rules out the empty
// string and "a:b". Last, xml is refused in any mix of case, as "XmL" shows.
TEST_F(SimpleNodeConstructorsTest, ProcessingInstructionTargetsAndContent) {
  // The element is used as a target through its typed value, the untyped text "go".
  const Node::Ptr untypedTarget = parse("<t>go</t>");
  // The table stores pointers into this string, so it must live as long as the rows do.
  const std::string notOne =
      "The target for the processing instruction must be a single xs:NCName, xs:string or xs:untypedAtomic item "
      "[err:XPTY0004]";
  // Only leading whitespace is stripped from the content: " \n\t x y \n" keeps its final space and
  // newline.
  const struct {
    const char* what;
    ASTNode* target;
    const char* content;
    const char* result;  // the event, or the reason
  } cases[] = {
      {"an xs:NCName", build.literal("NCName", "go"), "x", "pi:go x"},
      {"a node", build.items({untypedTarget}), "x", "pi:go x"},
      {"leading whitespace", build.string("go"), " \n\t x y \n", "pi:go x y \n"},
      {"a QName", build.qname(nullptr, nullptr, u"go"), "x", notOne.c_str()},
      {"no target", build.sequence(), "x", notOne.c_str()},
      {"two targets", build.sequence({build.string("a"), build.string("b")}), "x", notOne.c_str()},
      {"an empty target", build.string(""), "x",
       "The target for the processing instruction must be a valid xs:NCName [err:XQDY0041]"},
      {"a prefixed target", build.string("a:b"), "x",
       "The target for the processing instruction must be a valid xs:NCName [err:XQDY0041]"},
      {"xml in mixed case", build.string("XmL"), "x",
       "The target for the processing instruction must not be 'XML' [err:XQDY0064]"},
      {"?> in the content", build.string("go"), "a?>b",
       "The content for the processing instruction must not contain the string '?>' [err:XQDY0026]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASTNode* tree = compile(pi(c.target, build.string(c.content)));
    // Expected events start with "pi:" and the messages do not, so the prefix tells the two kinds
    // of row apart.
    if (std::string(c.result).rfind("pi:", 0) == 0) {
      EXPECT_EQ(events(tree), (Texts{c.result}));
      continue;
    }
    const RaisedError error = raised([&] { events(tree); });
    EXPECT_EQ(error.reason, c.result);
    EXPECT_EQ(error.operation, "DOM Constructor");
  }
}

// The ban covers the document's own level only. In the accepted tree the attribute belongs to the
// element e and passes.
TEST_F(SimpleNodeConstructorsTest, ADocumentHoldsNoTopLevelAttributeOrNamespace) {
  EXPECT_EQ(errorReason([&] { events(compile(document(computedAttribute(build.string("a"), build.string("v"))))); }),
            "An attribute node cannot be a child of a document [err:XPTY0004]");
  EXPECT_EQ(errorReason([&] { events(compile(document(namespaceNode(build.string("p"), build.string("u"))))); }),
            "An namespace node cannot be a child of a document [err:XPTY0004]");
  // The nested document is replaced by its content: its comment appears in the events without a
  // second doc pair.
  ASTNode* accepted = compile(document(
      build.sequence({build.string("t"), element("e", {}, {computedAttribute(build.string("a"), build.string("v"))}),
                      integers({1, 2}), document(comment(build.string("c")))})));
  // The integers arrive as three text events, "1", a space and "2", which the serialized form
  // below shows as a single run of text.
  EXPECT_EQ(events(accepted),
            (Texts{"doc", "text:t", "<e", "@a=v", "</e", "text:1", "text: ", "text:2", "comment:c", "/doc"}));
  EXPECT_EQ(xml(accepted), "<?xml version=\"1.1\" encoding=\"UTF-16\"?>\nt<e a=\"v\"/>1 2<!--c-->");
}

}  // namespace
}  // namespace vt
