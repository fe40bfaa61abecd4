// The compile-time variable store interface.
#include <vantor/context/VariableTypeStore.hpp>

VariableTypeStore::~VariableTypeStore() = default;
