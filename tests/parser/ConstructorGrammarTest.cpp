// The constructor rules of the grammar: the trees they build before any
// pass runs, boundary whitespace, and the values of direct comments and
// processing instructions.
#include <vantor/context/DynamicContext.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>

#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vt {
namespace {

const std::string xs = "{http://www.w3.org/2001/XMLSchema}";

std::u16string text(const std::string& query) {
  return std::u16string(query.begin(), query.end());
}

/// The plan of the body as the grammar builds it, no pass having run.
std::string treeOf(const std::string& query) {
  AutoDelete<XQQuery> compiled(
      Vantor::parse(text(query).c_str(), Vantor::createContext(), u"q.xq", Vantor::PARSE_SKIP_PASSES));
  const std::string plan = compiled->getQueryPlan();
  return plan.substr(plan.find('\n') + 1, plan.rfind("</XQuery>") - plan.find('\n') - 1);
}

/// The items of the query, serialised and joined by single spaces.
std::string run(const std::string& query, bool preserveBoundarySpace = false) {
  DynamicContext* context = Vantor::createContext();
  context->setPreserveBoundarySpace(preserveBoundarySpace);
  AutoDelete<XQQuery> compiled(Vantor::parse(text(query).c_str(), context, u"q.xq"));
  AutoDelete<DynamicContext> dynamic(compiled->createDynamicContext());
  Result result = compiled->execute(dynamic.get());
  std::string out;
  while (const Item::Ptr item = result->next(dynamic.get()))
    out += (out.empty() ? "" : " ") + utf8(item->asString(dynamic.get()));
  return out;
}

/// The plan line of a string literal, indented `depth` levels.
std::string literal(int depth, const std::string& value) {
  return std::string(2 * depth, ' ') + "<Literal value=\"" + value + "\" type=\"" + xs + "string\"/>\n";
}

/// The plan of a direct attribute of one literal part, two levels deep.
std::string attribute(const std::string& name, const std::string& value) {
  return "    <NodeConstructor type=\"attribute\">\n      <DirectName name=\"" + name + "\"/>\n" + literal(3, value) +
         "    </NodeConstructor>\n";
}

TEST(ConstructorGrammar, DeclarationsPrecedeAttributesInReverseOrder) {
  EXPECT_EQ(treeOf("<a x='1' xmlns:p='u' y='2' xmlns:q='v'/>"),
            "  <NodeConstructor type=\"element\">\n    <DirectName name=\"a\"/>\n" + attribute("xmlns:q", "v") +
                attribute("xmlns:p", "u") + attribute("x", "1") + attribute("y", "2") + "  </NodeConstructor>\n");
}

TEST(ConstructorGrammar, ContentPartsAndEmptyForms) {
  const struct {
    const char* query;
    std::string tree;
  } cases[] = {
      {"<a></a>", "  <NodeConstructor type=\"element\">\n    <DirectName name=\"a\"/>\n  </NodeConstructor>\n"},
      {"<!---->", "  <NodeConstructor type=\"comment\">\n" + literal(2, "") + "  </NodeConstructor>\n"},
      {"processing-instruction {'a'} {}", "  <NodeConstructor type=\"processing-instruction\">\n" + literal(2, "a") +
                                              "    <Sequence/>\n  </NodeConstructor>\n"},
      {"element e {}", "  <NodeConstructor type=\"element\">\n    <DirectName name=\"e\"/>\n  </NodeConstructor>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(treeOf(c.query), c.tree);
  }
}

TEST(ConstructorGrammar, BoundaryWhitespaceIsKeptOnlyUnderPreserve) {
  EXPECT_EQ(run("<a>  </a>, <a>\n{1} </a>"), "<a/> <a>1</a>");
  EXPECT_EQ(run("<a>  </a>, <a>\n{1} </a>", /*preserveBoundarySpace=*/true), "<a>  </a> <a>\n1 </a>");
  // Text that is not whitespace alone, a reference and CDATA are never boundary whitespace.
  EXPECT_EQ(run("<a> x </a>, <a>&#32;</a>, <a><![CDATA[ ]]></a>"), "<a> x </a> <a> </a> <a> </a>");
}

TEST(ConstructorGrammar, DirectProcessingInstructionsAndComments) {
  EXPECT_EQ(run("<?pi?>, <?pi  some text?>, <!-- a - b -->"), "<?pi ?> <?pi some text?> <!-- a - b -->");
}

}  // namespace
}  // namespace vt
