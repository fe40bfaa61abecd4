// The one shape of the five Gregorian value interfaces (gYearMonth, gYear,
// gMonthDay, gMonth, gDay), which differ only by name.
#pragma once

#include <vantor/items/DateOrTimeType.hpp>
#include <vantor/items/Timezone.hpp>

/// Declares the interface `Name`: a recurring or partial Gregorian value,
/// kept as written. `compare` (−1, 0 or 1) orders values of its own type by
/// their reference instants, under the context's implicit timezone when they
/// have no timezone; there is no arithmetic. `setTimezone` gives the same
/// fields with the timezone (none for null), re-created through the
/// context's item factory, whose errors surface unchanged.
#define VANTOR_GREGORIAN_INTERFACE(Name)                                                                   \
  class Name : public DateOrTimeType {                                                                     \
  public:                                                                                                  \
    typedef RefCountPointer<const Name> Ptr;                                                               \
                                                                                                           \
    ~Name() override;                                                                                      \
                                                                                                           \
    virtual int compare(const Name::Ptr& other, const DynamicContext* context) const = 0;                  \
    virtual Name::Ptr setTimezone(const Timezone::Ptr& timezone, const DynamicContext* context) const = 0; \
  };
