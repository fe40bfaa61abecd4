// One occurrence of one query word in a node's text.
#pragma once

#include <vantor/fulltext/TokenInfo.hpp>

#include <cstdint>
#include <vector>

/// A plain copyable value. Word searches set neither flag; the content
/// filters mark an occurrence that must be the node's first or last token.
struct StringMatch {
  TokenInfo tokenInfo;
  /// The query position of the query word that found it.
  std::uint32_t queryPos = 0;
  bool startToken = false;
  bool endToken = false;
};

typedef std::vector<StringMatch> StringMatches;
