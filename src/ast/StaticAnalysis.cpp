// The static analysis record and its set of used variables.
#include <vantor/ast/StaticAnalysis.hpp>

#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/utils/UTF8Str.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include <cstring>

// Records what an expression depends on: context and environment flags, the variables it uses, and
// its static type. Records are merged upwards through the add functions, which OR the flags and
// unite the variable sets, optionally leaving out the context flags or one variable. Variables sit
// in a chained hash table keyed by URI and local name. Entries dropped from the table go to a free
// list that newEntry() draws on before it asks the memory manager; only release() gives their
// storage back.
XERCES_CPP_NAMESPACE_USE

namespace {

// Addresses first; long names are not pooled, so equal texts may differ in
// address. A null URI equals the empty one.
bool sameName(const XMLCh* a, const XMLCh* b) {
  return a == b || XMLString::equals(a, b);
}

// Skips the first character and includes the terminator.
uint64_t hashName(uint64_t h, const XMLCh* s) {
  // Null and empty strings both leave the hash unchanged, which sameName() needs: names it calls
  // equal must land in the same bucket.
  if (s == nullptr || *s == 0) return h;
  do {
    ++s;
    // For "ab" and h = 5381 the first round adds 'b' (98) and gives 177671, the second adds the
    // terminator and gives 5863143. A one-letter name adds just the terminator, so such names
    // share a bucket under the same URI.
    h = h * 33 + *s;
  } while (*s != 0);
  return h;
}

uint64_t bucketOf(const XMLCh* uri, const XMLCh* name) {
  // The URI's hash seeds the name's, and the remainder keeps the result a valid index into
  // variables_.
  return hashName(hashName(5381, uri), name) % StaticAnalysis::HASH_SIZE;
}

}  // namespace

void StaticAnalysis::VarEntry::set(const XMLCh* namespaceURI, const XMLCh* localName) {
  set(namespaceURI, localName, bucketOf(namespaceURI, localName));
}

// Stores the pointers, not the text, so both strings must outlive the entry. The link to the next
// entry is left for the caller to set.
void StaticAnalysis::VarEntry::set(const XMLCh* namespaceURI, const XMLCh* localName, uint64_t b) {
  uri = namespaceURI;
  name = localName;
  bucket = b;
}

StaticAnalysis::StaticAnalysis(XPath2MemoryManager* mm) : memMgr_(mm) {}

StaticAnalysis::StaticAnalysis(const StaticAnalysis& other, XPath2MemoryManager* mm) : memMgr_(mm) {
  copy(other);
}

StaticAnalysis::~StaticAnalysis() = default;

void StaticAnalysis::clear() {
  clearExceptType();
  staticType_ = StaticType();
}

// Keeps the static type and moves the variable entries to the free list, so a record that is
// cleared and refilled needs no new storage.
void StaticAnalysis::clearExceptType() {
  contextItem_ = contextPosition_ = contextSize_ = false;
  currentTime_ = implicitTimezone_ = false;
  availableDocuments_ = availableCollections_ = false;
  forceNoFolding_ = creative_ = updating_ = possiblyUpdating_ = false;
  properties_ = 0;
  for (VarEntry*& head : variables_) {
    while (head != nullptr) {
      VarEntry* entry = head;
      // The head moves on before entry->next is overwritten, or the rest of the chain would be
      // lost.
      head = entry->next;
      entry->next = freeEntries_;
      freeEntries_ = entry;
    }
  }
}

void StaticAnalysis::release() {
  // Puts the entries still in the table on the free list first, so that the loop below reaches
  // them too.
  clearExceptType();
  staticType_ = StaticType();
  while (freeEntries_ != nullptr) {
    VarEntry* entry = freeEntries_;
    freeEntries_ = entry->next;
    memMgr_->deallocate(entry);
  }
}

bool StaticAnalysis::isUsed() const {
  return areContextFlagsUsed() || isUsedExceptContextFlags();
}

bool StaticAnalysis::isUsedExceptContextFlags() const {
  // The updating flags, the properties and the static type do not count as use.
  return currentTime_ || implicitTimezone_ || availableCollections_ || availableDocuments_ || forceNoFolding_ ||
         creative_ || isVariableUsed();
}

StaticAnalysis::VarEntry* StaticAnalysis::newEntry() {
  if (freeEntries_ != nullptr) {
    VarEntry* entry = freeEntries_;
    freeEntries_ = entry->next;
    return entry;
  }
  void* storage = memMgr_->allocate(sizeof(VarEntry));
  // No constructor runs on this storage, so it is zeroed here. A recycled entry still holds its
  // old values, and insert() therefore sets each field anew.
  std::memset(storage, 0, sizeof(VarEntry));
  return static_cast<VarEntry*>(storage);
}

// Keeps the set free of duplicates. `bucket` must be what bucketOf() gives for these names, or
// later lookups would miss the entry.
void StaticAnalysis::insert(const XMLCh* namespaceURI, const XMLCh* name, uint64_t bucket) {
  for (const VarEntry* e = variables_[bucket]; e != nullptr; e = e->next) {
    if (sameName(e->uri, namespaceURI) && sameName(e->name, name)) return;
  }
  VarEntry* entry = newEntry();
  entry->set(namespaceURI, name, bucket);
  entry->next = variables_[bucket];
  variables_[bucket] = entry;
}

