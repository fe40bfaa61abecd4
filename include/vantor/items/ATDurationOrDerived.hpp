// The interface of xs:duration, xs:dayTimeDuration and xs:yearMonthDuration values.
#pragma once

#include <vantor/items/AnyAtomicType.hpp>

// Gives the three duration types one abstract interface, handled through pointers to const, so
// arithmetic hands back another item and leaves its operands alone. The numeric classes are only
// forward-declared, which is why signatures spell out the reference-counted pointer instead of the
// nested Ptr; code that uses such a result must include the numeric header itself.
class ATDecimalOrDerived;
class Numeric;

/// A duration. Arithmetic and accessor results are new items from the context's item factory.
class ATDurationOrDerived : public AnyAtomicType {
public:
  typedef RefCountPointer<const ATDurationOrDerived> Ptr;

  /// "dayTimeDuration" and "yearMonthDuration".
  static const XMLCh fgDT_DAYTIMEDURATION[];
  // This name and the one above also serve as the primitive type names of the two duration subtype
  // factories.
  static const XMLCh fgDT_YEARMONTHDURATION[];
  /// The pattern facets with which the two types are registered with Xerces-C.
  static const XMLCh pattern_DT_DAYTIMEDURATION[];
  static const XMLCh pattern_DT_YEARMONTHDURATION[];

  ~ATDurationOrDerived() override;

  // Plain xs:duration shares this class, so a false here does not by itself mean an
  // xs:yearMonthDuration.
  virtual bool isDayTimeDuration() const = 0;
  virtual bool isYearMonthDuration() const = 0;
  virtual int compare(const ATDurationOrDerived::Ptr& other, const DynamicContext* context) const = 0;
  // The argument's static pointer type picks the overload: PT6H divided by the number 2 is PT3H,
  // but divided by the duration PT2H it is the number 3.
  virtual ATDurationOrDerived::Ptr divide(const RefCountPointer<const Numeric>& divisor,
                                          const DynamicContext* context) const = 0;
  /// An xs:decimal.
  virtual RefCountPointer<const Numeric> divide(const ATDurationOrDerived::Ptr& divisor,
                                                const DynamicContext* context) const = 0;
  virtual ATDurationOrDerived::Ptr multiply(const RefCountPointer<const Numeric>& factor,
                                            const DynamicContext* context) const = 0;
  virtual ATDurationOrDerived::Ptr add(const ATDurationOrDerived::Ptr& other, const DynamicContext* context) const = 0;
  virtual ATDurationOrDerived::Ptr subtract(const ATDurationOrDerived::Ptr& other,
                                            const DynamicContext* context) const = 0;
  /// xs:integer values.
  virtual RefCountPointer<const ATDecimalOrDerived> getYears(const DynamicContext* context) const = 0;
  virtual RefCountPointer<const ATDecimalOrDerived> getMonths(const DynamicContext* context) const = 0;
  virtual RefCountPointer<const ATDecimalOrDerived> getDays(const DynamicContext* context) const = 0;
  virtual RefCountPointer<const ATDecimalOrDerived> getHours(const DynamicContext* context) const = 0;
  virtual RefCountPointer<const ATDecimalOrDerived> getMinutes(const DynamicContext* context) const = 0;
  /// xs:decimal values.
  virtual RefCountPointer<const ATDecimalOrDerived> getSeconds(const DynamicContext* context) const = 0;
  virtual RefCountPointer<const ATDecimalOrDerived> asSeconds(const DynamicContext* context) const = 0;
  virtual RefCountPointer<const ATDecimalOrDerived> asMonths(const DynamicContext* context) const = 0;
  // The lexical form has one leading minus for the whole duration: -P1DT2H is minus 26 hours.
  virtual bool isNegative() const = 0;
};
