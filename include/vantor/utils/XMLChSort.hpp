// Code-unit order of XMLCh strings, for sorted containers.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

/// Null counts as the empty string.
struct XMLChSort {
  bool operator()(const XMLCh* a, const XMLCh* b) const;
};