void StaticAnalysis::variableUsed(const XMLCh* namespaceURI, const XMLCh* name) {
  // Pooled first, because the entry keeps the pointers and the caller's strings may not live as
  // long.
  const XMLCh* uri = memMgr_->getPooledString(namespaceURI);
  const XMLCh* local = memMgr_->getPooledString(name);
  insert(uri, local, bucketOf(uri, local));
}

bool StaticAnalysis::removeVariable(const XMLCh* namespaceURI, const XMLCh* name) {
  // `link` is the address of the pointer that leads to the entry, so unlinking works the same at
  // the head of a chain and inside it. One removal is enough, as insert() admits no duplicates.
  for (VarEntry** link = &variables_[bucketOf(namespaceURI, name)]; *link != nullptr; link = &(*link)->next) {
    VarEntry* entry = *link;
    if (!sameName(entry->uri, namespaceURI) || !sameName(entry->name, name)) continue;
    *link = entry->next;
    entry->next = freeEntries_;
    freeEntries_ = entry;
    return true;
  }
  return false;
}

bool StaticAnalysis::isVariableUsed(const XMLCh* namespaceURI, const XMLCh* name) const {
  for (const VarEntry* e = variables_[bucketOf(namespaceURI, name)]; e != nullptr; e = e->next) {
    if (sameName(e->uri, namespaceURI) && sameName(e->name, name)) return true;
  }
  return false;
}

bool StaticAnalysis::isVariableUsed() const {
  for (const VarEntry* head : variables_) {
    if (head != nullptr) return true;
  }
  return false;
}

// Merges by OR: a flag already set here is not cleared by `other`.
void StaticAnalysis::addFlags(const StaticAnalysis& other, bool withContextFlags) {
  if (withContextFlags) {
    contextItem_ = contextItem_ || other.contextItem_;
    contextPosition_ = contextPosition_ || other.contextPosition_;
    contextSize_ = contextSize_ || other.contextSize_;
  }
  currentTime_ = currentTime_ || other.currentTime_;
  implicitTimezone_ = implicitTimezone_ || other.implicitTimezone_;
  availableDocuments_ = availableDocuments_ || other.availableDocuments_;
  availableCollections_ = availableCollections_ || other.availableCollections_;
  forceNoFolding_ = forceNoFolding_ || other.forceNoFolding_;
  creative_ = creative_ || other.creative_;
  updating_ = updating_ || other.updating_;
}

void StaticAnalysis::addVariables(const StaticAnalysis& other, const XMLCh* exceptURI, const XMLCh* exceptName) {
  for (const VarEntry* head : other.variables_) {
    for (const VarEntry* e = head; e != nullptr; e = e->next) {
      // A null exceptName means that nothing is left out.
      if (exceptName != nullptr && sameName(e->uri, exceptURI) && sameName(e->name, exceptName)) continue;
      if (other.memMgr_ == memMgr_) {
        // The stored bucket can be reused, since it depends on the text of the names and not on
        // their addresses.
        insert(e->uri, e->name, e->bucket);
      } else {
        // Names of another arena would not live as long as ours.
        insert(memMgr_->getPooledString(e->uri), memMgr_->getPooledString(e->name), e->bucket);
      }
    }
  }
}

void StaticAnalysis::add(const StaticAnalysis& other) {
  addFlags(other, /*withContextFlags=*/true);
  addVariables(other, nullptr, nullptr);
}

// Variables and flags are added to those already present, whereas the properties and the static
// type are replaced.
void StaticAnalysis::copy(const StaticAnalysis& other) {
  add(other);
  properties_ = other.properties_;
  staticType_ = other.staticType_;
}

void StaticAnalysis::addExceptContextFlags(const StaticAnalysis& other) {
  addFlags(other, /*withContextFlags=*/false);
  addVariables(other, nullptr, nullptr);
}

// Skips the variable only on its way in from `other`; an entry of that name already in this record
// stays.
void StaticAnalysis::addExceptVariable(const XMLCh* namespaceURI, const XMLCh* name, const StaticAnalysis& other) {
  addFlags(other, /*withContextFlags=*/true);
  addVariables(other, namespaceURI, name);
}

std::string StaticAnalysis::toString() const {
  const struct {
    const char* label;
    bool value;
  } flags[] = {
      {"Context Item:          ", contextItem_},
      {"Context Position:      ", contextPosition_},
      {"Context Size:          ", contextSize_},
      {"Current Time:          ", currentTime_},
      {"Implicit Timezone:     ", implicitTimezone_},
      {"Available Documents:   ", availableDocuments_},
      {"Available Collections: ", availableCollections_},
      {"Force No Folding:      ", forceNoFolding_},
      {"Creative:              ", creative_},
      {"Updating:              ", updating_},
      {"Possibly Updating:     ", possiblyUpdating_},
  };
  std::string s;
  for (const auto& flag : flags) {
    s += flag.label;
    s += flag.value ? "true\n" : "false\n";
  }
  s += "Variables Used:        [";
  const char* separator = "";
  // The order follows the buckets, with the latest insertion first in each chain, not the order of
  // use.
  for (const VarEntry* head : variables_) {
    for (const VarEntry* e = head; e != nullptr; e = e->next) {
      s += separator;
      s += "{";
      s += UTF8Str(e->uri).str();
      s += "}";
      s += UTF8Str(e->name).str();
      separator = ", ";
    }
  }
  s += "]\n";
  XMLBuffer type(63, XMLPlatformUtils::fgMemoryManager);
  staticType_.typeToBuf(type);
  s += "Static Type:           ";
  s += UTF8Str(type.getRawBuffer()).str();
  s += "\n";
  return s;
}
