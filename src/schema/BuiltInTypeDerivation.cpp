// The table of derivations between built-in simple types.
#include "schema/BuiltInTypeDerivation.hpp"

#include <vantor/items/AnyAtomicType.hpp>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/RefHashTableOf.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/datatype/DatatypeValidator.hpp>
#include <xercesc/validators/datatype/DatatypeValidatorFactory.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <algorithm>
#include <cstdint>
#include <vector>

// Builds one process-wide table from Xerces-C's registry of built-in datatypes and answers type
// questions from it. Each name gets an id, and bit b of ancestors_[a] records whether type a is
// type b or derives from it. Look-ups try the name's address first and fall back to its text.
// simpleTypeDerives supplies the rule that fills the table, and needs no table itself, so it also
// serves types outside the registry.
XERCES_CPP_NAMESPACE_USE

BuiltInTypeDerivation BuiltInTypeDerivation::table_;

namespace {

const XMLCh* const xs = SchemaSymbols::fgURI_SCHEMAFORSCHEMA;

// The string must not be null. The 32-bit type makes the product wrap instead of widening.
unsigned textHash(const XMLCh* s) {
  std::uint32_t h = 2166136261u;
  for (; *s != 0; ++s) h = (h ^ static_cast<std::uint32_t>(*s)) * 16777619u;
  return h;
}

bool isSchemaName(const XMLCh* uri, const XMLCh* name, const XMLCh* expected) {
  return XMLString::equals(uri, xs) && XMLString::equals(name, expected);
}

bool isSchemaURI(const XMLCh* uri) {
  return uri == xs || (uri != nullptr && XMLString::equals(uri, xs));
}

}  // namespace

void BuiltInTypeDerivation::initialize() {
  // A set schemaURI_ marks a finished table, so a repeated call does nothing until terminate has
  // cleared it.
  if (table_.schemaURI_ != nullptr) return;
  BuiltInTypeDerivation* table = &table_;
  RefHashTableOf<DatatypeValidator>* registry = DatatypeValidatorFactory::getBuiltInRegistry();
  std::vector<const XMLCh*> names;
  RefHashTableOfEnumerator<DatatypeValidator> types(registry, /*adopt=*/false);
  while (types.hasMoreElements() && names.size() < static_cast<std::size_t>(maxTypes)) {
    // The table keeps the registry's key pointers without copying the text, so the keys must
    // outlive it.
    const auto* name = static_cast<const XMLCh*>(types.nextElementKey());
    table->addByText(name, static_cast<int>(names.size()));
    table->names_[names.size()] = name;
    names.push_back(name);
  }
  table->placeByAddress(names.data(), static_cast<int>(names.size()));
  // The same questions the document cache asks of the registry, once for every pair.
  for (std::size_t a = 0; a < names.size(); ++a) {
    const DatatypeValidator* validator = registry->get(names[a]);
    for (std::size_t b = 0; b < names.size(); ++b) {
      // These two cases are settled here because simpleTypeDerives does not cover them; they also
      // hold for a name without a validator.
      const bool answer = a == b || isSchemaName(xs, names[b], SchemaSymbols::fgATTVAL_ANYTYPE) ||
                          (validator != nullptr && simpleTypeDerives(validator, xs, names[b], registry->get(names[b])));
      // If type 5 derives from type 2, bit 2 of ancestors_[5] is set. The 64-bit one is needed for
      // ids from 32 up.
      if (answer) table->ancestors_[a] |= std::uint64_t{1} << b;
    }
  }
  // Set last: until then idOfConstant matches no real namespace pointer.
  table->schemaURI_ = xs;
}

void BuiltInTypeDerivation::terminate() {
  table_ = BuiltInTypeDerivation();
}

