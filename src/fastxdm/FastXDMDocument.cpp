// Building compact documents from events, the record lookups navigation
// needs, and streaming subtrees back out as events.
#include <vantor/fastxdm/FastXDMDocument.hpp>

#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/schema/DocumentCache.hpp>
#include <vantor/utils/XMLChSort.hpp>

#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>

// Turns a stream of events into flat arrays of node, attribute and namespace records in document
// order, and plays subtrees back as events. While building, elementStack_ holds the open nodes,
// prevNode_ the sibling still waiting for its link, and text_ the characters of the next text
// node. endEvent must come last: it appends end records, trims the arrays and freezes the
// document. The loops that walk records stop at those end records, so they depend on endEvent
// having run.
XERCES_CPP_NAMESPACE_USE

namespace {

const XMLCh untypedAtomicName[] = u"untypedAtomic";
const std::uint32_t UNTYPED = 0;         // types_[0]: xs:untyped
const std::uint32_t UNTYPED_ATOMIC = 1;  // types_[1]: xs:untypedAtomic
// types_[2] to types_[4] are xs:untypedAtomic as well, for attributes that a
// DTD declared ID, IDREF or IDREFS: the data model keeps them untyped, but
// fn:id and fn:idref must find them. Events name them as a DTD does, by the
// infoset namespace and the declared type.
const std::uint32_t DTD_ID = 2;
const std::uint32_t DTD_IDREF = 3;
const std::uint32_t DTD_IDREFS = 4;
// Must equal the number of entries init puts in types_, one xs:untyped and four xs:untypedAtomic;
// typeNumber adds further types from this number on.
const std::uint32_t FIRST_FREE_TYPE = 5;
// Indexed by type number minus DTD_ID, so the order has to match the constants above: DTD_IDREFS
// is 4 and finds entry 2.
const XMLCh* const dtdTypeNames[] = {XMLUni::fgIDString, XMLUni::fgIDRefString, XMLUni::fgIDRefsString};

// Empty names and namespaces are stored as null, so one test compares them.
const XMLCh* orNull(const XMLCh* s) {
  return s != nullptr && *s != 0 ? s : nullptr;
}

// Comparing addresses first settles interned strings without reading them. Null equals only null,
// not an empty string, which is why parts that may be empty go through orNull before they get
// here.
bool sameText(const XMLCh* a, const XMLCh* b) {
  if (a == b) return true;
  if (a == nullptr || b == nullptr) return false;
  return XMLString::equals(a, b);
}

std::size_t length(const XMLCh* s) {
  return s == nullptr ? 0 : XMLString::stringLen(s);
}

// Grows a record array by doubling. The C allocator's realloc remaps large
// blocks instead of copying them, so growth never holds two copies of a big
// array at once.
template <class T>
void grow(T*& array, std::uint32_t& capacity, std::uint32_t needed) {
  // Doubles, or jumps straight to `needed` when that is more: capacity 0 with 1000 needed gives
  // 1000, and capacity 1000 with 1001 needed gives 2000.
  std::size_t wanted = capacity == 0 ? 1 : std::size_t(capacity) * 2;
  if (wanted < needed) wanted = needed;
  // The cap keeps every record's index below NONE, which stands for "no node"; a demand beyond the
  // cap raises the exception on the next line.
  if (wanted >= FastXDMDocument::NONE) wanted = FastXDMDocument::NONE - 1;
  if (wanted < needed) VANTOR_RAISE(XMLParseException, u"FastXDMDocument", u"The document is too large", nullptr);
  // realloc moves raw bytes, so T must be trivially copyable, and pointers or references into the
  // array are stale afterwards. On failure `array` still owns the old block, so the destructor can
  // free it.
  void* grown = std::realloc(array, wanted * sizeof(T));
  if (grown == nullptr) throw std::bad_alloc();
  array = static_cast<T*>(grown);
  capacity = std::uint32_t(wanted);
}

// Gives back the room an array was not filled to.
template <class T>
void shrink(T*& array, std::uint32_t& capacity, std::uint32_t used) {
  if (used == capacity) return;
  if (used == 0) {
    std::free(array);
    array = nullptr;
    capacity = 0;
    return;
  }
  void* shrunk = std::realloc(array, used * sizeof(T));
  // A failed trim costs only room: the larger block is still valid and `capacity` still describes
  // it.
  if (shrunk == nullptr) return;
  array = static_cast<T*>(shrunk);
  capacity = used;
}

}  // namespace

