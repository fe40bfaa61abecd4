// The fixture of the operator tests: the expression fixture with builders
// for operator nodes and a reader of an operator's boolean answer.
#pragma once

#include <vantor/operators/XQOperator.hpp>

#include "ast/ExpressionTest.hpp"

#include <utility>
#include <vector>

namespace vt {

class OperatorTest : public ExpressionTest {
protected:
  /// An unresolved operator of class `T` over `operands`, at the builder's
  /// location; `extra` are the constructor's own leading parameters.
  template <class T, class... Extra>
  T* op(const std::vector<ASTNode*>& operands, Extra&&... extra) {
    VectorOfASTNodes args{VantorAllocator<ASTNode*>(build.mm())};
    args.assign(operands.begin(), operands.end());
    T* node = new (build.mm()) T(std::forward<Extra>(extra)..., args, build.mm());
    node->setLocationInfo(build.location());
    return node;
  }

  /// "true", "false" or "empty".
  std::string answer(const ASTNode* node) {
    const BoolResult result = node->boolResult(dynamic.get());
    return result == BoolResult::Null ? "empty" : result == BoolResult::True ? "true" : "false";
  }
};

}  // namespace vt