void BuiltInTypeDerivation::placeByAddress(const XMLCh* const* names, int count) {
  // Odd multipliers from a fixed sequence; the names' addresses differ from
  // run to run, so the one chosen does too.
  std::uint64_t candidate = 0x9E3779B97F4A7C15ULL;
  std::uint64_t best = candidate;
  // More than count names can collide, so the first attempt is always recorded as the best so far.
  int fewest = count + 1;
  std::vector<unsigned char> used(slotCount);
  for (int attempt = 0; attempt < 256 && fewest > 0; ++attempt) {
    multiplier_ = candidate;
    std::fill(used.begin(), used.end(), 0);
    int collisions = 0;
    for (int i = 0; i < count; ++i) {
      unsigned char& taken = used[addressSlot(names[i])];
      // Adds one for each name that lands on a slot already taken in this attempt.
      collisions += taken;
      taken = 1;
    }
    if (collisions < fewest) {
      fewest = collisions;
      best = candidate;
    }
    candidate = (candidate + 0x9E3779B97F4A7C15ULL) * 0xBF58476D1CE4E5B9ULL | 1;
  }
  // addressSlot reads multiplier_, which still holds the last candidate tried, so the best one
  // must be restored before the slots are filled.
  multiplier_ = best;
  for (int i = 0; i < count; ++i) {
    Slot& slot = byAddress_[addressSlot(names[i])];
    if (slot.key == nullptr) slot = Slot{names[i], i};
  }
}

void BuiltInTypeDerivation::addByText(const XMLCh* name, int id) {
  // On a clash the name takes the next free slot, wrapping from 255 to 0. With at most 64 names in
  // 256 slots, a free one exists.
  unsigned slot = textHash(name) & (textSlotCount - 1);
  while (byText_[slot].key != nullptr) slot = (slot + 1) & (textSlotCount - 1);
  byText_[slot] = Slot{name, id};
}

int BuiltInTypeDerivation::derives(const XMLCh* uri, const XMLCh* name, const XMLCh* uriToCheck,
                                   const XMLCh* nameToCheck) const {
  const int a = idOf(uri, name);
  // Past this point uri is known to be the schema namespace, which is why schemaURI_ can replace
  // an identical pointer below.
  if (a < 0) return -1;
  // The same namespace text twice is compared once.
  const int b = idOf(uriToCheck == uri ? schemaURI_ : uriToCheck, nameToCheck);
  if (b < 0) return -1;
  return derives(a, b) ? 1 : 0;
}

int BuiltInTypeDerivation::idOf(const XMLCh* uri, const XMLCh* name) const {
  const int id = idOfConstant(uri, name);
  return id >= 0 ? id : idOfText(uri, name);
}

// The name first: most names that are not built-in fail there, before the
// longer namespace is compared.
int BuiltInTypeDerivation::idOfText(const XMLCh* uri, const XMLCh* name) const {
  if (name == nullptr) return -1;
  // An empty slot ends the search, since addByText would have put the name there at the latest.
  for (unsigned slot = textHash(name) & (textSlotCount - 1); byText_[slot].key != nullptr;
       slot = (slot + 1) & (textSlotCount - 1)) {
    if (XMLString::equals(byText_[slot].key, name)) return isSchemaURI(uri) ? byText_[slot].id : -1;
  }
  return -1;
}

bool BuiltInTypeDerivation::simpleTypeDerives(const DatatypeValidator* validator, const XMLCh* uriToCheck,
                                              const XMLCh* nameToCheck, const DatatypeValidator* toCheck) {
  // This target and the next are decided before the null check, because neither answer needs the
  // target's validator.
  if (isSchemaName(uriToCheck, nameToCheck, SchemaSymbols::fgDT_ANYSIMPLETYPE)) return true;
  if (isSchemaName(uriToCheck, nameToCheck, AnyAtomicType::fgDT_ANYATOMICTYPE)) return validator->isAtomic();
  if (toCheck == nullptr) return false;
  // Starts at the validator itself, so a type counts as derived from itself.
  for (const DatatypeValidator* v = validator; v != nullptr; v = v->getBaseValidator()) {
    if (XMLString::equals(v->getTypeUri(), toCheck->getTypeUri()) &&
        XMLString::equals(v->getTypeLocalName(), toCheck->getTypeLocalName())) {
      return true;
    }
  }
  return false;
}
