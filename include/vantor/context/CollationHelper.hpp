// The form in which applications supply a collation.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

/// An application's collation; a memory manager wraps it into a `Collation`
/// (`createCollation`) that a context can be given.
class CollationHelper {
public:
  virtual ~CollationHelper();

  virtual const XMLCh* getCollationName() const = 0;
  /// Negative, zero or positive as `string1` sorts before, equal to or after `string2`.
  virtual int compare(const XMLCh* string1, const XMLCh* string2) const = 0;
};
