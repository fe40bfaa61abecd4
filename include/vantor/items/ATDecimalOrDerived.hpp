// The interface of xs:decimal values and of every type derived from it, the integers included.
#pragma once

#include <vantor/items/Numeric.hpp>

/// An exact decimal: no special values, the state follows the sign.
class ATDecimalOrDerived : public Numeric {
public:
  typedef RefCountPointer<const ATDecimalOrDerived> Ptr;

  ~ATDecimalOrDerived() override = default;

  bool isNaN() const override;
  bool isInfinite() const override;

  /// The value as a code point, for codepoints-to-string: a non-integer
  /// raises `XPath2ErrorException` "Only integers can be treated as
  /// codepoints.", an integer not above zero (or beyond 32 bits) FOCH0001.
  /// The upper bound of code points is the caller's check.
  virtual int treatAsCodepoint(const DynamicContext* context) const = 0;
};
