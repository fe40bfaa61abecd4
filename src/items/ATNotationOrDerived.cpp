// The interface of xs:NOTATION values.
#include <vantor/items/ATNotationOrDerived.hpp>

ATNotationOrDerived::~ATNotationOrDerived() = default;
