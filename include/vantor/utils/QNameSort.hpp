// Order of (first, second) string pairs, such as (URI, local name), for sorted containers.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <utility>

/// Compares the first members, then the second; null counts as the empty string.
struct QNameSort {
  bool operator()(const std::pair<const XMLCh*, const XMLCh*>& p,
                  const std::pair<const XMLCh*, const XMLCh*>& q) const;
};
