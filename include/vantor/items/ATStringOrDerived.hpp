// The interface of xs:string values and of the types derived from it.
#pragma once

#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/runtime/Result.hpp>

class Collation;
class Numeric;

/// An xs:string value (or of a derived type). Results are new xs:string values.
class ATStringOrDerived : public AnyAtomicType {
public:
  typedef RefCountPointer<const ATStringOrDerived> Ptr;

  ~ATStringOrDerived() override;

  /// One xs:integer per character; a surrogate pair is one character.
  virtual Result asCodepoints(const DynamicContext* context) const = 0;
  /// The number of UTF-16 code units.
  virtual unsigned int getLength() const = 0;
  /// Characters from `start` (counted from 1) for `length` characters, both rounded.
  virtual ATStringOrDerived::Ptr substring(const RefCountPointer<const Numeric>& start,
                                           const RefCountPointer<const Numeric>& length,
                                           const DynamicContext* context) const = 0;
  virtual ATStringOrDerived::Ptr substringAfter(const ATStringOrDerived::Ptr& search, Collation* collation,
                                                const DynamicContext* context) const = 0;
  virtual ATStringOrDerived::Ptr substringBefore(const ATStringOrDerived::Ptr& search, Collation* collation,
                                                 const DynamicContext* context) const = 0;
};
