// What document projection reads of an axis step's node test.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

/// The name, namespace and kind of a node test with their wildcard flags,
/// and whether an item type decides instead of them. `NodeTest` implements
/// it with its own accessors; projection trees hold tests through it. The
/// strings belong to the test.
class NodeTestView {
public:
  virtual ~NodeTestView();

  /// The local name to match; meaningful when the name wildcard is off.
  virtual const XMLCh* getNodeName() const = 0;
  /// The namespace URI to match; null and "" both mean no namespace.
  virtual const XMLCh* getNodeUri() const = 0;
  /// One of the `Node` kind strings, compared by address; null when no kind is set.
  virtual const XMLCh* getNodeType() const = 0;
  virtual bool getNameWildcard() const = 0;
  virtual bool getNamespaceWildcard() const = 0;
  virtual bool getTypeWildcard() const = 0;
  /// True when a sequence-type item type alone decides what the test matches.
  virtual bool hasItemType() const = 0;

  /// Whether every node that `a` selects is selected by `b`. A null `b`
  /// selects everything; a null `a` (everything too) is contained only in a
  /// test with every wildcard set. Tests decided by item types never are.
  static bool isSubsetOf(const NodeTestView* a, const NodeTestView* b);

  /// Whether two names or namespace URIs are the same; null and "" are.
  static bool sameText(const XMLCh* a, const XMLCh* b);
};
