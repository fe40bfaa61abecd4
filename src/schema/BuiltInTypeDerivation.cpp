// The table of derivations between built-in simple types.
#include "schema/BuiltInTypeDerivation.hpp"

#include <vantor/items/AnyAtomicType.hpp>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/RefHashTableOf.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/datatype/DatatypeValidator.hpp>
#include <xercesc/validators/datatype/DatatypeValidatorFactory.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <cstdint>
#include <vector>

XERCES_CPP_NAMESPACE_USE

BuiltInTypeDerivation* BuiltInTypeDerivation::instance_ = nullptr;

namespace {

const XMLCh* const xs = SchemaSymbols::fgURI_SCHEMAFORSCHEMA;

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

BuiltInTypeDerivation::BuiltInTypeDerivation() : schemaURI_(xs) {}

void BuiltInTypeDerivation::initialize() {
  if (instance_ != nullptr) return;
  auto* table = new BuiltInTypeDerivation();
  RefHashTableOf<DatatypeValidator>* registry = DatatypeValidatorFactory::getBuiltInRegistry();
  std::vector<const XMLCh*> names;
  RefHashTableOfEnumerator<DatatypeValidator> types(registry, /*adopt=*/false);
  while (types.hasMoreElements() && names.size() < static_cast<std::size_t>(maxTypes)) {
    const auto* name = static_cast<const XMLCh*>(types.nextElementKey());
    table->add(name, static_cast<int>(names.size()));
    names.push_back(name);
  }
  // The same questions the document cache asks of the registry, once for every pair.
  for (std::size_t a = 0; a < names.size(); ++a) {
    const DatatypeValidator* validator = registry->get(names[a]);
    for (std::size_t b = 0; b < names.size(); ++b) {
      const bool answer = a == b || isSchemaName(xs, names[b], SchemaSymbols::fgATTVAL_ANYTYPE) ||
                          (validator != nullptr && simpleTypeDerives(validator, xs, names[b], registry->get(names[b])));
      table->answers_[a][b] = answer ? 1 : 0;
    }
  }
  instance_ = table;
}

void BuiltInTypeDerivation::terminate() {
  delete instance_;
  instance_ = nullptr;
}

void BuiltInTypeDerivation::add(const XMLCh* name, int index) {
  unsigned slot = addressSlot(name);
  while (byAddress_[slot].key != nullptr) slot = (slot + 1) & (slotCount - 1);
  byAddress_[slot] = Slot{name, index};
  slot = textHash(name) & (slotCount - 1);
  while (byText_[slot].key != nullptr) slot = (slot + 1) & (slotCount - 1);
  byText_[slot] = Slot{name, index};
}

int BuiltInTypeDerivation::indexOfText(const XMLCh* uri, const XMLCh* name) const {
  if (name == nullptr || !isSchemaURI(uri)) return -1;
  for (unsigned slot = textHash(name) & (slotCount - 1); byText_[slot].key != nullptr;
       slot = (slot + 1) & (slotCount - 1)) {
    if (XMLString::equals(byText_[slot].key, name)) return byText_[slot].index;
  }
  return -1;
}

bool BuiltInTypeDerivation::simpleTypeDerives(const DatatypeValidator* validator, const XMLCh* uriToCheck,
                                              const XMLCh* nameToCheck, const DatatypeValidator* toCheck) {
  if (isSchemaName(uriToCheck, nameToCheck, SchemaSymbols::fgDT_ANYSIMPLETYPE)) return true;
  if (isSchemaName(uriToCheck, nameToCheck, AnyAtomicType::fgDT_ANYATOMICTYPE)) return validator->isAtomic();
  if (toCheck == nullptr) return false;
  for (const DatatypeValidator* v = validator; v != nullptr; v = v->getBaseValidator()) {
    if (XMLString::equals(v->getTypeUri(), toCheck->getTypeUri()) &&
        XMLString::equals(v->getTypeLocalName(), toCheck->getTypeLocalName())) {
      return true;
    }
  }
  return false;
}
