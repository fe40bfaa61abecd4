// The interface of xs:anySimpleType values.
#include <vantor/items/ATAnySimpleType.hpp>

ATAnySimpleType::~ATAnySimpleType() = default;
