// The fixture of the text, number and regular-expression function tests:
// calls by name with the math and vantor prefixes bound, and case tables
// whose rows name their arguments and expected items.
#pragma once

#include <vantor/functions/EXSLTMathFunction.hpp>
#include <vantor/functions/VantorFunction.hpp>

#include "functions/FunctionTest.hpp"

#include <functional>
#include <string>
#include <vector>

namespace vt {

/// One call: the arguments the builder makes, then either the expected
/// items ("type:text" when the table is typed) or, when `error` is set,
/// the code the call raises.
struct CallCase {
  const char* label;
  std::function<std::vector<ASTNode*>(TreeBuilder&)> args;
  std::vector<std::string> expected;
  const char* error = nullptr;
};

class LibraryFunctionTest : public FunctionTest {
protected:
  explicit LibraryFunctionTest(VantorEnums::Language language = VantorEnums::LANG_XQUERY) : FunctionTest(language) {
    context.setNamespaceBinding(u"math", EXSLTMathFunction::XMLChFunctionURI);
    context.setNamespaceBinding(VantorFunction::VantorPrefix, VantorFunction::XMLChFunctionURI);
  }

  /// Runs every row against the function `qname`, comparing typed texts
  /// when `typed` is set.
  void run(const char* qname, const std::vector<CallCase>& cases, bool typed = false) {
    for (const CallCase& c : cases) {
      SCOPED_TRACE(std::string(qname) + ": " + c.label);
      if (c.error != nullptr) {
        EXPECT_EQ(errorCode([&] { evalCall(qname, c.args(build)); }), c.error);
        continue;
      }
      ASTNode* node = compiled(qname, c.args(build));
      EXPECT_EQ(typed ? evalTyped(node) : eval(node), c.expected);
    }
  }
};

using Args = std::vector<ASTNode*>;
using B = TreeBuilder;

}  // namespace vt
