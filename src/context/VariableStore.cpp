// The run-time variable store interface.
#include <vantor/context/VariableStore.hpp>

VariableStore::~VariableStore() = default;

bool VariableStore::getSingleItem(const XMLCh*, const XMLCh*, RefCountPointer<const Item>&) const {
  return false;
}