// Text copied once into large blocks. The text being collected for the next
// text node is the open tail of the current block, so a node's text is
// copied exactly once however many events it arrives in.
class FastXDMDocument::TextStore {
public:
  TextStore() = default;
  ~TextStore() {
    for (XMLCh* block : blocks_) std::free(block);
  }
  TextStore(const TextStore&) = delete;
  TextStore& operator=(const TextStore&) = delete;

  // The pending text is the range from pendingStart_ up to used_ in block_; finished strings lie
  // before it.
  std::size_t pendingLength() const { return used_ - pendingStart_; }

  void append(const XMLCh* chars, std::size_t count) {
    if (count == 0) return;
    reserve(count);
    std::memcpy(block_ + used_, chars, count * sizeof(XMLCh));
    used_ += count;
  }
  /// Ends the pending text and returns it, null-terminated.
  const XMLCh* finish() {
    // Makes room for the terminator even if nothing is pending or no block exists yet; the result
    // is then an empty string, never null. Finished strings do not move, because blocks are
    // neither resized nor freed before the store is destroyed.
    reserve(0);
    const XMLCh* text = block_ + pendingStart_;
    block_[used_++] = 0;
    pendingStart_ = used_;
    return text;
  }
  // Rewinds over the pending characters only, so strings already handed out keep their text.
  void discard() { used_ = pendingStart_; }
  /// A copy of `count` characters; nothing may be pending.
  const XMLCh* copy(const XMLCh* chars, std::size_t count) {
    // Empty text shares the library's static empty string and takes no room in a block.
    if (count == 0) return XMLUni::fgZeroLenString;
    append(chars, count);
    return finish();
  }
  const XMLCh* copy(const XMLCh* text) { return text == nullptr ? nullptr : copy(text, length(text)); }
  std::size_t bytes() const { return allocated_ * sizeof(XMLCh); }

private:
  // Room for `count` more characters and a terminator after the pending text.
  void reserve(std::size_t count) {
    if (used_ + count + 1 <= capacity_) return;
    // Only the pending text moves to the new block; the old one stays in blocks_ since finished
    // strings point into it. With 200 characters pending in a first block of 256, 100 more need
    // 301, so a block of 512 is taken and the 200 are copied to its start.
    const std::size_t pending = pendingLength();
    // A run longer than the usual block size gets a block of exactly its own size, so no length is
    // refused here.
    std::size_t size = std::max(nextBlock_, pending + count + 1);
    if (nextBlock_ < maxBlock) nextBlock_ *= 2;
    XMLCh* block = static_cast<XMLCh*>(std::malloc(size * sizeof(XMLCh)));
    if (block == nullptr) throw std::bad_alloc();
    blocks_.push_back(block);
    allocated_ += size;
    if (pending != 0) std::memcpy(block, block_ + pendingStart_, pending * sizeof(XMLCh));
    block_ = block;
    capacity_ = size;
    pendingStart_ = 0;
    used_ = pending;
  }

  static constexpr std::size_t maxBlock = 1u << 20;
  std::vector<XMLCh*> blocks_;
  XMLCh* block_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
  std::size_t pendingStart_ = 0;
  std::size_t nextBlock_ = 256;
  std::size_t allocated_ = 0;
};

// Numbers every distinct (prefix, URI, local name) of the document once; the
// strings are interned in the memory manager when first seen.
class FastXDMDocument::NameTable {
public:
  // Open addressing with linear probing: slots_ holds name numbers, or NONE where free, and
  // hashes_ runs parallel to `names`. The caller must therefore pass the same vector each time and
  // let nothing else append to it.
  std::uint32_t number(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localName, std::vector<Name>& names,
                       XPath2MemoryManager* mm) {
    prefix = orNull(prefix);
    uri = orNull(uri);
    const std::uint32_t hash = hashOf(prefix, uri, localName);
    if (slots_.empty()) slots_.assign(64, NONE);
    // The slot count starts at 64 and only doubles, so it stays a power of two and the mask can
    // replace a division.
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const std::uint32_t n = slots_[i];
      // A free slot ends the search, as insert would have put an equal name there or earlier. The
      // table is at most half full, so there is always one.
      if (n == NONE) break;
      if (hashes_[n] != hash) continue;
      const Name& name = names[n];
      if (sameText(name.localName, localName) && sameText(name.uri, uri) && sameText(name.prefix, prefix)) return n;
    }
    if (names.size() >= NONE - 1)
      VANTOR_RAISE(XMLParseException, u"FastXDMDocument", u"The document has too many names", nullptr);
    const std::uint32_t n = std::uint32_t(names.size());
    names.push_back(Name{mm->getPooledString(prefix), mm->getPooledString(uri), mm->getPooledString(localName)});
    hashes_.push_back(hash);
    // Keeps the table at most half full: the 33rd name makes 66, more than 64, and the table grows
    // to 128. rehash also places the new name, because its hash is already in hashes_.
    if (names.size() * 2 > slots_.size()) {
      rehash(slots_.size() * 2);
    } else {
      insert(n);
    }
    return n;
  }

