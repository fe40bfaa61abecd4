// Query plans of trees built by hand, for tests that check a tree as
// "plan in, plan out".
#pragma once

#include <vantor/optimizer/ASTToXML.hpp>

#include <gtest/gtest.h>

#include <string>

class ASTNode;

namespace vt {

/// The plan writer with the test doubles written as empty "TestExpression" elements.
class TestPlanWriter : public ASTToXML {
public:
  void getElementName(ASTNode* node, XERCES_CPP_NAMESPACE::XMLBuffer& buffer) override;
};

/// The plan of `node` as UTF-8 text.
std::string plan(const ASTNode* node);

/// Succeeds when the plan of `node` is `expected` byte for byte; the
/// failure shows both texts and the first line that differs.
::testing::AssertionResult planIs(const ASTNode* node, const std::string& expected);

}  // namespace vt
