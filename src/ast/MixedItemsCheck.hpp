// The check that a stream holds nodes only or other items only, shared by the
// last step of a path and the duplicate removal around it.
#pragma once

#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/Item.hpp>

/// Remembers what the first item was; an item of the other kind raises
/// XPTY0018 from `operation` at `location`. Function items count as non-nodes.
class MixedItemsCheck {
public:
  /// Whether `item` (not null) is a node.
  bool isNode(const Item::Ptr& item, const XMLCh* operation, const LocationInfo* location) {
    const State kind = item->isNode() ? NODES : OTHERS;
    if (state_ == UNDECIDED) state_ = kind;
    if (state_ != kind)
      VANTOR_RAISE(TypeErrorException, operation,
                   u"The result of the last step in a path expression contains both nodes and atomic values "
                   u"[err:XPTY0018]",
                   location);
    return kind == NODES;
  }

private:
  enum State { UNDECIDED = 0, NODES = 1, OTHERS = 2 };
  State state_ = UNDECIDED;
};
