// The kind, name and type test of an axis step, applied by the node stores'
// axes while they walk and compared by document projection.
#pragma once

#include <vantor/axis/NodeTestView.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/ResultImpl.hpp>
#include <vantor/schema/SequenceType.hpp>

#include <xercesc/util/XMemory.hpp>
#include <xercesc/util/XercesDefs.hpp>

class DynamicContext;
class LocationInfo;
class StaticContext;
class StaticType;

/// Either plain fields (a node kind, a namespace URI, a local name and three
/// wildcard flags) or an item type that alone decides. The strings are
/// pooled or static and are not owned. The item type belongs to the arena it
/// was allocated from (`new (mm)`), never to the test: copies share it and
/// no test deletes it. Read-only after `staticResolution`; a null
/// `NodeTest*` handed to an axis lets every node through.
class NodeTest : public NodeTestView, public XERCES_CPP_NAMESPACE::XMemory {
public:
  /// Passes on, in input order, the nodes of its input that the test accepts.
  class FilterResult : public ResultImpl {
  public:
    /// `test` is not owned and must outlive the result.
    FilterResult(const Result& input, const NodeTest* test, const LocationInfo* location);
    RefCountPointer<const Item> next(DynamicContext* context) override;

  private:
    Result input_;
    const NodeTest* test_;
  };

  /// Every pointer null, every flag off.
  NodeTest();
  /// Kind, URI and name; a null name turns both name wildcards on, a null
  /// kind the kind wildcard.
  NodeTest(const XMLCh* nodeType, const XMLCh* uri, const XMLCh* name);
  /// Copies every field; the item type is shared.
  explicit NodeTest(const NodeTest* other);
  ~NodeTest() override;
  NodeTest(const NodeTest&) = delete;
  NodeTest& operator=(const NodeTest&) = delete;

  /// Null in this class; a subclass may answer for a tag of its own.
  virtual void* getInterface(const XMLCh* name) const;

  const XMLCh* getNodeName() const override { return nodeName_; }
  void setNodeName(const XMLCh* name) { nodeName_ = name; }
  const XMLCh* getNodeUri() const override { return nodeUri_; }
  /// Also marks the prefix as resolved.
  void setNodeUri(const XMLCh* uri) {
    nodeUri_ = uri;
    prefixSet_ = false;
  }
  const XMLCh* getNodePrefix() const { return nodePrefix_; }
  /// The prefix is resolved to the URI by `staticResolution`.
  void setNodePrefix(const XMLCh* prefix) {
    nodePrefix_ = prefix;
    prefixSet_ = true;
  }
  bool isNodePrefixSet() const { return prefixSet_; }
  const XMLCh* getNodeType() const override { return nodeType_; }
  /// One of the `Node` kind constants (the very array), or null.
  void setNodeType(const XMLCh* type) { nodeType_ = type; }
  bool isNodeTypeSet() const { return nodeType_ != nullptr; }
  bool getNameWildcard() const override { return nameWildcard_; }
  void setNameWildcard(bool value = true) { nameWildcard_ = value; }
  bool getNamespaceWildcard() const override { return namespaceWildcard_; }
  void setNamespaceWildcard(bool value = true) { namespaceWildcard_ = value; }
  bool getTypeWildcard() const override { return typeWildcard_; }
  void setTypeWildcard(bool value = true) { typeWildcard_ = value; }
  /// With the kind wildcard on, only element and document nodes match.
  bool getHasChildren() const { return hasChildren_; }
  void setHasChildren(bool value = true) { hasChildren_ = value; }
  SequenceType::ItemType* getItemType() const { return itemType_; }
  /// `itemType` must live in the query's arena (see the class comment).
  void setItemType(SequenceType::ItemType* itemType) { itemType_ = itemType; }
  bool hasItemType() const override { return itemType_ != nullptr; }

  /// Resolves the prefix (an unbound one raises XPST0081 at `location`),
  /// applies the default element namespace to element name tests and turns
  /// every item type the plain fields can express into them.
  void staticResolution(StaticContext* context, const LocationInfo* location);
  /// The static type of one node the test can match; `exact` is set when
  /// every node of those kinds passes.
  void getStaticType(StaticType& type, const StaticContext* context, bool& exact, const LocationInfo* location) const;

  bool filterNode(const Node::Ptr& node, DynamicContext* context) const;
  /// A lazy result of the nodes of `input` that pass; this test must
  /// outlive it.
  Result filterResult(const Result& input, const LocationInfo* location) const;

  /// Whether every node this test matches is matched by `other`.
  bool isSubsetOf(const NodeTest* other) const;
  /// The same with null standing for a test that matches everything.
  static bool isSubsetOf(const NodeTest* a, const NodeTest* b);

  /// `node` must not be null.
  bool checkNodeType(const Node::Ptr& node) const;
  /// The kind and name checks on a node described by its kind (a `Node`
  /// kind constant), whether it has a name, and that name's URI and local
  /// name; for node stores that test their records before making nodes.
  /// Ignores the item type.
  bool matchesKindAndName(const XMLCh* kind, bool named, const XMLCh* uri, const XMLCh* localName,
                          const DynamicContext* context) const;
  bool checkNodeName(const Node::Ptr& node, const DynamicContext* context) const;
  /// For a test of nodes of kind `kind` by one exact name (no wildcard, no
  /// item type): the local name, with `uri` set to the namespace (null for
  /// none); null for every other test. Lets a store compare names without
  /// going through the general checks for each node.
  const XMLCh* exactName(const XMLCh* kind, const XMLCh*& uri, const DynamicContext* context) const;

private:
  void takeOverItemType();
  bool kindPasses(const XMLCh* kind) const;
  bool namePasses(const XMLCh* kind, bool named, const XMLCh* uri, const XMLCh* localName,
                  const DynamicContext* context) const;

  const XMLCh* nodeName_ = nullptr;
  const XMLCh* nodeUri_ = nullptr;
  const XMLCh* nodePrefix_ = nullptr;
  const XMLCh* nodeType_ = nullptr;
  bool nameWildcard_ = false;
  bool namespaceWildcard_ = false;
  bool typeWildcard_ = false;
  bool prefixSet_ = false;
  bool hasChildren_ = false;
  // Set by static resolution: a null URI then means no namespace, whatever
  // default the dynamic context has where the test runs (a function body
  // called from inside a constructor with its own default).
  bool uriResolved_ = false;
  SequenceType::ItemType* itemType_ = nullptr;
};
