// The groups of the regular-expression match that an analyze-string evaluation is visiting.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

/// Implemented by the analyze-string results; a context only holds the pointer.
class RegexGroupStore {
public:
  virtual ~RegexGroupStore();

  /// The text of capturing group `index` (0 is the whole match), null when the match has no such group.
  virtual const XMLCh* getGroup(int index) const = 0;
};
