// A named string comparison, as string functions, comparisons and sorting obtain it from a context.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

class DynamicContext;
class Sequence;

/// A collation known to a context by its URI.
class Collation {
public:
  virtual ~Collation();

  /// The collation's URI.
  virtual const XMLCh* getCollationName() const = 0;
  /// The string values of `data`'s items as new xs:string items, sorted; a
  /// new sequence in the context's memory manager.
  virtual Sequence sort(const Sequence& data, const DynamicContext* context) const = 0;
  /// Negative, zero or positive as `string1` sorts before, equal to or after
  /// `string2`; a null string compares as the empty one.
  virtual int compare(const XMLCh* string1, const XMLCh* string2) const = 0;
};
