// A node of a document-projection tree: one step of the paths a query walks
// from a document, read by the projection filter while the document is built.
#pragma once

#include <xercesc/util/XMemory.hpp>

#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class MemoryManager;
XERCES_CPP_NAMESPACE_END

class NodeTestView;

/// An edge of the tree: its type says how the nodes it selects relate to the
/// parent's nodes, its test which of them it selects (every node when null).
/// A node owns its children, so deleting a node deletes its subtree; it never
/// owns its test, which must outlive the tree. Nodes are created with
/// `new (mm)` and every node of one tree uses the same manager. No two
/// children of one node are `equals`: appending merges them.
class QueryPathNode : public XERCES_CPP_NAMESPACE::XMemory {
public:
  enum Type : int {
    ATTRIBUTE = 0,        // attributes of the parent's nodes
    CHILD = 1,            // children of the parent's nodes
    DESCENDANT = 2,       // descendants of the parent's nodes
    DESCENDANT_ATTR = 3,  // attributes of the parent's nodes and of all their descendants
    ROOT = 4              // the document node itself
  };

  /// A detached node. `test` may be null.
  QueryPathNode(const NodeTestView* test, Type type, XERCES_CPP_NAMESPACE::MemoryManager* mm);
  virtual ~QueryPathNode();
  QueryPathNode(const QueryPathNode&) = delete;
  QueryPathNode& operator=(const QueryPathNode&) = delete;

  Type getType() const { return type_; }
  const NodeTestView* getNodeTest() const { return nodeTest_; }
  QueryPathNode* getParent() const { return parent_; }
  QueryPathNode* getNextSibling() const { return nextSibling_; }
  QueryPathNode* getPreviousSibling() const { return prevSibling_; }
  QueryPathNode* getFirstChild() const { return firstChild_; }
  QueryPathNode* getLastChild() const { return lastChild_; }
  /// The node above every other of this tree (this one when it has no parent).
  QueryPathNode* getRoot() const;

  /// Makes `child` (allocated from this node's manager) the last child and
  /// takes ownership; a child of another parent is moved, one of this node
  /// is left where it is. A child `equals` to one already there is merged
  /// into it instead: its children move over (merging in turn) and it is
  /// deleted. Returns the node that stands for `child` in the tree: callers
  /// go on with it, never with the one they passed.
  QueryPathNode* appendChild(QueryPathNode* child);
  /// Unlinks `child`; deletes its subtree when `destroy` is set, else leaves
  /// it detached and owned by the caller.
  void removeChild(QueryPathNode* child, bool destroy);
  /// Appends every child of `other` here, first to last, until it has none.
  void stealChildren(QueryPathNode* other);

  /// True without a test, with an item-type test or with any wildcard; an
  /// attribute step is otherwise exact, any other step exactly when its
  /// test names the element kind.
  virtual bool isWildcard() const;
  /// The string values of the selected nodes are needed: every descendant
  /// (no attributes) is kept. Nothing for attribute steps.
  virtual void markSubtreeValue();
  /// The selected nodes are needed whole: every descendant and every
  /// attribute at or below them. Nothing for attribute steps.
  virtual void markSubtreeResult();

  /// True without a test, with an item-type test, or with a name wildcard.
  bool isWildcardName() const;
  /// True without a test, with an item-type test, or with a namespace wildcard.
  bool isWildcardURI() const;
  /// True without a test, with an item-type test, with a kind wildcard, or
  /// when the test names a kind other than element.
  bool isWildcardNodeType() const;
  /// The test's local name; null for an item-type test or a name wildcard.
  /// Only for a node with a test.
  const XMLCh* getName() const;
  /// The test's namespace URI; null for an item-type test or a namespace
  /// wildcard. Only for a node with a test.
  const XMLCh* getURI() const;

  /// The subtree as indented UTF-8 lines, `indent` levels of two spaces deep.
  virtual std::string toString(int indent = 0) const;
  /// The same type, and tests that contain each other.
  virtual bool equals(const QueryPathNode* other) const;
  /// Whether `other`'s test contains this node's; the types are not compared.
  virtual bool isSubsetOf(const QueryPathNode* other) const;

private:
  Type type_;
  const NodeTestView* nodeTest_;
  QueryPathNode* parent_ = nullptr;
  QueryPathNode* nextSibling_ = nullptr;
  QueryPathNode* prevSibling_ = nullptr;
  QueryPathNode* firstChild_ = nullptr;
  QueryPathNode* lastChild_ = nullptr;
  XERCES_CPP_NAMESPACE::MemoryManager* memMgr_;
};
