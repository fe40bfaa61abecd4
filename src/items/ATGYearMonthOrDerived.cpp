// The interface of xs:gYearMonth values.
#include <vantor/items/ATGYearMonthOrDerived.hpp>

ATGYearMonthOrDerived::~ATGYearMonthOrDerived() = default;
