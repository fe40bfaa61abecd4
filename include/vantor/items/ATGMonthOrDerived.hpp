// The interface of xs:gMonth values and of the types derived from it.
#pragma once

#include <vantor/items/GregorianOrDerived.hpp>

VANTOR_GREGORIAN_INTERFACE(ATGMonthOrDerived)