private:
  static std::uint32_t hashOf(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localName) {
    std::uint32_t h = 2166136261u;
    for (const XMLCh* s : {localName, uri, prefix}) {
      if (s != nullptr)
        for (; *s != 0; ++s) h = (h ^ *s) * 16777619u;
      // Mixes in an end mark after each part, so that moving a character from one part to the next
      // changes what is hashed; a null part adds just the mark.
      h = (h ^ 0xffffu) * 16777619u;
    }
    return h;
  }
  void insert(std::uint32_t n) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hashes_[n] & mask;
    while (slots_[i] != NONE) i = (i + 1) & mask;
    slots_[i] = n;
  }
  void rehash(std::size_t size) {
    slots_.assign(size, NONE);
    // The stored hashes are enough to place every number again, so no string is read.
    for (std::uint32_t n = 0; n < hashes_.size(); ++n) insert(n);
  }

  std::vector<std::uint32_t> slots_;
  std::vector<std::uint32_t> hashes_;
};

FastXDMDocument::FastXDMDocument(XPath2MemoryManager* mm)
  : text_(new TextStore()), values_(new TextStore()), nameTable_(new NameTable()), mm_(mm) {
  init(1000, 500, 5);
}

FastXDMDocument::FastXDMDocument(unsigned nodes, unsigned attributes, unsigned namespaces, XPath2MemoryManager* mm)
  : text_(new TextStore()), values_(new TextStore()), nameTable_(new NameTable()), mm_(mm) {
  init(nodes, attributes, namespaces);
}

// The counts are only first capacities, as the arrays grow when full; a zero leaves its array null
// until the first record arrives.
void FastXDMDocument::init(unsigned nodes, unsigned attributes, unsigned namespaces) {
  static std::atomic<std::uint64_t> trees{0};
  // The counter is atomic because documents may be built on several threads at once; each gets its
  // own number, starting from 1.
  serial_ = ++trees;
  elementStack_.reserve(21);
  parents_.reserve(nodes);
  firstAttributes_.reserve(nodes);
  // Static strings: they outlive every document and compare by address.
  types_.push_back(TypeName{SchemaSymbols::fgURI_SCHEMAFORSCHEMA, DocumentCache::g_szUntyped});
  // The order of these entries gives UNTYPED, UNTYPED_ATOMIC and the DTD constants their meaning.
  // Numbers 1 to 4 all read as xs:untypedAtomic to whoever asks for the name.
  for (std::uint32_t n = UNTYPED_ATOMIC; n < FIRST_FREE_TYPE; ++n)
    types_.push_back(TypeName{SchemaSymbols::fgURI_SCHEMAFORSCHEMA, untypedAtomicName});
  if (nodes != 0) grow(nodes_, maxNodes_, nodes);
  if (attributes != 0) grow(attributes_, maxAttributes_, attributes);
  if (namespaces != 0) grow(namespaces_, maxNamespaces_, namespaces);
}

FastXDMDocument::~FastXDMDocument() {
  // The arrays come from realloc, so they go back through free and not delete. Pairs and pooled
  // strings belong to the memory manager and are not released here.
  std::free(nodes_);
  std::free(attributes_);
  std::free(namespaces_);
  delete text_;
  delete values_;
  delete nameTable_;
}

const FastXDMDocument::Node* FastXDMDocument::getNode(std::uint32_t i) const {
  // The end record that endEvent appends counts as a node here, so its index is accepted too.
  if (i >= numNodes_) VANTOR_UNREACHABLE(u"FastXDMDocument::getNode: index out of range");
  return nodes_ + i;
}

