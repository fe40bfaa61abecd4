// The compact store's container of one tree: an event handler that lays nodes,
// attributes and namespaces out in three flat record arrays, and streams
// subtrees back out as events.
#pragma once

#include <vantor/events/EventHandler.hpp>
#include <vantor/memory/ReferenceCounted.hpp>

#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

class XPath2MemoryManager;

/// Receives one well-formed stream (a document, or one parentless node of
/// any kind) and stores it in document order: node records (16 bytes),
/// attribute records and namespace records, each array contiguous. Records
/// link by 32-bit index, so growing an array never invalidates a link, and a
/// record's pointer is its array's base plus its index. Names and type
/// annotations are interned once per document in the memory manager and
/// records hold their numbers; text is copied once into large blocks the
/// document owns. Nothing is allocated per node. After `endEvent` the
/// document is frozen and only read. It must not outlive its memory manager.
/// Reference counted (not atomically); held through `Ptr`.
class FastXDMDocument : public EventHandler, public ReferenceCounted {
public:
  typedef RefCountPointer<FastXDMDocument> Ptr;

  enum NodeKind : std::uint32_t {
    DOCUMENT = 0,
    ELEMENT = 1,
    TEXT = 2,
    COMMENT = 3,
    PROCESSING_INSTRUCTION = 4,
    /// Ends the node array; never a node.
    MARKER = 5
  };
  /// No record.
  static constexpr std::uint32_t NONE = 0xffffffffu;
  /// Depths from this one on are refused.
  static constexpr std::uint32_t MAX_LEVEL = (1u << 27) - 1;

  /// An expanded name with its prefix; all three strings pooled, null for
  /// no prefix or no namespace.
  struct Name {
    const XMLCh* prefix;
    const XMLCh* uri;
    const XMLCh* localName;
  };
  /// A type annotation.
  struct TypeName {
    const XMLCh* uri;
    const XMLCh* name;
  };
  /// The two strings of a processing instruction (target, value) or a
  /// document (document URI, encoding).
  struct Pair {
    const XMLCh* first;
    const XMLCh* second;
  };

  struct Node {
    NodeKind kind() const { return NodeKind(bits & 7u); }
    std::uint32_t level() const { return bits >> 5; }
    bool hasAttributes() const { return (bits & 8u) != 0; }
    bool hasNamespaces() const { return (bits & 16u) != 0; }

    /// Kind in bits 0-2, has-attributes bit 3, has-namespaces bit 4, level above.
    std::uint32_t bits;
    /// Index of the next sibling, `NONE` for none.
    std::uint32_t nextSibling;
    union {
      /// ELEMENT: numbers of its name and type annotation.
      struct {
        std::uint32_t name;
        std::uint32_t type;
      } element;
      /// TEXT and COMMENT.
      const XMLCh* value;
      /// PROCESSING_INSTRUCTION and DOCUMENT.
      const Pair* pair;
    } data;
  };

  struct Attribute {
    /// Index of the element, `NONE` for a parentless attribute or the sentinel.
    std::uint32_t owner;
    std::uint32_t name;
    std::uint32_t type;
    /// Null only in the sentinel.
    const XMLCh* value;
  };

  struct Namespace {
    /// Index of the element, `NONE` for the sentinel.
    std::uint32_t owner;
    /// Null for the default namespace.
    const XMLCh* prefix;
    /// Null for an undeclaration.
    const XMLCh* uri;
  };

  /// Room for 1000 nodes, 500 attributes and 5 namespaces before growing.
  explicit FastXDMDocument(XPath2MemoryManager* mm);
  /// Room for exactly what a lone node needs, for example 1, 0, 0 for a text.
  FastXDMDocument(unsigned nodes, unsigned attributes, unsigned namespaces, XPath2MemoryManager* mm);
  ~FastXDMDocument() override;
  FastXDMDocument(const FastXDMDocument&) = delete;
  FastXDMDocument& operator=(const FastXDMDocument&) = delete;

