// The run-time variable store interface.
#include <vantor/context/VariableStore.hpp>

VariableStore::~VariableStore() = default;