const FastXDMDocument::Attribute* FastXDMDocument::getAttribute(std::uint32_t i) const {
  if (i >= numAttributes_) VANTOR_UNREACHABLE(u"FastXDMDocument::getAttribute: index out of range");
  return attributes_ + i;
}

const FastXDMDocument::Namespace* FastXDMDocument::getNamespace(std::uint32_t i) const {
  if (i >= numNamespaces_) VANTOR_UNREACHABLE(u"FastXDMDocument::getNamespace: index out of range");
  return namespaces_ + i;
}

// Adds one record and its entries in parents_ and firstAttributes_, which must stay as long as
// nodes_. The returned reference is good only until the next append, which may move the array.
FastXDMDocument::Node& FastXDMDocument::appendNode(NodeKind kind) {
  if (frozen_) VANTOR_UNREACHABLE(u"FastXDMDocument: event after the end of the stream");
  if (numNodes_ == maxNodes_) grow(nodes_, maxNodes_, numNodes_ + 1);
  // The level is the number of nodes open around this one: 0 for a document node, 1 for its root
  // element, 2 for that element's children.
  const std::size_t level = kind == MARKER ? 0 : elementStack_.size();
  if (level > MAX_LEVEL) VANTOR_RAISE(XMLParseException, u"FastXDMDocument", u"The document is nested too deeply", nullptr);
  Node& node = nodes_[numNodes_++];
  // The low three bits hold the kind, 8 flags attributes, 16 flags namespaces, and the level
  // starts at bit 5; level 2 thus adds 64. attributeEvent and namespaceEvent set the two flags
  // later.
  node.bits = std::uint32_t(kind) | std::uint32_t(level) << 5;
  node.nextSibling = NONE;
  parents_.push_back(kind == MARKER ? NONE : openNode());
  firstAttributes_.push_back(NONE);
  node.data.pair = nullptr;
  return node;
}

void FastXDMDocument::linkCompleted(std::uint32_t index, bool isElement) {
  // In an element with children b and c, the end of b leaves prevNode_ at b, and the start of c
  // then writes c's index into b's nextSibling. A last child keeps NONE.
  if (prevNode_ != -1) nodes_[prevNode_].nextSibling = index;
  // An element's first child has no predecessor; the element itself becomes
  // the predecessor when it ends.
  prevNode_ = isElement ? -1 : std::int64_t(index);
}

const FastXDMDocument::Pair* FastXDMDocument::makePair(const XMLCh* first, const XMLCh* second) {
  Pair* pair = static_cast<Pair*>(mm_->allocate(sizeof(Pair)));
  pair->first = mm_->getPooledString(first);
  // Kept in values_ and not text_, since copy allows no pending text. A null second string, such
  // as a missing encoding, stays null.
  pair->second = values_->copy(second);
  return pair;
}

std::uint32_t FastXDMDocument::typeNumber(const XMLCh* uri, const XMLCh* name) {
  // Documents hold few distinct types and runs of equal ones.
  for (std::uint32_t n = std::uint32_t(types_.size()); n-- > FIRST_FREE_TYPE;) {
    if (sameText(types_[n].name, name) && sameText(types_[n].uri, orNull(uri))) return n;
  }
  // Entries 2 to 4 are skipped on purpose: an ordinary xs:untypedAtomic must get number 1, or
  // attributeIsId and attributeIsIdRefs would take it for a DTD type.
  for (std::uint32_t n : {UNTYPED, UNTYPED_ATOMIC}) {
    if (sameText(types_[n].name, name) && sameText(types_[n].uri, orNull(uri))) return n;
  }
  types_.push_back(TypeName{mm_->getPooledString(orNull(uri)), mm_->getPooledString(name)});
  return std::uint32_t(types_.size() - 1);
}

void FastXDMDocument::flushText() {
  // Empty text makes no node inside a document or element. It does if it is the very first thing
  // in the store, so that a text node standing alone can have an empty value.
  if (textToCreate_ && (text_->pendingLength() != 0 || numNodes_ == 0)) {
    const XMLCh* value = text_->finish();
    const std::uint32_t index = numNodes_;
    appendNode(TEXT).data.value = value;
    linkCompleted(index, false);
  } else {
    text_->discard();
  }
  textToCreate_ = false;
}

