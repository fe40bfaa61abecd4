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
///
/// Every built-in type has a dense id and a word of the ids it is or derives
/// from. Values name their types by the registry's own constants, which a
/// hash of their addresses chosen free of collisions finds in one probe; so a
/// derivation question between two of them costs two probes and one load.
class BuiltInTypeDerivation {
public:
  static void initialize();
  static void terminate();
  /// The table; empty (every answer -1) outside initialisation.
  static const BuiltInTypeDerivation& get() { return table_; }

  /// The id of a built-in type named by the registry's own constants (the
  /// URI by its constant too), or -1: other pointers, even to the same text,
  /// take `derives`.
  int idOfConstant(const XMLCh* uri, const XMLCh* name) const {
    const Slot& slot = byAddress_[addressSlot(name)];
    return uri == schemaURI_ && slot.key == name ? slot.id : -1;
  }
  /// Whether type `id` is type `ancestor` or derives from it.
  bool derives(int id, int ancestor) const { return (ancestors_[id] >> ancestor & 1) != 0; }

  /// Whether (uri, name) is (uriToCheck, nameToCheck) or derives from it, as
  /// the document cache answers: 1 or 0 when both are types of the built-in
  /// registry (names compared as text), -1 when either is not.
  int derives(const XMLCh* uri, const XMLCh* name, const XMLCh* uriToCheck, const XMLCh* nameToCheck) const;

  /// The registry's own constant for the name of a built-in type named by
  /// any text, or null when (uri, name) is no built-in type.
  const XMLCh* registryName(const XMLCh* uri, const XMLCh* name) const {
    const int id = idOf(uri, name);
    return id >= 0 ? names_[id] : nullptr;
  }

  /// The document cache's rule for a simple type `validator` and a target
  /// that is neither the type itself nor xs:anyType; `toCheck` is the
  /// target's validator, or null when it has none.
  static bool simpleTypeDerives(const XERCES_CPP_NAMESPACE::DatatypeValidator* validator, const XMLCh* uriToCheck,
                                const XMLCh* nameToCheck, const XERCES_CPP_NAMESPACE::DatatypeValidator* toCheck);

private:
  static constexpr int maxTypes = 64;  // one bit each in a word of ancestors
  static constexpr unsigned addressBits = 10;
  static constexpr unsigned slotCount = 1u << addressBits;  // sparse enough for a collision-free hash
  static constexpr unsigned textSlotCount = 256;            // a power of two, well above maxTypes

  struct Slot {
    const XMLCh* key = nullptr;
    int id = -1;
  };

  constexpr BuiltInTypeDerivation() = default;
  /// Picks the address hash with the fewest collisions (almost always none)
  /// and fills the address slots; a name that still collides is found by text.
  void placeByAddress(const XMLCh* const* names, int count);
  void addByText(const XMLCh* name, int id);
  unsigned addressSlot(const XMLCh* p) const {
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p) * multiplier_ >> (64 - addressBits));
  }
  int idOf(const XMLCh* uri, const XMLCh* name) const;
  int idOfText(const XMLCh* uri, const XMLCh* name) const;

  // Static and hidden, so that the library reaches it without indirection;
  // constant-initialised, so that it is empty before initialisation.
  __attribute__((visibility("hidden"))) static BuiltInTypeDerivation table_;

  const XMLCh* schemaURI_ = nullptr;
  std::uint64_t multiplier_ = 0;
  // By the address of the registry's own (static) key, and by text.
  Slot byAddress_[slotCount] = {};
  Slot byText_[textSlotCount] = {};
  std::uint64_t ancestors_[maxTypes] = {};
  const XMLCh* names_[maxTypes] = {};
};