  void startDocumentEvent(const XMLCh* documentURI, const XMLCh* encoding) override;
  void endDocumentEvent() override;
  void startElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname) override;
  /// A null `typeName` annotates the element xs:untyped.
  void endElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* typeURI,
                       const XMLCh* typeName) override;
  void piEvent(const XMLCh* target, const XMLCh* value) override;
  /// Adjacent texts make one text node; empty text inside a tree makes none.
  void textEvent(const XMLCh* value) override;
  /// A length of 0 reads `chars` as null-terminated.
  void textEvent(const XMLCh* chars, unsigned int length) override;
  void commentEvent(const XMLCh* value) override;
  /// Must come before the open element's children; a null `typeName`
  /// annotates the attribute xs:untypedAtomic. A type in the infoset
  /// namespace (`XMLUni::fgInfosetURIName`) is a DTD's attribute type: the
  /// attribute is xs:untypedAtomic, and an ID or an IDREF(S) if so declared.
  void attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* value,
                      const XMLCh* typeURI, const XMLCh* typeName) override;
  /// Needs an open document or element; must come before its children.
  void namespaceEvent(const XMLCh* prefix, const XMLCh* uri) override;
  /// Freezes the document; it takes no event afterwards.
  void endEvent() override;

  std::uint32_t numNodes() const { return numNodes_; }
  std::uint32_t numAttributes() const { return numAttributes_; }
  std::uint32_t numNamespaces() const { return numNamespaces_; }
  /// No namespace declaration and no name in a namespace anywhere in the
  /// document: every element's in-scope namespaces are the xml one alone.
  bool usesNoNamespace() const;
  /// `i` must be below the matching count.
  const Node* getNode(std::uint32_t i) const;
  const Attribute* getAttribute(std::uint32_t i) const;
  const Namespace* getNamespace(std::uint32_t i) const;
  /// The record a link holds (a next sibling): stored links are in range.
  const Node* linked(std::uint32_t link) const { return link == NONE ? nullptr : nodes_ + link; }
  std::uint32_t indexOf(const Node* node) const { return std::uint32_t(node - nodes_); }
  std::uint32_t indexOf(const Attribute* attr) const { return std::uint32_t(attr - attributes_); }

  const Name& elementName(const Node* element) const { return names_[element->data.element.name]; }
  const TypeName& elementType(const Node* element) const { return types_[element->data.element.type]; }
  const Name& attributeName(const Attribute* attr) const { return names_[attr->name]; }
  const TypeName& attributeType(const Attribute* attr) const { return types_[attr->type]; }
  /// Whether the attribute's type annotation is xs:untypedAtomic.
  bool attributeIsUntypedAtomic(const Attribute* attr) const;
  /// Whether a DTD declared the attribute an ID; schema types are not looked at.
  bool attributeIsId(const Attribute* attr) const;
  /// Whether a DTD declared the attribute an IDREF or IDREFS; schema types are not looked at.
  bool attributeIsIdRefs(const Attribute* attr) const;

  /// The element's first attribute record, null when it has none.
  const Attribute* firstAttribute(const Node* element) const;
  /// The element's first namespace record, null when it has none.
  const Namespace* firstNamespace(const Node* element) const;
  /// The nearest preceding record with a smaller level; null at level 0.
  const Node* parent(const Node* node) const;
  /// Null for a parentless attribute.
  const Node* owner(const Attribute* attr) const {
    return attr->owner == NONE ? nullptr : nodes_ + attr->owner;
  }
  const Node* owner(const Namespace* ns) const { return ns->owner == NONE ? nullptr : nodes_ + ns->owner; }

  /// Streams the subtree at `node` (all in-scope namespaces of the outermost
  /// element when `preserveNS`; none otherwise) and returns the record after
  /// it. A `MARKER` streams nothing and is returned. Iterative: the depth of
  /// the tree does not grow the stack.
  const Node* toEvents(const Node* node, EventHandler* handler, bool preserveNS, bool preserveType) const;
  /// One attribute event; without `preserveType` typed xs:untypedAtomic,
  /// with it a DTD's ID, IDREF or IDREFS declaration is passed on.
  void toEvents(const Attribute* attr, EventHandler* handler, bool preserveType) const;
  void toEvents(const Namespace* ns, EventHandler* handler) const;

  /// Bytes held by the records, names and text (for benchmarks).
  std::size_t memoryUsed() const;
  /// Unique per document and rising in the order documents are created:
  /// the order of separate trees, the same from one run to the next.
  std::uint64_t getSerial() const { return serial_; }

private:
  class TextStore;
  class NameTable;

  void init(unsigned nodes, unsigned attributes, unsigned namespaces);
  Node& appendNode(NodeKind kind);
  void linkCompleted(std::uint32_t index, bool isElement);
  void flushText();
  const Pair* makePair(const XMLCh* first, const XMLCh* second);
  std::uint32_t typeNumber(const XMLCh* uri, const XMLCh* name);
  std::uint32_t attributeTypeNumber(const XMLCh* uri, const XMLCh* name);
  std::uint32_t openNode() const { return elementStack_.empty() ? NONE : elementStack_.back(); }
  void streamStart(const Node* node, EventHandler* handler, bool preserveNS, bool inScope, bool preserveType) const;
  void streamInScopeNamespaces(const Node* element, EventHandler* handler) const;
  /// usesNoNamespace worked out from the tables.
  bool findsNoNamespace() const;

  std::uint64_t serial_;
  std::vector<std::uint32_t> elementStack_;
  // Each record's parent index (NONE for none): walking back over the
  // records before a node costs what its preceding siblings hold.
  std::vector<std::uint32_t> parents_;
  // Each record's first attribute index (NONE for none): the attribute axis
  // of an element is then no search over every attribute of the document.
  std::vector<std::uint32_t> firstAttributes_;
  std::int64_t prevNode_ = -1;
  bool textToCreate_ = false;
  bool frozen_ = false;
  // usesNoNamespace, fixed once the document is.
  bool noNamespace_ = false;

  Node* nodes_ = nullptr;
  std::uint32_t numNodes_ = 0;
  std::uint32_t maxNodes_ = 0;
  Attribute* attributes_ = nullptr;
  std::uint32_t numAttributes_ = 0;
  std::uint32_t maxAttributes_ = 0;
  Namespace* namespaces_ = nullptr;
  std::uint32_t numNamespaces_ = 0;
  std::uint32_t maxNamespaces_ = 0;

  TextStore* text_;
  TextStore* values_;
  NameTable* nameTable_;
  // The tables the records' numbers index; grown only while building.
  std::vector<Name> names_;
  std::vector<TypeName> types_;
  XPath2MemoryManager* mm_;
};
