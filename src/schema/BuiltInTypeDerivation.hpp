// The derivation answers between the built-in simple types, worked out once
// from Xerces-C's built-in registry, so that asking them costs a table look-up.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>

XERCES_CPP_NAMESPACE_BEGIN
class DatatypeValidator;
XERCES_CPP_NAMESPACE_END

/// One table for the process, made by platform initialisation once the
/// library's own datatypes are registered, and freed by its termination.
/// Built-in types cannot be redefined, so the answers never change.
class BuiltInTypeDerivation {
public:
  static void initialize();
  static void terminate();
  /// The table; null before initialisation.
  static const BuiltInTypeDerivation* get() { return instance_; }

  /// Whether (uri, name) is (uriToCheck, nameToCheck) or derives from it, as
  /// the document cache answers: 1 or 0 when both are types of the built-in
  /// registry (names compared as text), -1 when either is not.
  int derives(const XMLCh* uri, const XMLCh* name, const XMLCh* uriToCheck, const XMLCh* nameToCheck) const {
    const int a = indexOf(uri, name);
    if (a < 0) return -1;
    const int b = indexOf(uriToCheck, nameToCheck);
    if (b < 0) return -1;
    return answers_[a][b];
  }

  /// The document cache's rule for a simple type `validator` and a target
  /// that is neither the type itself nor xs:anyType; `toCheck` is the
  /// target's validator, or null when it has none.
  static bool simpleTypeDerives(const XERCES_CPP_NAMESPACE::DatatypeValidator* validator, const XMLCh* uriToCheck,
                                const XMLCh* nameToCheck, const XERCES_CPP_NAMESPACE::DatatypeValidator* toCheck);

private:
  static constexpr int maxTypes = 64;
  static constexpr unsigned slotCount = 256;  // a power of two, well above maxTypes

  struct Slot {
    const XMLCh* key;
    int index;
  };

  BuiltInTypeDerivation();
  void add(const XMLCh* name, int index);
  static unsigned addressSlot(const XMLCh* p) {
    return static_cast<unsigned>((reinterpret_cast<std::uintptr_t>(p) >> 1) * 0x9E3779B97F4A7C15ULL >> 56) &
           (slotCount - 1);
  }
  /// The index of a built-in type name, or -1. Values carry the registry's
  /// own name constants, found by address; other texts take `indexOfText`.
  int indexOf(const XMLCh* uri, const XMLCh* name) const {
    if (uri == schemaURI_ && name != nullptr) {
      for (unsigned slot = addressSlot(name); byAddress_[slot].key != nullptr; slot = (slot + 1) & (slotCount - 1)) {
        if (byAddress_[slot].key == name) return byAddress_[slot].index;
      }
    }
    return indexOfText(uri, name);
  }
  int indexOfText(const XMLCh* uri, const XMLCh* name) const;

  static BuiltInTypeDerivation* instance_;

  const XMLCh* schemaURI_;
  // Names by the address of the registry's own (static) key, and by text.
  Slot byAddress_[slotCount] = {};
  Slot byText_[slotCount] = {};
  unsigned char answers_[maxTypes][maxTypes] = {};
};
