// A node test for projection-tree tests, before the expression tree's NodeTest exists.
#pragma once

#include <vantor/axis/NodeTestView.hpp>
#include <vantor/items/Node.hpp>

namespace vt {

/// Built like `NodeTest(kind, uri, name)`: a null name sets the name and
/// namespace wildcards, a null kind the kind wildcard; tests adjust the
/// fields afterwards. The strings must outlive the test.
struct TestNodeTest : NodeTestView {
  TestNodeTest(const XMLCh* nodeKind, const XMLCh* nodeUri, const XMLCh* nodeName)
    : kind(nodeKind),
      uri(nodeUri),
      name(nodeName),
      nameWildcard(nodeName == nullptr),
      namespaceWildcard(nodeName == nullptr),
      typeWildcard(nodeKind == nullptr) {}
  static TestNodeTest element(const XMLCh* name, const XMLCh* uri = nullptr) {
    return TestNodeTest(Node::element_string, uri, name);
  }

  const XMLCh* getNodeName() const override { return name; }
  const XMLCh* getNodeUri() const override { return uri; }
  const XMLCh* getNodeType() const override { return kind; }
  bool getNameWildcard() const override { return nameWildcard; }
  bool getNamespaceWildcard() const override { return namespaceWildcard; }
  bool getTypeWildcard() const override { return typeWildcard; }
  bool hasItemType() const override { return itemType; }

  const XMLCh* kind;
  const XMLCh* uri;
  const XMLCh* name;
  bool nameWildcard;
  bool namespaceWildcard;
  bool typeWildcard;
  bool itemType = false;
};

}  // namespace vt
