// The validator of xs:anyAtomicType.
#include <vantor/schema/AnyAtomicTypeDatatypeValidator.hpp>

// Specialises the AnySimpleType validator so that it reports itself atomic and creates instances
// of its own class.
XERCES_CPP_NAMESPACE_USE

AnyAtomicTypeDatatypeValidator::AnyAtomicTypeDatatypeValidator(MemoryManager* manager)
  : AnySimpleTypeDatatypeValidator(manager) {}

AnyAtomicTypeDatatypeValidator::~AnyAtomicTypeDatatypeValidator() = default;

bool AnyAtomicTypeDatatypeValidator::isAtomic() const {
  return true;
}

// The facet, enumeration and integer arguments are ignored, so the new validator carries no
// restriction from them.
DatatypeValidator* AnyAtomicTypeDatatypeValidator::newInstance(RefHashTableOf<KVStringPair>*, RefArrayVectorOf<XMLCh>*,
                                                               int, MemoryManager* manager) {
  return new (manager) AnyAtomicTypeDatatypeValidator(manager);
}