// Unlike the other node events this one drops pending text instead of flushing it, and it links
// the new node to no earlier sibling.
void FastXDMDocument::startDocumentEvent(const XMLCh* documentURI, const XMLCh* encoding) {
  elementStack_.clear();
  text_->discard();
  textToCreate_ = false;
  const std::uint32_t index = numNodes_;
  appendNode(DOCUMENT).data.pair = makePair(orNull(documentURI), orNull(encoding));
  elementStack_.push_back(index);
  prevNode_ = -1;
}

void FastXDMDocument::endDocumentEvent() {
  // Must run before the stack is popped, so that trailing text gets the document as its parent and
  // the right level.
  flushText();
  if (elementStack_.empty() || nodes_[elementStack_.back()].kind() != DOCUMENT)
    VANTOR_UNREACHABLE(u"FastXDMDocument::endDocumentEvent: no open document");
  prevNode_ = elementStack_.back();
  elementStack_.pop_back();
}

void FastXDMDocument::startElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname) {
  flushText();
  const std::uint32_t index = numNodes_;
  // The reference survives the call to number(), which adds to names_ but not to nodes_.
  Node& node = appendNode(ELEMENT);
  node.data.element.name = nameTable_->number(prefix, uri, localname, names_, mm_);
  node.data.element.type = UNTYPED;
  linkCompleted(index, true);
  elementStack_.push_back(index);
}

void FastXDMDocument::endElementEvent(const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh* typeURI,
                                      const XMLCh* typeName) {
  // Trailing text is still a child of this element, so it is flushed while the element is on the
  // stack.
  flushText();
  if (elementStack_.empty() || nodes_[elementStack_.back()].kind() != ELEMENT)
    VANTOR_UNREACHABLE(u"FastXDMDocument::endElementEvent: no open element");
  const std::uint32_t index = elementStack_.back();
  elementStack_.pop_back();
  // The children are done, so the element itself is now the one whose nextSibling the next node
  // fills in.
  prevNode_ = index;
  // The type arrives only with the end event; without a name the element keeps the UNTYPED set at
  // its start.
  if (typeName != nullptr) nodes_[index].data.element.type = typeNumber(typeURI, typeName);
}

void FastXDMDocument::piEvent(const XMLCh* target, const XMLCh* value) {
  flushText();
  const std::uint32_t index = numNodes_;
  appendNode(PROCESSING_INSTRUCTION).data.pair = makePair(target, value);
  linkCompleted(index, false);
}

void FastXDMDocument::textEvent(const XMLCh* value) {
  // Only collects: text events in a row become a single node, made by flushText when another node
  // starts or the parent ends.
  textToCreate_ = true;
  text_->append(value, length(value));
}

void FastXDMDocument::textEvent(const XMLCh* chars, unsigned int count) {
  textToCreate_ = true;
  // A count of 0 means that the string is null-terminated and is to be measured, not that it is
  // empty.
  text_->append(chars, count == 0 ? length(chars) : count);
}

void FastXDMDocument::commentEvent(const XMLCh* value) {
  flushText();
  const std::uint32_t index = numNodes_;
  // Safe only after flushText, because copy would otherwise join the pending text to the comment.
  const XMLCh* text = text_->copy(value);
  appendNode(COMMENT).data.value = text != nullptr ? text : XMLUni::fgZeroLenString;
  linkCompleted(index, false);
}

void FastXDMDocument::attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* value,
                                     const XMLCh* typeURI, const XMLCh* typeName) {
  if (frozen_) VANTOR_UNREACHABLE(u"FastXDMDocument: event after the end of the stream");
  // With nothing open the attribute is stored without a parent, and its owner is NONE.
  const std::uint32_t owner = openNode();
  if (owner != NONE) {
    Node& element = nodes_[owner];
    // Lookups find an element's attributes by binary search on the owner.
    if (element.kind() != ELEMENT || owner + 1 != numNodes_ ||
        (numAttributes_ != 0 && attributes_[numAttributes_ - 1].owner > owner))
      VANTOR_UNREACHABLE(u"FastXDMDocument::attributeEvent: attribute outside an element's start");
    // Remembers only the first attribute's index; the rest follow it directly, because the check
    // above rejects attributes once another node has been added.
    if (!element.hasAttributes()) firstAttributes_[owner] = numAttributes_;
    element.bits |= 8u;
  }
  if (numAttributes_ == maxAttributes_) grow(attributes_, maxAttributes_, numAttributes_ + 1);
  Attribute& attr = attributes_[numAttributes_++];
  attr.owner = owner;
  attr.name = nameTable_->number(prefix, uri, localname, names_, mm_);
  attr.type = typeName == nullptr ? UNTYPED_ATOMIC : attributeTypeNumber(typeURI, typeName);
  // Attributes do not flush text, so the value goes to values_, where nothing is left pending
  // between calls.
  const XMLCh* copied = values_->copy(value);
  attr.value = copied != nullptr ? copied : XMLUni::fgZeroLenString;
}

