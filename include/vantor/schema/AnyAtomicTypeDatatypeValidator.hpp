// The Xerces-C datatype validator that gives xs:anyAtomicType a place among the built-in types.
#pragma once

#include <xercesc/validators/datatype/AnySimpleTypeDatatypeValidator.hpp>

/// Accepts every lexical value, as xs:anySimpleType does, but is atomic.
/// Platform initialisation puts one into Xerces-C's built-in registry, which
/// then owns it.
class AnyAtomicTypeDatatypeValidator : public XERCES_CPP_NAMESPACE::AnySimpleTypeDatatypeValidator {
public:
  explicit AnyAtomicTypeDatatypeValidator(
      XERCES_CPP_NAMESPACE::MemoryManager* manager = XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager);
  ~AnyAtomicTypeDatatypeValidator() override;

  bool isAtomic() const override;
  /// A new validator of this kind in `manager`, owned by the caller; the
  /// facets, enumeration and final set are not used. (The base class's
  /// version raises.)
  XERCES_CPP_NAMESPACE::DatatypeValidator* newInstance(
      XERCES_CPP_NAMESPACE::RefHashTableOf<XERCES_CPP_NAMESPACE::KVStringPair>* facets,
      XERCES_CPP_NAMESPACE::RefArrayVectorOf<XMLCh>* enums, int finalSet,
      XERCES_CPP_NAMESPACE::MemoryManager* manager) override;
};
