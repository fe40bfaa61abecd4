// The collation interface.
#include <vantor/context/Collation.hpp>

Collation::~Collation() = default;