void FastXDMDocument::namespaceEvent(const XMLCh* prefix, const XMLCh* uri) {
  if (frozen_) VANTOR_UNREACHABLE(u"FastXDMDocument: event after the end of the stream");
  const std::uint32_t owner = openNode();
  if (owner == NONE) VANTOR_UNREACHABLE(u"FastXDMDocument::namespaceEvent: no open element");
  Node& element = nodes_[owner];
  // Nothing reads the namespaces of a document node.
  if (element.kind() != ELEMENT) return;
  if (owner + 1 != numNodes_ || (numNamespaces_ != 0 && namespaces_[numNamespaces_ - 1].owner > owner))
    VANTOR_UNREACHABLE(u"FastXDMDocument::namespaceEvent: namespace outside an element's start");
  // firstNamespace reads this flag before it searches, so elements without declarations cost no
  // search.
  element.bits |= 16u;
  if (numNamespaces_ == maxNamespaces_) grow(namespaces_, maxNamespaces_, numNamespaces_ + 1);
  Namespace& ns = namespaces_[numNamespaces_++];
  ns.owner = owner;
  // Null stands for the default prefix, and a null URI for an undeclaration, which
  // streamInScopeNamespaces relies on.
  ns.prefix = mm_->getPooledString(orNull(prefix));
  ns.uri = mm_->getPooledString(orNull(uri));
}

// Further calls do nothing. The end records have to be added before the arrays are trimmed, and
// frozen_ has to be set last, since appendNode refuses to work on a frozen document.
void FastXDMDocument::endEvent() {
  if (frozen_) return;
  flushText();
  elementStack_.clear();
  // Gives toEvents a record to stop at after the last real node; an empty store gets none.
  if (numNodes_ != 0) appendNode(MARKER);
  if (numAttributes_ != 0) {
    if (numAttributes_ == maxAttributes_) grow(attributes_, maxAttributes_, numAttributes_ + 1);
    // Owner NONE differs from every element's index, so a loop over the last element's attributes
    // ends here without checking the array's length.
    attributes_[numAttributes_++] = Attribute{NONE, 0, 0, nullptr};
  }
  if (numNamespaces_ != 0) {
    if (numNamespaces_ == maxNamespaces_) grow(namespaces_, maxNamespaces_, numNamespaces_ + 1);
    namespaces_[numNamespaces_++] = Namespace{NONE, nullptr, nullptr};
  }
  shrink(nodes_, maxNodes_, numNodes_);
  shrink(attributes_, maxAttributes_, numAttributes_);
  shrink(namespaces_, maxNamespaces_, numNamespaces_);
  std::vector<std::uint32_t>().swap(elementStack_);
  parents_.shrink_to_fit();
  firstAttributes_.shrink_to_fit();
  // An end record is added only to a namespace array that has entries, so a count of zero still
  // means that nothing was declared.
  noNamespace_ = findsNoNamespace();
  frozen_ = true;
}

// Gives the start of a run: callers step forward while the owner stays the same, so element 4 with
// attributes at 7 and 8 gets 7, and the walk stops at 9.
const FastXDMDocument::Attribute* FastXDMDocument::firstAttribute(const Node* element) const {
  if (!element->hasAttributes()) return nullptr;
  return attributes_ + firstAttributes_[indexOf(element)];
}

const FastXDMDocument::Namespace* FastXDMDocument::firstNamespace(const Node* element) const {
  if (!element->hasNamespaces()) return nullptr;
  const std::uint32_t owner = indexOf(element);
  // Works because namespaceEvent keeps owners in ascending order and the end record's NONE sorts
  // last. The flag test above ensures that a match exists.
  return std::lower_bound(namespaces_, namespaces_ + numNamespaces_, owner,
                          [](const Namespace& n, std::uint32_t o) { return n.owner < o; });
}

