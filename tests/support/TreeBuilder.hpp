// Expression trees built by hand, as the parser will build them, with the
// passes and evaluation the tests run over them.
#pragma once

#include <vantor/ast/StaticType.hpp>
#include <vantor/exceptions/LocationInfo.hpp>
#include <vantor/items/Item.hpp>

#include "support/TestExpressions.hpp"

#include <string>
#include <vector>

class ASTNode;
class DynamicContext;
class StaticContext;
class XPath2MemoryManager;

namespace vt {

/// Makes nodes in the arena of a static context (which must outlive the builder),
/// each carrying the builder's current location, and runs the static
/// passes and evaluation over them. Nodes come unresolved, as from the
/// parser: `compile` resolves and types them.
class TreeBuilder {
public:
  explicit TreeBuilder(StaticContext* context);
  /// Destroys the test doubles it made.
  ~TreeBuilder();
  TreeBuilder(const TreeBuilder&) = delete;
  TreeBuilder& operator=(const TreeBuilder&) = delete;

  StaticContext* context() const { return context_; }
  XPath2MemoryManager* mm() const;
  /// Nodes made from now on carry file "test.xq" with this line and column.
  void at(unsigned int line, unsigned int column);
  const LocationInfo* location() const { return &location_; }

  /// Test doubles, destroyed with the builder. `expression` evaluates
  /// through `result` and has the static type `type`.
  TestExpression* expression(TestExpression::ResultFn result,
                             const StaticType& type = StaticType(StaticType::ITEM_TYPE, 0, StaticType::UNLIMITED));
  /// `items` yields `values` at every evaluation, counting the
  /// evaluations in `*evaluations` when given; its static type is `type`.
  TestExpression* items(const std::vector<Item::Ptr>& values, int* evaluations = nullptr,
                        const StaticType& type = StaticType(StaticType::ITEM_TYPE, 0, StaticType::UNLIMITED));
  /// Raises `DynamicErrorException` "test error [err:<code>]" at its location
  /// when evaluated; typed item()*.
  TestExpression* throwing(const char* code = "FOER0000");
  /// An expression of the given static type whose evaluation is never expected (it raises).
  TestExpression* ofType(const StaticType& type);

  /// `node->staticResolution(context)`.
  ASTNode* resolve(ASTNode* node);
  /// The static typing pass, test doubles typed as leaves (`typeTree`).
  ASTNode* type(ASTNode* node);
  /// `resolve`, then `type`.
  ASTNode* compile(ASTNode* node);

  /// Every item of `node`'s result as its string form.
  static std::vector<std::string> texts(const ASTNode* node, DynamicContext* context);
  /// Every item as "typeName:text".
  static std::vector<std::string> typedTexts(const ASTNode* node, DynamicContext* context);

private:
  template <class T>
  T* located(T* node);

  StaticContext* context_;
  LocationInfo location_;
  std::vector<TestExpression*> doubles_;
};

}  // namespace vt
