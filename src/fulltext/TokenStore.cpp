// The token store interface.
#include <vantor/fulltext/TokenStore.hpp>

TokenStore::~TokenStore() = default;
