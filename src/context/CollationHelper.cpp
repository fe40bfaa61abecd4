// The application collation interface.
#include <vantor/context/CollationHelper.hpp>

CollationHelper::~CollationHelper() = default;
