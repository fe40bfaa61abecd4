// One update primitive of a pending update list: what changes, where, with which values.
#pragma once

#include <vantor/exceptions/LocationInfo.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/runtime/Sequence.hpp>

/// A primitive made by an updating expression; its location is that
/// expression's and names the primitive in errors. The value's storage is on
/// Xerces-C's process-wide memory manager, so a primitive outlives the arena
/// of the query that made it; copies share the items and the target.
class PendingUpdate : public LocationInfo {
public:
  /// The stored numbers of the kinds.
  enum Type {
    INSERT_INTO = 0,
    INSERT_ATTRIBUTES = 1,
    REPLACE_VALUE = 2,
    RENAME = 3,
    DELETE = 4,
    INSERT_BEFORE = 5,
    INSERT_AFTER = 6,
    INSERT_AS_FIRST = 7,
    INSERT_AS_LAST = 8,
    REPLACE_ATTRIBUTE = 9,
    REPLACE_NODE = 10,
    REPLACE_ELEMENT_CONTENT = 11,
    PUT = 12
  };

  /// A primitive without values (DELETE).
  PendingUpdate(Type type, const Node::Ptr& target, const LocationInfo* location);
  /// `value` is copied onto the process-wide memory manager.
  PendingUpdate(Type type, const Node::Ptr& target, const Sequence& value, const LocationInfo* location);
  PendingUpdate(const PendingUpdate& o);
  PendingUpdate& operator=(const PendingUpdate& o);
  ~PendingUpdate();

  Type getType() const { return type_; }
  const Node::Ptr& getTarget() const { return target_; }
  const Sequence& getValue() const { return value_; }

private:
  Type type_;
  Node::Ptr target_;
  Sequence value_;
};
