// The query-plan writer: element framing and indentation, the element name
// of every kind, clause and selection type, and the plans of hand-built trees.
#include <vantor/optimizer/ASTToXML.hpp>

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/XQCopy.hpp>
#include <vantor/ast/XQCopyOf.hpp>
#include <vantor/ast/XQValidate.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/schema/SequenceType.hpp>
#include <vantor/events/EventSerializer.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include "support/TestContext.hpp"
#include "support/TestExpressions.hpp"
#include "support/TestPlan.hpp"
#include "support/TestSupport.hpp"
#include "support/TestValueContext.hpp"
#include "support/TreeBuilder.hpp"

#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <gtest/gtest.h>

#include <string>

namespace vt {
namespace {

// Each table is probed at its first entry or a known kind, at an empty name where it has one, and
// at numbers that stand for nothing. Those numbers must give a fallback name instead of failing,
// and the loop at the end catches a kind added without a name.
TEST(ASTToXML, EveryKindClauseAndSelectionTypeHasAName) {
  // A null name and an empty one mean different things: null says the table has no element name
  // for the number, as for OPERATOR, while "" is an entry whose name is the empty string, as for
  // DEBUG_HOOK.
  struct NameCase {
    int number;
    const char* name;
  };
  const NameCase kinds[] = {
      {ASTNode::LITERAL, "Literal"},         {ASTNode::NAVIGATION, "Nav"},
      {ASTNode::OPERATOR, nullptr},          {ASTNode::DOM_CONSTRUCTOR, "NodeConstructor"},
      {ASTNode::QUANTIFIED, "Some"},         {ASTNode::USER_FUNCTION, "UserFunction"},
      {ASTNode::ORDERING_CHANGE, "Ordered"}, {ASTNode::DOCUMENT_ORDER, "DocumentOrder"},
      {ASTNode::EBV, "EffectiveBooleanValue"}, {ASTNode::UAPPLY_UPDATES, "UApplyUpdates"},
      {ASTNode::RETURN, "Return"},           {ASTNode::MAP, "Map"},
      {ASTNode::DEBUG_HOOK, ""},             {ASTNode::JOIN_INDEX, "JoinIndex"},
      {ASTNode::JOIN_PROBE, "JoinProbe"},    {61, "Unknown"},
      {-1, "Unknown"},
  };
  for (const NameCase& c : kinds) {
    SCOPED_TRACE(c.number);
    const XMLCh* name = ASTToXML::kindElementName(c.number);
    // The null case is settled before the text comparison, because comparing a string with a null
    // const char* is undefined behaviour.
    if (c.name == nullptr) {
      EXPECT_EQ(name, nullptr);
      continue;
    }
    EXPECT_EQ(utf8(name), c.name);
  }
  // Clause 6 has an empty name, as DEBUG_HOOK has among the kinds; 7 belongs to no clause and
  // falls back to "Unknown".
  const NameCase clauses[] = {{0, "ContextTuple"}, {4, "OrderByTuple"}, {5, "CountTuple"}, {6, ""}, {7, "Unknown"}};
  for (const NameCase& c : clauses) EXPECT_EQ(utf8(ASTToXML::clauseElementName(c.number)), c.name) << c.number;
  // Selections have a fallback of their own: 13 gives "FTUnknown", not the "Unknown" of kinds and
  // clauses.
  const NameCase selections[] = {{0, "FTOr"}, {8, "FTDistanceLiteral"}, {12, "FTWindowLiteral"}, {13, "FTUnknown"}};
  for (const NameCase& c : selections) EXPECT_EQ(utf8(ASTToXML::selectionElementName(c.number)), c.name) << c.number;
  // Every kind but OPERATOR has its name in the table.
  for (int kind = 0; kind <= ASTNode::DEBUG_HOOK; ++kind)
    EXPECT_EQ(ASTToXML::kindElementName(kind) == nullptr, kind == ASTNode::OPERATOR) << kind;
}

/// Writes a chain of nested elements, to show the framing rules; a new
/// writer is not at a line start, so the first element breaks the line.
class NestingWriter : public ASTToXML {
public:
  // Counts down to 0, where nothing is written, so the innermost element has no content and closes
  // itself. The attribute follows the levels still to go: nest(3) writes odd, even, odd from the
  // outside in. A negative count would never reach 0.
  void nest(int levels) {
    if (levels == 0) return;
    element(u"E", [&] {
      // The attribute has to precede the nested call, since it belongs to the start tag that the
      // first child would close.
      attribute(u"level", levels % 2 == 0 ? u"even" : u"odd");
      nest(levels - 1);
    });
  }
  // Drives the protected writing methods directly instead of going through print(), so the raw
  // framing shows, leading line break included. handler_ is set on every call because the
  // serializer lives only as long as the call.
  std::string write(int levels) {
    XERCES_CPP_NAMESPACE::MemBufFormatTarget target;
    EventSerializer serializer("UTF-8", "1.0", &target, XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager);
    handler_ = &serializer;
    nest(levels);
    // The event stream is ended before the buffer is read, so the returned text covers the whole
    // document.
    serializer.endEvent();
    // The buffer holds unsigned bytes, hence the cast, and the explicit length means no terminator
    // is relied on.
    return std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
  }
};

TEST(ASTToXML, ElementsStandOnTheirOwnLinesTwoSpacesALevel) {
  NestingWriter writer;
  EXPECT_EQ(writer.write(3),
            "\n"
            "<E level=\"odd\">\n"
            "  <E level=\"even\">\n"
            "    <E level=\"odd\"/>\n"
            "  </E>\n"
            "</E>\n");
  // Past twenty-five levels the fifty-space constant is appended again.
  const std::string deep = writer.write(30);
  // The innermost of 30 elements lies 29 levels below the outermost, so it is indented by 58
  // spaces: the constant of fifty once, then eight more. Searching for the line, rather than
  // comparing the whole text, keeps the check independent of how the reused writer begins.
  EXPECT_NE(deep.find("\n" + std::string(58, ' ') + "<E level=\"odd\"/>\n"), std::string::npos);
  // The parent of the innermost element closes at 28 levels, 56 spaces, which shows that end tags
  // go through the same long indentation as start tags.
  EXPECT_NE(deep.find("\n" + std::string(56, ' ') + "</E>\n"), std::string::npos);
}

// The writer names what it doesn't know where ASTVisitor raises an error. planIs gives the test
// double an element of its own, while a plain ASTToXML falls back to "Unknown"; print() also
// accepts a null context.
TEST(ASTToXML, NullNodesAndKindsWithoutAVisitStandAlone) {
  TestContext context;
  TreeBuilder build(&context);
  EXPECT_TRUE(planIs(nullptr, "<Null/>\n"));
  EXPECT_TRUE(planIs(build.items({}), "<TestExpression/>\n"));
  ASTToXML writer;
  EXPECT_EQ(writer.print(build.items({}), nullptr), "<Unknown/>\n");
}

/// Plans of hand-built trees, resolved and typed as the chain does (with
/// the real item factory, which folding numbers needs).
class PlanTest : public ::testing::Test {
protected:
  // Must be declared before build, which takes its address on construction; members are
  // initialised in declaration order and destroyed in reverse.
  TestValueContext context;
  TreeBuilder build{&context};
};

TEST_F(PlanTest, LiteralsWriteTheirValueAndTypeText) {
  const std::string xs = "{http://www.w3.org/2001/XMLSchema}";
  struct PlanCase {
    const char* what;
    ASTNode* tree;
    std::string plan;
  };
  // Numbers appear as first digit, point, remaining digits, a zero and the exponent, whatever
  // their type: 42 becomes 4.20E1, 1.5 becomes 1.50E0, and 0.5, with no further digits, 5.0E-1.
  // Only the type attribute tells the integer 1 from a double. Braces in a string pass through
  // unchanged, while markup characters are escaped for the attribute.
  const PlanCase cases[] = {
      {"the integer 1", build.compile(build.integer("1")), "<NumericLiteral value=\"1.0E0\" type=\"" + xs + "integer\"/>\n"},
      {"the double 1.5e0", build.compile(build.dbl("1.5e0")), "<NumericLiteral value=\"1.50E0\" type=\"" + xs + "double\"/>\n"},
      {"the decimal 42", build.compile(build.decimal("42")), "<NumericLiteral value=\"4.20E1\" type=\"" + xs + "decimal\"/>\n"},
      {"the decimal 0.5", build.compile(build.decimal("0.5")), "<NumericLiteral value=\"5.0E-1\" type=\"" + xs + "decimal\"/>\n"},
      {"zero", build.compile(build.integer("0")), "<NumericLiteral value=\"0.0E0\" type=\"" + xs + "integer\"/>\n"},
      {"the string {}x", build.compile(build.string("{}x")), "<Literal value=\"{}x\" type=\"" + xs + "string\"/>\n"},
      {"a string to escape", build.string("a<&\"b"), "<Literal value=\"a&lt;&amp;&quot;b\" type=\"" + xs + "string\"/>\n"},
      {"true", build.boolean(true), "<Literal value=\"true\" type=\"" + xs + "boolean\"/>\n"},
      {"a QName", build.qname(u"urn:a", u"a", u"b"),
       "<QNameLiteral uri=\"urn:a\" prefix=\"a\" localname=\"b\" type=\"" + xs + "QName\"/>\n"},
      {"a QName in no namespace", build.qname(nullptr, nullptr, u"b"),
       "<QNameLiteral uri=\"\" prefix=\"\" localname=\"b\" type=\"" + xs + "QName\"/>\n"},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(planIs(c.tree, c.plan));
  }
}

TEST_F(PlanTest, VariablesAreNamedByURIAndLocalName) {
  // The binding must exist before p:x is resolved, as resolution looks the prefix up in this
  // context.
  context.setNamespaceBinding(u"p", u"urn:p");
  EXPECT_TRUE(planIs(build.resolve(build.variable("x")), "<Variable name=\"{}x\"/>\n"));
  EXPECT_TRUE(planIs(build.resolve(build.variable("p:x")), "<Variable name=\"{urn:p}x\"/>\n"));
  // Unresolved, only the prefix is known.
  EXPECT_TRUE(planIs(build.variable("p:x"), "<Variable name=\"p:x\"/>\n"));
}

TEST_F(PlanTest, OperandsNestInsideTheirExpression) {
  const std::string xs = "{http://www.w3.org/2001/XMLSchema}";
  // The tree is neither resolved nor typed, so nothing is folded away. Variable v still gets empty
  // braces because it has no prefix, unlike an unresolved p:x, which stays as written. The last
  // branch has no operands and closes itself.
  ASTNode* tree = build.conditional(build.ebv(build.contextItem()),
                                    build.sequence({build.string("a"), build.ordering(StaticContext::NODES_UNORDERED,
                                                                                      build.variable("v"))}),
                                    build.sequence());
  EXPECT_TRUE(planIs(tree,
                     "<If>\n"
                     "  <EffectiveBooleanValue>\n"
                     "    <ContextItem/>\n"
                     "  </EffectiveBooleanValue>\n"
                     "  <Sequence>\n"
                     "    <Literal value=\"a\" type=\"" + xs + "string\"/>\n"
                     "    <Unordered>\n"
                     "      <Variable name=\"{}v\"/>\n"
                     "    </Unordered>\n"
                     "  </Sequence>\n"
                     "  <Sequence/>\n"
                     "</If>\n"));
  // Both orderings share the kind ORDERING_CHANGE, whose table name is "Ordered"; the element
  // therefore depends on the node's own ordering, not on its kind alone.
  EXPECT_TRUE(planIs(build.ordering(StaticContext::NODES_ORDERED, build.contextItem()),
                     "<Ordered>\n  <ContextItem/>\n</Ordered>\n"));
}

TEST_F(PlanTest, ConstructorsWriteTheirKindAndWrappersTheirParts) {
  const std::string xs = "{http://www.w3.org/2001/XMLSchema}";
  // Before resolution the names stay lexical, so p needs no binding here, and attributes and
  // content follow the name directly, attributes first.
  ASTNode* direct = build.element("p:e", {build.attribute("a", {build.string("v")})}, {build.text(build.string("t"))});
  EXPECT_TRUE(planIs(direct,
                     "<NodeConstructor type=\"element\">\n"
                     "  <DirectName name=\"p:e\"/>\n"
                     "  <NodeConstructor type=\"attribute\">\n"
                     "    <DirectName name=\"a\"/>\n"
                     "    <Literal value=\"v\" type=\"" + xs + "string\"/>\n"
                     "  </NodeConstructor>\n"
                     "  <NodeConstructor type=\"text\">\n"
                     "    <Literal value=\"t\" type=\"" + xs + "string\"/>\n"
                     "  </NodeConstructor>\n"
                     "</NodeConstructor>\n"));
  // Resolution turns the xmlns:p attribute into a NamespaceBinding around the element, the direct
  // name into a QName literal, and wraps the content in a ContentSequence. The computed name
  // remains a string literal under NameExpression.
  ASTNode* resolved = build.compile(build.element(
      "e", {build.attribute("xmlns:p", {build.string("urn:p")})}, {build.computedElement(build.string("p:f"))}));
  EXPECT_TRUE(planIs(resolved,
                     "<NamespaceBinding>\n"
                     "  <NodeConstructor type=\"element\">\n"
                     "    <QNameLiteral uri=\"\" prefix=\"\" localname=\"e\" type=\"" + xs + "QName\"/>\n"
                     "    <ContentSequence>\n"
                     "      <NodeConstructor type=\"element\">\n"
                     "        <NameExpression>\n"
                     "          <Literal value=\"p:f\" type=\"" + xs + "string\"/>\n"
                     "        </NameExpression>\n"
                     "      </NodeConstructor>\n"
                     "    </ContentSequence>\n"
                     "  </NodeConstructor>\n"
                     "</NamespaceBinding>\n"));
  // Nodes the builder is not used for are allocated from the context's manager, so the test
  // deletes none of them.
  XPath2MemoryManager* mm = context.getMemoryManager();
  EXPECT_TRUE(planIs(new (mm) XQValidate(build.contextItem(), DocumentCacheEnums::VALIDATION_LAX, mm),
                     "<Validate mode=\"lax\">\n  <ContextItem/>\n</Validate>\n"));
  EXPECT_TRUE(planIs(new (mm) XQCopyOf(build.contextItem(), false, mm),
                     "<CopyOf copy-namespaces=\"false\">\n  <ContextItem/>\n</CopyOf>\n"));
  // A body of one expression; the vector takes the same manager as the nodes for its storage.
  const VectorOfASTNodes body(1, build.integer("1"), VantorAllocator<ASTNode*>(mm));
  EXPECT_TRUE(planIs(build.compile(new (mm) XQCopy(build.contextItem(), body, true, true, mm)),
                     "<Copy>\n  <ContextItem/>\n  <ContentSequence>\n"
                     "    <NumericLiteral value=\"1.0E0\" type=\"" + xs + "integer\"/>\n"
                     "  </ContentSequence>\n</Copy>\n"));
}

TEST_F(PlanTest, CallsAreNamedByTheirFunction) {
  const std::string xs = "{http://www.w3.org/2001/XMLSchema}";
  // Left unresolved, the call keeps its name exactly as written, prefix included, and its argument
  // has no conversions around it.
  EXPECT_TRUE(planIs(build.call("fn:string-length", {build.string("ab")}),
                     "<FunctionCall name=\"fn:string-length\">\n"
                     "  <Literal value=\"ab\" type=\"" + xs + "string\"/>\n"
                     "</FunctionCall>\n"));
  // Resolved, the argument is wrapped in the conversion to xs:string?.
  EXPECT_TRUE(planIs(build.resolve(build.call("string-length", {build.contextItem()})),
                     "<Function name=\"{http://www.w3.org/2005/xpath-functions}string-length\">\n"
                     "  <TreatAs>\n"
                     "    <PromoteAnyURI type=\"" + xs + "string\">\n"
                     "      <PromoteUntyped type=\"" + xs + "string\">\n"
                     "        <Atomize>\n"
                     "          <ContextItem/>\n"
                     "        </Atomize>\n"
                     "      </PromoteUntyped>\n"
                     "    </PromoteAnyURI>\n"
                     "    <SequenceType type=\"xs:string?\"/>\n"
                     "  </TreatAs>\n"
                     "</Function>\n"));
}

TEST_F(PlanTest, TypeExpressionsWriteTheirOperandThenTheirType) {
  const std::string xs = "{http://www.w3.org/2001/XMLSchema}";
  // Casts and treat carry their target as a SequenceType child, in prefixed form with the
  // occurrence sign. The tree is not compiled, so the cast of a constant is not evaluated.
  EXPECT_TRUE(planIs(build.castAs(build.string("1"), "integer", SequenceType::OCCURS_OPTIONAL),
                     "<CastAs>\n"
                     "  <Literal value=\"1\" type=\"" + xs + "string\"/>\n"
                     "  <SequenceType type=\"xs:integer?\"/>\n"
                     "</CastAs>\n"));
  // With no occurrence given the type means exactly one item and is written without a sign.
  EXPECT_TRUE(planIs(build.castableAs(build.contextItem(), "date"),
                     "<CastableAs>\n  <ContextItem/>\n  <SequenceType type=\"xs:date\"/>\n</CastableAs>\n"));
  EXPECT_TRUE(planIs(build.treatAs(build.sequence(), build.kindType(SequenceType::ItemType::ELEMENT_TEST,
                                                                    SequenceType::OCCURS_ANY)),
                     "<TreatAs>\n  <Sequence/>\n  <SequenceType type=\"element()*\"/>\n</TreatAs>\n"));
  // Promotions name an atomic type only, so it is an attribute in expanded form, with no
  // occurrence.
  EXPECT_TRUE(planIs(build.promoteNumeric(build.atomize(build.contextItem()), "double"),
                     "<PromoteNumeric type=\"" + xs + "double\">\n"
                     "  <Atomize>\n"
                     "    <ContextItem/>\n"
                     "  </Atomize>\n"
                     "</PromoteNumeric>\n"));
  EXPECT_TRUE(planIs(build.promoteUntyped(build.contextItem(), "string"),
                     "<PromoteUntyped type=\"" + xs + "string\">\n  <ContextItem/>\n</PromoteUntyped>\n"));
  EXPECT_TRUE(planIs(build.promoteAnyURI(build.contextItem(), "string"),
                     "<PromoteAnyURI type=\"" + xs + "string\">\n  <ContextItem/>\n</PromoteAnyURI>\n"));
}

}  // namespace
}  // namespace vt