// Before the freeze the answer can still change with the next event, so it is worked out afresh;
// afterwards the stored one is used.
bool FastXDMDocument::usesNoNamespace() const {
  if (frozen_) return noNamespace_;
  return findsNoNamespace();
}

bool FastXDMDocument::findsNoNamespace() const {
  if (numNamespaces_ != 0) return false;
  // Covers element and attribute names alike, as both are numbered in the same table.
  for (const Name& name : names_) {
    if (name.uri != nullptr) return false;
  }
  return true;
}

const FastXDMDocument::Node* FastXDMDocument::parent(const Node* node) const {
  const std::uint32_t index = parents_[indexOf(node)];
  return index == NONE ? nullptr : nodes_ + index;
}

void FastXDMDocument::toEvents(const Attribute* attr, EventHandler* handler, bool preserveType) const {
  const Name& name = attributeName(attr);
  // Sends DTD types out in the form attributeEvent accepts, so a document built from these events
  // again finds its IDs and IDREFs. Type 3, for instance, goes out as the infoset namespace with
  // entry 1 of dtdTypeNames.
  if (preserveType && attr->type >= DTD_ID && attr->type < FIRST_FREE_TYPE) {
    handler->attributeEvent(name.prefix, name.uri, name.localName, attr->value, XMLUni::fgInfosetURIName,
                            dtdTypeNames[attr->type - DTD_ID]);
    return;
  }
  const TypeName& type = preserveType ? attributeType(attr) : types_[UNTYPED_ATOMIC];
  handler->attributeEvent(name.prefix, name.uri, name.localName, attr->value, type.uri, type.name);
}

bool FastXDMDocument::attributeIsUntypedAtomic(const Attribute* attr) const {
  // typeNumber gives xs:untypedAtomic no number of its own, so no name need be read.
  return attr->type >= UNTYPED_ATOMIC && attr->type < FIRST_FREE_TYPE;
}

bool FastXDMDocument::attributeIsId(const Attribute* attr) const {
  return attr->type == DTD_ID;
}

bool FastXDMDocument::attributeIsIdRefs(const Attribute* attr) const {
  return attr->type == DTD_IDREF || attr->type == DTD_IDREFS;
}

std::uint32_t FastXDMDocument::attributeTypeNumber(const XMLCh* uri, const XMLCh* name) {
  // The infoset namespace marks a type as declared by a DTD; types from elsewhere are numbered by
  // name.
  if (!sameText(orNull(uri), XMLUni::fgInfosetURIName)) return typeNumber(uri, name);
  // Every other DTD type (CDATA, NMTOKEN, ENTITY and the rest) is plain xs:untypedAtomic.
  for (std::uint32_t n = DTD_ID; n < FIRST_FREE_TYPE; ++n) {
    if (sameText(name, dtdTypeNames[n - DTD_ID])) return n;
  }
  return UNTYPED_ATOMIC;
}

void FastXDMDocument::toEvents(const Namespace* ns, EventHandler* handler) const {
  handler->namespaceEvent(ns->prefix, ns->uri);
}

// Every binding in scope on `element` once, nearest declaration first; an
// undeclaration or an unnamespaced name hides outer bindings of its prefix.
// The xml prefix is bound everywhere and never declared.
void FastXDMDocument::streamInScopeNamespaces(const Node* element, EventHandler* handler) const {
  std::set<const XMLCh*, XMLChSort> done;
  auto offer = [&](const XMLCh* prefix, const XMLCh* uri) {
    // The prefix is recorded even when the URI is null. That is how an inner xmlns="" hides an
    // outer default namespace: the outer one is offered later and finds its prefix taken.
    if (!done.insert(prefix).second || uri == nullptr) return;
    if (XMLString::equals(prefix, XMLUni::fgXMLString)) return;
    handler->namespaceEvent(prefix, uri);
  };
  for (const Node* e = element; e != nullptr && e->kind() == ELEMENT; e = parent(e)) {
    const Name& name = elementName(e);
    // The element's own name comes before its declarations, so a name without prefix or namespace
    // blocks an outer default namespace.
    offer(name.prefix, name.uri);
    if (const Attribute* a = firstAttribute(e)) {
      for (const std::uint32_t owner = indexOf(e); a->owner == owner; ++a) {
        const Name& attrName = attributeName(a);
        // An unprefixed attribute is in no namespace whatever the default is, so it must not claim
        // the default prefix.
        if (attrName.uri != nullptr && attrName.prefix != nullptr) offer(attrName.prefix, attrName.uri);
      }
    }
    if (const Namespace* ns = firstNamespace(e)) {
      for (const std::uint32_t owner = indexOf(e); ns->owner == owner; ++ns) offer(ns->prefix, ns->uri);
    }
  }
}

