// A query compiled from text through the facade, for the tests of the
// walkers, the copier and the partial evaluator: its tree, its first node
// of a kind, its plan and its result.
#pragma once

#include <vantor/ast/ASTNode.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

class DynamicContext;

namespace vt {

class CompiledQuery {
public:
  /// By default resolved and typed only.
  static constexpr unsigned int typedOnly = Vantor::PARSE_SKIP_EVALUATION_PASSES;

  /// Compiles `text` as XQuery 3.0 with the `extraLanguage` bits; errors propagate.
  explicit CompiledQuery(const char* text, unsigned int flags = typedOnly, unsigned int extraLanguage = 0);

  XQQuery* query() const { return query_.get(); }
  ASTNode* body() const { return query_->getQueryBody(); }
  /// The static context the query was compiled in.
  DynamicContext* context() const { return query_->getStaticContext(); }
  /// The first node of `kind` in `tree` (the body by default) in walk order; null for none.
  ASTNode* first(ASTNode::whichType kind, ASTNode* tree = nullptr) const;
  /// The items of one run, as texts separated by spaces.
  std::string run() const;
  /// The query's plan.
  std::string plan() const { return query_->getQueryPlan(); }
  /// The plan of one subtree.
  std::string plan(const ASTNode* tree) const;
  /// Every expression node, clause and typeswitch case of `tree`.
  static std::set<const void*> parts(ASTNode* tree);

private:
  std::unique_ptr<XQQuery> query_;
};

}  // namespace vt
