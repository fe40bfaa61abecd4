// Cast and castable: constructor functions, the one-item rule, targets that
// are refused, QName literals folded with the static namespaces, static checks.
#include <vantor/ast/XQCastAs.hpp>
#include <vantor/ast/XQCastableAs.hpp>

#include "ExpressionTest.hpp"
#include "support/TestItems.hpp"

namespace vt {
namespace {

// Checks cast and castable nodes at the stages where they can fail. Nodes come from the tree
// builder or, for constructor functions, from a function lookup in the schema namespace. Some
// tests stop after resolve, where unusable targets are refused and QName literals folded; others
// go on through compile to static typing or evaluate the result. Errors must carry the location
// that was set on the builder before the node was made.
const XMLCh xsNS[] = u"http://www.w3.org/2001/XMLSchema";

class CastTest : public ExpressionTest {
protected:
  // Bound before any tree is built, because QName literals are resolved against the static
  // context. The prefix q stays unbound and serves as the failing one.
  CastTest() { context.setNamespaceBinding(u"p", u"urn:p"); }
  // Gives whatever node the lookup makes for a call with one argument, or null when there is no
  // such function, as for NOTATION.
  ASTNode* constructor(const XMLCh* name, ASTNode* argument) {
    VectorOfASTNodes args(1, argument, VantorAllocator<ASTNode*>(context.getMemoryManager()));
    return context.lookUpFunction(xsNS, name, args, build.location());
  }
};

TEST_F(CastTest, AConstructorFunctionIsAnOptionalCast) {
  build.at(3, 9);
  ASTNode* call = constructor(u"integer", build.string("12"));
  ASSERT_NE(call, nullptr);
  ASSERT_TRUE(XQCastAs::isInstance(call));
  EXPECT_EQ(call->getLine(), 3u);
  // The optional target is what lets an empty argument give an empty result below, where a cast to
  // exactly one item would fail.
  EXPECT_EQ(astCast<XQCastAs>(call)->getSequenceType()->getOccurrenceIndicator(), SequenceType::OCCURS_OPTIONAL);
  ASTNode* node = build.compile(call);
  ASSERT_TRUE(XQCastAs::isInstance(node));
  // The static type records an integer as xs:decimal, its base type, while the value itself
  // remains an integer, as the next line shows.
  EXPECT_EQ(typeText(node), "xs:decimal?");
  EXPECT_EQ(evalTyped(node), Texts{"integer:12"});
  EXPECT_TRUE(eval(build.compile(constructor(u"integer", build.sequence()))).empty());
  EXPECT_EQ(evalTyped(build.compile(constructor(u"date", build.string("2000-01-02")))), Texts{"date:2000-01-02"});
}

TEST_F(CastTest, TheOperandMustBeOneAtomicValue) {
  build.at(5, 1);
  // The operands are lists of items and not literals; the tree compiles, and their number is
  // checked in the evaluation.
  const struct {
    const char* what;
    std::vector<Item::Ptr> items;
    const char* reason;
  } cases[] = {
      {"no item", {}, "The input to a non-optional cast as expression is an empty sequence [err:XPTY0004]"},
      {"two items",
       {str(u"1"), str(u"2")},
       "The input to a cast as expression is more than one atomic value [err:XPTY0004]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASTNode* node = build.compile(build.castAs(build.items(c.items), "integer"));
    const RaisedError error = raised([&] { eval(node); });
    EXPECT_EQ(error.type, "TypeErrorException");
    EXPECT_EQ(error.operation, "XQCastAs::createResult");
    EXPECT_EQ(error.reason, c.reason);
    EXPECT_EQ(error.line, 5u);
  }
  // The operand is a node here: it is atomized first, and its single untypedAtomic value 42 is
  // what gets cast.
  const Item::Ptr node =
      TypedValueNode::make(Node::attribute_string, {factory()->createUntypedAtomic(u"42", dynamic.get())});
  EXPECT_EQ(evalTyped(build.compile(build.castAs(build.items({node}), "integer"))), Texts{"integer:42"});
}

// Castable turns the errors of a cast into false: a bad lexical form, a pair of types with no cast
// between them, and a wrong number of items. Two items fail even for an optional target, which
// merely adds the empty sequence to what is accepted.
TEST_F(CastTest, CastableIsFalseWhereACastWouldFail) {
  const struct {
    const char* what;
    std::vector<Item::Ptr> items;
    const char* type;
    SequenceType::OccurrenceIndicator occurrence;
    bool castable;
  } cases[] = {
      {"one good value", {str(u"12")}, "integer", SequenceType::OCCURS_ONCE, true},
      {"a bad lexical form", {str(u"1.5")}, "integer", SequenceType::OCCURS_ONCE, false},
      {"a forbidden pair", {factory()->createBoolean(true, dynamic.get())}, "date", SequenceType::OCCURS_ONCE, false},
      {"two items", {str(u"1"), str(u"2")}, "integer", SequenceType::OCCURS_OPTIONAL, false},
      {"no item, exactly one", {}, "integer", SequenceType::OCCURS_ONCE, false},
      {"no item, optional", {}, "integer", SequenceType::OCCURS_OPTIONAL, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASTNode* node = build.compile(build.castableAs(build.items(c.items), c.type, c.occurrence));
    // The answer can be read as a bare boolean or as an item, and both ways must agree.
    EXPECT_EQ(node->boolResult(dynamic.get()), BoolResult(c.castable));
    EXPECT_EQ(evalTyped(node), Texts{std::string("boolean:") + (c.castable ? "true" : "false")});
  }
}

TEST_F(CastTest, CastErrorsCarryTheCastsLocation) {
  build.at(7, 4);
  // Compilation and evaluation are both inside the lambda, so the test does not depend on which of
  // them casts the literal.
  const RaisedError lexical = raised([&] { eval(build.compile(build.castAs(build.string("abc"), "integer"))); });
  EXPECT_EQ(lexical.type, "XPath2TypeCastException");
  EXPECT_EQ(lexical.code, "FORG0001");
  EXPECT_EQ(lexical.line, 7u);
  const RaisedError forbidden = raised([&] { eval(build.compile(build.castAs(build.boolean(true), "date"))); });
  // "1.5" or "abc" fail for their text, but boolean to date has no cast for any value, hence the
  // type error code instead of FORG0001.
  EXPECT_EQ(forbidden.reason,
            "Casting from {http://www.w3.org/2001/XMLSchema}boolean to {http://www.w3.org/2001/XMLSchema}date is not "
            "supported [err:XPTY0004]");
  EXPECT_EQ(forbidden.line, 7u);
}

TEST_F(CastTest, TargetsThatCannotBeCastToAreRefused) {
  const std::string cast =
      "The target type of a cast expression must be an atomic type that is in the in-scope schema types and is not "
      "xs:NOTATION or xdt:anyAtomicType [err:XPST0080]";
  const std::string castable =
      "The target type of a castable expression must be an atomic type that is in the in-scope schema types and is "
      "not xs:NOTATION or xdt:anyAtomicType [err:XPST0080]";
  build.at(1, 2);
  for (const char* type : {"NOTATION", "anyAtomicType"}) {
    SCOPED_TRACE(type);
    // Resolving is enough to raise this; the operand plays no part in it.
    const RaisedError asCast = raised([&] { build.resolve(build.castAs(build.string("a"), type)); });
    EXPECT_EQ(asCast.type, "TypeErrorException");
    EXPECT_EQ(asCast.operation, "XQCastAs::staticResolution");
    EXPECT_EQ(asCast.reason, cast);
    EXPECT_EQ(asCast.line, 1u);
    const RaisedError asCastable = raised([&] { build.resolve(build.castableAs(build.string("a"), type)); });
    EXPECT_EQ(asCastable.operation, "XQCastableAs::staticResolution");
    EXPECT_EQ(asCastable.reason, castable);
  }
  // Built by hand because the target is a node test and not a named atomic type such as the
  // builder's castAs takes above.
  XQCastAs* toNodes = new (context.getMemoryManager())
      XQCastAs(build.string("a"), build.kindType(SequenceType::ItemType::ANY_NODE_TEST, SequenceType::OCCURS_ONCE),
               context.getMemoryManager());
  const RaisedError nonAtomic = raised([&] { build.resolve(toNodes); });
  EXPECT_EQ(nonAtomic.type, "TypeErrorException");
  EXPECT_EQ(nonAtomic.reason, "Cannot cast to a non atomic type");
  // The lookup finds no constructor function for the two refused types and returns null instead of
  // raising.
  EXPECT_EQ(constructor(u"NOTATION", build.string("a")), nullptr);
  EXPECT_EQ(constructor(u"anyAtomicType", build.string("a")), nullptr);
}

TEST_F(CastTest, AQNameLiteralIsFoldedWithTheStaticNamespaces) {
  // After resolving, the cast is gone and a QName literal stands in its place, with the URI found
  // for p at that moment.
  ASTNode* folded = build.resolve(build.castAs(build.string("p:local"), "QName"));
  const XQQNameLiteral* qname = astCastIf<XQQNameLiteral>(folded);
  ASSERT_NE(qname, nullptr);
  EXPECT_EQ(utf8(qname->getURI()), "urn:p");
  EXPECT_EQ(utf8(qname->getPrefix()), "p");
  EXPECT_EQ(utf8(qname->getLocalName()), "local");

  build.at(4, 4);
  const RaisedError unbound = raised([&] { build.resolve(build.castAs(build.string("q:local"), "QName")); });
  EXPECT_TRUE(unbound.raised);
  EXPECT_EQ(unbound.line, 4u);

  // The same two names under castable become boolean literals already while resolving: the unbound
  // prefix gives false where the cast raised an error.
  const ASTNode* yes = build.resolve(build.castableAs(build.string("p:local"), "QName"));
  const ASTNode* no = build.resolve(build.castableAs(build.string("q:local"), "QName"));
  ASSERT_TRUE(XQLiteral::isInstance(yes));
  ASSERT_TRUE(XQLiteral::isInstance(no));
  EXPECT_EQ(yes->boolResult(dynamic.get()), BoolResult::True);
  EXPECT_EQ(no->boolResult(dynamic.get()), BoolResult::False);
}

TEST_F(CastTest, OnlyAQNameCanBeCastToAQNameType) {
  build.at(8, 8);
  // The operand is known to be a string but is no literal, so there is no text whose prefix could
  // be resolved while compiling, unlike in the test before.
  const RaisedError error =
      raised([&] { build.compile(build.castAs(build.ofType(StaticType(StaticType::STRING_TYPE)), "QName")); });
  EXPECT_EQ(error.type, "TypeErrorException");
  EXPECT_EQ(error.operation, "XQCastAs::staticTyping");
  EXPECT_EQ(error.reason, "Only a subtype of xs:QName can be cast to a subtype of xs:QName [err:XPTY0004]");
  EXPECT_EQ(error.line, 8u);
  EXPECT_FALSE(raised([&] {
                 build.compile(build.castAs(build.ofType(StaticType()), "QName", SequenceType::OCCURS_OPTIONAL));
               }).raised);
  // An operand typed as xs:QName passes, since its value already carries its namespace.
  EXPECT_FALSE(
      raised([&] { build.compile(build.castAs(build.ofType(StaticType(StaticType::QNAME_TYPE)), "QName")); }).raised);
  // The atomization of an atomic operand disappears; the cast stays.
  ASTNode* node = build.compile(build.castAs(build.string("1"), "integer"));
  ASSERT_TRUE(XQCastAs::isInstance(node));
  EXPECT_TRUE(XQLiteral::isInstance(astCast<XQCastAs>(node)->getExpression()));
  // One literal cast to exactly one item gives the type without a question mark, in contrast to
  // the constructor function above.
  EXPECT_EQ(typeText(node), "xs:decimal");
}

}  // namespace
}  // namespace vt
