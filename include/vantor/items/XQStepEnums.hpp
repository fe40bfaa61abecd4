// The XPath axes, declared below the expression tree so that the node
// interface can name them; `XQStep` derives from it.
#pragma once

/// Holds `XQStep::Axis`, numbered as the query-plan writer and the node
/// stores expect.
struct XQStepEnums {
  enum Axis {
    ANCESTOR = 0,
    ANCESTOR_OR_SELF = 1,
    ATTRIBUTE = 2,
    CHILD = 3,
    DESCENDANT = 4,
    DESCENDANT_OR_SELF = 5,
    FOLLOWING = 6,
    FOLLOWING_SIBLING = 7,
    NAMESPACE = 8,
    PARENT = 9,
    PRECEDING = 10,
    PRECEDING_SIBLING = 11,
    SELF = 12
  };
};
