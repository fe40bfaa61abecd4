// Plans of hand-built trees and their comparison with an expected text.
#include "support/TestPlan.hpp"

#include "support/TestExpressions.hpp"

#include <vantor/ast/ASTNode.hpp>

#include <cstddef>
#include <sstream>

namespace vt {

// Prints a tree through the library's plan writer and compares the text with an expected one.
// plan() makes a fresh writer per call, whose name hook gives test doubles a fixed element name
// and leaves other nodes to the base class. planIs() builds on plan() and quotes the first
// differing line of both texts.
void TestPlanWriter::getElementName(ASTNode* node, XERCES_CPP_NAMESPACE::XMLBuffer& buffer) {
  if (TestExpression::isInstance(node)) {
    buffer.append(u"TestExpression");
    return;
  }
  ASTToXML::getElementName(node, buffer);
}

std::string plan(const ASTNode* node) {
  TestPlanWriter writer;
  return writer.print(node, nullptr);
}

namespace {

std::string lineOf(const std::string& text, std::size_t line) {
  std::istringstream in(text);
  std::string current;
  for (std::size_t i = 0; i <= line && std::getline(in, current); ++i) {
    if (i == line) return current;
  }
  // Reached when the text has too few lines, as when one plan ends before the other.
  return "(no line)";
}

}  // namespace

::testing::AssertionResult planIs(const ASTNode* node, const std::string& expected) {
  const std::string actual = plan(node);
  if (actual == expected) return ::testing::AssertionSuccess();
  std::size_t line = 0;
  for (std::size_t i = 0; i < actual.size() && i < expected.size() && actual[i] == expected[i]; ++i)
    if (actual[i] == '\n') ++line;
  return ::testing::AssertionFailure() << "plans differ at line " << line + 1 << "\n  expected: " << lineOf(expected, line)
                                       << "\n    actual: " << lineOf(actual, line) << "\nwhole plan:\n"
                                       << actual;
}

}  // namespace vt
