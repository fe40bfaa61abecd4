// The fixture of the tests that navigate documents: a context over the
// default configuration (the compact store), documents parsed from text,
// a tree builder and short labels for the nodes a result holds.
#pragma once

#include <vantor/context/impl/XQContextImpl.hpp>
#include <vantor/items/Node.hpp>

#include "support/TreeBuilder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vt {

class DocumentFixture : public ::testing::Test {
protected:
  DocumentFixture();
  ~DocumentFixture() override;

  /// The document node of `xml`, with `uri` as its document URI.
  Node::Ptr parse(const std::string& xml, const char* uri = "file:///test/doc.xml");
  /// `name` for an element (prefix included), `@name` for an attribute,
  /// `#text:value`, `#comment`, `#pi:target`, `#doc`, and the string form
  /// of any other item.
  std::string label(const Item::Ptr& item);
  /// The labels of every item of the compiled expression's value.
  std::vector<std::string> labels(const ASTNode* node);
  /// "code" of the error evaluating (or compiling, with `compile`) `node`
  /// raises, or "none".
  std::string errorOf(ASTNode* node, bool compile = true);

  /// An expression yielding `items` (counting evaluations in `*evaluations`)
  /// with the static type `type`, as a variable reference would be.
  ASTNode* bound(const std::vector<Item::Ptr>& items, const StaticType& type, int* evaluations = nullptr);
  /// Nodes exactly once: a variable bound to one node.
  ASTNode* one(const Node::Ptr& node);
  /// A variable bound to `nodes`, typed node()*.
  ASTNode* nodes(const std::vector<Node::Ptr>& nodes);
  /// child::name
  XQStep* child(const char* name) { return build.step(XQStep::CHILD, name); }
  /// The first node `path` (over `from`) yields.
  Node::Ptr first(const Node::Ptr& from, const std::vector<ASTNode*>& steps);
  /// The query plan of the node.
  std::string plan(const ASTNode* node);

  XQContextImpl context;
  TreeBuilder build{&context};
};

}  // namespace vt
