// The query-plan writer: element framing and indentation, the element name
// of every kind, clause and selection type, and the plans of hand-built trees.
#include <vantor/optimizer/ASTToXML.hpp>

#include <vantor/ast/ASTNode.hpp>
#include <vantor/events/EventSerializer.hpp>

#include "support/TestContext.hpp"
#include "support/TestExpressions.hpp"
#include "support/TestPlan.hpp"
#include "support/TestSupport.hpp"
#include "support/TreeBuilder.hpp"

#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <gtest/gtest.h>

#include <string>

namespace vt {
namespace {

TEST(ASTToXML, EveryKindClauseAndSelectionTypeHasAName) {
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
      {ASTNode::DEBUG_HOOK, ""},             {59, "Unknown"},
      {-1, "Unknown"},
  };
  for (const NameCase& c : kinds) {
    SCOPED_TRACE(c.number);
    const XMLCh* name = ASTToXML::kindElementName(c.number);
    if (c.name == nullptr) {
      EXPECT_EQ(name, nullptr);
      continue;
    }
    EXPECT_EQ(utf8(name), c.name);
  }
  const NameCase clauses[] = {{0, "ContextTuple"}, {4, "OrderByTuple"}, {5, "CountTuple"}, {6, ""}, {7, "Unknown"}};
  for (const NameCase& c : clauses) EXPECT_EQ(utf8(ASTToXML::clauseElementName(c.number)), c.name) << c.number;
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
  void nest(int levels) {
    if (levels == 0) return;
    element(u"E", [&] {
      attribute(u"level", levels % 2 == 0 ? u"even" : u"odd");
      nest(levels - 1);
    });
  }
  std::string write(int levels) {
    XERCES_CPP_NAMESPACE::MemBufFormatTarget target;
    EventSerializer serializer("UTF-8", "1.0", &target, XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager);
    handler_ = &serializer;
    nest(levels);
    serializer.endEvent();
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
  EXPECT_NE(deep.find("\n" + std::string(58, ' ') + "<E level=\"odd\"/>\n"), std::string::npos);
  EXPECT_NE(deep.find("\n" + std::string(56, ' ') + "</E>\n"), std::string::npos);
}

TEST(ASTToXML, NullNodesAndKindsWithoutAVisitStandAlone) {
  TestContext context;
  TreeBuilder build(&context);
  EXPECT_TRUE(planIs(nullptr, "<Null/>\n"));
  EXPECT_TRUE(planIs(build.items({}), "<TestExpression/>\n"));
  ASTToXML writer;
  EXPECT_EQ(writer.print(build.items({}), nullptr), "<Unknown/>\n");
}

}  // namespace
}  // namespace vt
