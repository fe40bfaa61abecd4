// The range of a distance filter: its kind and its bound expressions.
#pragma once

class ASTNode;

/// A plain record; the expressions live in the query's arena.
struct FTRange {
  /// "exactly n", "at least n", "at most n", "from n to m".
  enum Type : int { EXACTLY = 0, AT_LEAST = 1, AT_MOST = 2, FROM_TO = 3 };

  Type type = EXACTLY;
  ASTNode* distance = nullptr;
  /// Only for FROM_TO; null otherwise.
  ASTNode* distance2 = nullptr;
};
