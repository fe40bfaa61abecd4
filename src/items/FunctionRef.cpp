// What every function item shares.
#include <vantor/items/FunctionRef.hpp>

// Answers the item kind questions for functions, which are neither nodes nor atomic values and
// report no type name.
FunctionRef::~FunctionRef() = default;

bool FunctionRef::isNode() const {
  return false;
}

bool FunctionRef::isAtomicValue() const {
  return false;
}

bool FunctionRef::isFunction() const {
  return true;
}

const XMLCh* FunctionRef::getTypeURI() const {
  return nullptr;
}

const XMLCh* FunctionRef::getTypeName() const {
  return nullptr;
}