// Sends a node's opening events only: children and end events are left to toEvents. Attributes go
// out before namespaces, and `inScope` chooses between all bindings in force and just the
// element's own declarations.
void FastXDMDocument::streamStart(const Node* node, EventHandler* handler, bool preserveNS, bool inScope,
                                  bool preserveType) const {
  switch (node->kind()) {
    case DOCUMENT:
      handler->startDocumentEvent(node->data.pair->first, node->data.pair->second);
      return;
    case ELEMENT: {
      const Name& name = elementName(node);
      handler->startElementEvent(name.prefix, name.uri, name.localName);
      const std::uint32_t owner = indexOf(node);
      if (const Attribute* a = firstAttribute(node)) {
        for (; a->owner == owner; ++a) toEvents(a, handler, preserveType);
      }
      if (!preserveNS) return;
      if (inScope) {
        streamInScopeNamespaces(node, handler);
      } else if (const Namespace* ns = firstNamespace(node)) {
        for (; ns->owner == owner; ++ns) toEvents(ns, handler);
      }
      return;
    }
    case TEXT:
      handler->textEvent(node->data.value);
      return;
    case COMMENT:
      handler->commentEvent(node->data.value);
      return;
    case PROCESSING_INSTRUCTION:
      handler->piEvent(node->data.pair->first, node->data.pair->second);
      return;
    case MARKER:
      return;
  }
  VANTOR_UNREACHABLE(u"FastXDMDocument::toEvents: unknown record kind");
}

// Walks the records in order without recursion, so deep nesting costs heap and not call stack. It
// returns the record just past the subtree, where a caller can carry on with the next one.
const FastXDMDocument::Node* FastXDMDocument::toEvents(const Node* node, EventHandler* handler, bool preserveNS,
                                                       bool preserveType) const {
  if (node->kind() == MARKER) return node;
  // The open documents and elements, innermost last.
  std::vector<const Node*> open;
  const Node* p = node;
  do {
    // Only the top node gets the bindings it inherits; nodes below it can rely on those and send
    // just their own declarations.
    streamStart(p, handler, preserveNS, p == node, preserveType);
    const NodeKind kind = p->kind();
    if (kind == ELEMENT || kind == DOCUMENT) open.push_back(p);
    ++p;
    // A next record at the same or a lower level means the innermost open node is complete. With a
    // at level 1, b and c at level 2, reaching c closes b, as 2 <= 2, but not a. The end marker
    // closes whatever is left.
    while (!open.empty() && (p->kind() == MARKER || p->level() <= open.back()->level())) {
      const Node* closing = open.back();
      open.pop_back();
      if (closing->kind() == DOCUMENT) {
        handler->endDocumentEvent();
        continue;
      }
      const Name& name = elementName(closing);
      // Without preserveType elements are reported as xs:untyped, matching the xs:untypedAtomic
      // given to attributes.
      const TypeName& type = preserveType ? elementType(closing) : types_[UNTYPED];
      handler->endElementEvent(name.prefix, name.uri, name.localName, type.uri, type.name);
    }
  } while (!open.empty());
  return p;
}

// Counts the room reserved and not just the part in use, so the figure drops when endEvent trims
// the arrays. Pooled strings and pairs are held by the memory manager and left out.
std::size_t FastXDMDocument::memoryUsed() const {
  return std::size_t(maxNodes_) * sizeof(Node) + std::size_t(maxAttributes_) * sizeof(Attribute) +
         std::size_t(maxNamespaces_) * sizeof(Namespace) + text_->bytes() + values_->bytes() +
         names_.capacity() * sizeof(Name) + types_.capacity() * sizeof(TypeName) +
         (parents_.capacity() + firstAttributes_.capacity()) * sizeof(std::uint32_t);
}
