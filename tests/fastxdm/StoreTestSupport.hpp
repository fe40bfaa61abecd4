// Fixture of the node-store tests: a context over a store's configuration
// (the compact store's by default), documents parsed from text, and short
// labels for nodes.
#pragma once

#include <vantor/context/impl/XQContextImpl.hpp>
#include <vantor/items/Node.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vt {

class StoreTest : public ::testing::Test {
protected:
  /// `configuration` must outlive the test; null stands for the compact store's.
  explicit StoreTest(VantorConfiguration* configuration = nullptr);

  /// The document node of `xml`, parsed through the context's document cache.
  Node::Ptr parse(const std::string& xml, const char* systemId = "mem:doc");
  /// The node's XML text.
  std::string serialise(const Node::Ptr& node);
  /// `name` for an element, `@name` for an attribute, `#text:v`, `#comment:v`,
  /// `#pi:target`, `#doc`, and `#ns:prefix=uri` (no prefix: `#ns:=uri`).
  std::string label(const Node::Ptr& node);
  /// The labels of every item of `result`, in order.
  std::vector<std::string> labels(Result result);
  /// The items of `result` as nodes.
  std::vector<Node::Ptr> nodes(Result result);
  /// The first node of `axis` from `node` whose label is `wanted` (fails the test when none is).
  Node::Ptr find(const Node::Ptr& node, XQStepEnums::Axis axis, const std::string& wanted);

  XQContextImpl context;
};

}  // namespace vt
