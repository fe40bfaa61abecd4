// The compact store's axis iterators: lazy walks over the records of a frozen
// document that test each record before making a node for it.
#pragma once

#include <vantor/fastxdm/FastXDMAttributeNodeImpl.hpp>
#include <vantor/fastxdm/FastXDMDocument.hpp>
#include <vantor/fastxdm/FastXDMNamespaceNodeImpl.hpp>
#include <vantor/fastxdm/FastXDMNodeImpl.hpp>
#include <vantor/runtime/ResultImpl.hpp>
#include <vantor/utils/XMLChSort.hpp>

#include <set>

class NodeTest;

namespace fastxdm {

/// The node for `record` when it passes `test` (every record passes a null
/// test), else null. `MARKER` never passes.
Node::Ptr testNode(const FastXDMDocument::Ptr& document, const FastXDMDocument::Node* record, const NodeTest* test,
                   const DynamicContext* context);
/// The attribute node for `attr` when it passes `test`, else null.
Node::Ptr testAttribute(const FastXDMDocument::Ptr& document, const FastXDMDocument::Attribute* attr,
                        const NodeTest* test, const DynamicContext* context);
/// The first of `record` and its ancestors, nearest first, that passes
/// `test`; `record` moves past it (null once the root is passed).
Node::Ptr nextAncestor(const FastXDMDocument::Ptr& document, const FastXDMDocument::Node*& record,
                       const NodeTest* test, const DynamicContext* context);
/// `node` alone, filtered by `test` (unfiltered without one).
Result filteredSelf(const Node::Ptr& node, const NodeTest* test, const LocationInfo* location);

/// A test by one exact name (`NodeTest::exactName`), compared straight
/// against the records' names: most steps are such tests, and the general
/// checks cost more than the walk itself.
class ExactName {
public:
  /// Looks at `test` on the first call; `kind` is the node kind the records are.
  bool applies(const NodeTest* test, const XMLCh* kind, const DynamicContext* context) {
    if (!resolved_) resolve(test, kind, context);
    return localName_ != nullptr;
  }
  /// Whether `name` is the one asked for; `applies` must have said so.
  bool matches(const FastXDMDocument::Name& name) const {
    return sameText(name.localName, localName_) && sameText(name.uri, uri_);
  }

private:
  void resolve(const NodeTest* test, const XMLCh* kind, const DynamicContext* context);
  // Null stands for no namespace on either side; the store's names are never empty.
  static bool sameText(const XMLCh* a, const XMLCh* b) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    while (*a == *b) {
      if (*a == 0) return true;
      ++a;
      ++b;
    }
    return false;
  }

  bool resolved_ = false;
  const XMLCh* localName_ = nullptr;
  const XMLCh* uri_ = nullptr;
};

}  // namespace fastxdm

/// A walk over node records: `nextNode` moves to the next candidate, `next`
/// tests candidates until one passes. Keeps the document alive.
class FastXDMAxis : public ResultImpl {
public:
  FastXDMAxis(const LocationInfo* location, const FastXDMDocument::Ptr& document, const FastXDMDocument::Node* node,
              const NodeTest* nodeTest);
  ~FastXDMAxis() override;

  RefCountPointer<const Item> next(DynamicContext* context) override;
  /// The next candidate record, or null when the walk is over.
  virtual const FastXDMDocument::Node* nextNode() = 0;

protected:
  FastXDMDocument::Ptr document_;
  /// The current record; null once exhausted.
  const FastXDMDocument::Node* node_;
  const NodeTest* nodeTest_;
  fastxdm::ExactName exactName_;
};

#define VANTOR_FASTXDM_AXIS(Name, Fields, ...)                                                                      \
  class Name : public FastXDMAxis {                                                                                  \
  public:                                                                                                            \
    Name(const LocationInfo* location, const FastXDMDocument::Ptr& document, const FastXDMDocument::Node* node,     \
         const NodeTest* nodeTest)                                                                                   \
      : FastXDMAxis(location, document, node, nodeTest) __VA_ARGS__ {}                                                  \
    const FastXDMDocument::Node* nextNode() override;                                                                \
                                                                                                                     \
  private:                                                                                                           \
    Fields                                                                                                           \
  };

VANTOR_FASTXDM_AXIS(FastXDMSelfAxis, bool done_ = false;, )
VANTOR_FASTXDM_AXIS(FastXDMParentAxis, bool done_ = false;, )
VANTOR_FASTXDM_AXIS(FastXDMAncestorAxis, , )
VANTOR_FASTXDM_AXIS(FastXDMFollowingSiblingAxis, , )
VANTOR_FASTXDM_AXIS(FastXDMAncestorOrSelfAxis, bool first_ = true;, )
VANTOR_FASTXDM_AXIS(FastXDMDescendantAxis, std::uint32_t level_;, , level_(node->level()))
VANTOR_FASTXDM_AXIS(FastXDMDescendantOrSelfAxis, std::uint32_t level_; bool first_ = true;, , level_(node->level()))
VANTOR_FASTXDM_AXIS(FastXDMPrecedingSiblingAxis, std::uint32_t level_;, , level_(node->level()))
VANTOR_FASTXDM_AXIS(FastXDMPrecedingAxis, std::uint32_t level_;, , level_(node->level() - 1))

#undef VANTOR_FASTXDM_AXIS

/// child: the first record after the node if deeper, then sibling links.
class FastXDMChildAxis : public FastXDMAxis {
public:
  using FastXDMAxis::FastXDMAxis;
  /// Steps over the siblings itself where the test is by exact name.
  RefCountPointer<const Item> next(DynamicContext* context) override;
  const FastXDMDocument::Node* nextNode() override;

private:
  bool first_ = true;
};

/// following: from a node (`first` true: its descendants are skipped) or
/// from an attribute's or namespace's element (`first` false: its
/// descendants come first). Stops at the `MARKER`.
class FastXDMFollowingAxis : public FastXDMAxis {
public:
  FastXDMFollowingAxis(const LocationInfo* location, const FastXDMDocument::Ptr& document,
                       const FastXDMDocument::Node* node, const NodeTest* nodeTest, bool first = true)
    : FastXDMAxis(location, document, node, nodeTest), first_(first) {}
  const FastXDMDocument::Node* nextNode() override;

private:
  bool first_;
};

/// The attributes of one element, in record order.
class FastXDMAttributeAxis : public ResultImpl {
public:
  FastXDMAttributeAxis(const LocationInfo* location, const FastXDMDocument::Ptr& document,
                       const FastXDMDocument::Node* element, const NodeTest* nodeTest);
  ~FastXDMAttributeAxis() override;
  RefCountPointer<const Item> next(DynamicContext* context) override;

private:
  FastXDMDocument::Ptr document_;
  std::uint32_t element_;
  const FastXDMDocument::Attribute* attr_;
  const NodeTest* nodeTest_;
  fastxdm::ExactName exactName_;
};

/// The in-scope namespaces of an element, nearest binding first: per element
/// from the context node outward its name's binding, those its namespaced
/// attributes imply and its declarations, then the xml binding. Each prefix
/// once; an undeclaration or an unnamespaced name hides outer bindings.
class FastXDMNamespaceAxis : public ResultImpl {
public:
  FastXDMNamespaceAxis(const LocationInfo* location, const FastXDMNodeImpl::Ptr& node, const NodeTest* nodeTest);
  ~FastXDMNamespaceAxis() override;
  RefCountPointer<const Item> next(DynamicContext* context) override;

private:
  enum State { ELEMENT_NAME = 0, ATTRIBUTES = 1, DECLARATIONS = 2, XML = 3, DONE = 4 };
  /// A namespace node when the prefix is new and the URI not null.
  Node::Ptr candidate(const XMLCh* prefix, const XMLCh* uri, DynamicContext* context);

  FastXDMNodeImpl::Ptr node_;
  const FastXDMDocument::Node* element_;
  const FastXDMDocument::Attribute* attr_ = nullptr;
  const FastXDMDocument::Namespace* ns_ = nullptr;
  unsigned order_ = 0;
  const NodeTest* nodeTest_;
  State state_ = ELEMENT_NAME;
  std::set<const XMLCh*, XMLChSort> done_;
};

/// An attribute, then its element and the element's ancestors.
class FastXDMAttributeAncestorOrSelfAxis : public ResultImpl {
public:
  FastXDMAttributeAncestorOrSelfAxis(const LocationInfo* location, const FastXDMAttributeNodeImpl::Ptr& attr,
                                     const NodeTest* nodeTest);
  ~FastXDMAttributeAncestorOrSelfAxis() override;
  RefCountPointer<const Item> next(DynamicContext* context) override;

private:
  FastXDMDocument::Ptr document_;
  FastXDMAttributeNodeImpl::Ptr attr_;
  const FastXDMDocument::Node* node_;
  const NodeTest* nodeTest_;
};

/// A namespace node, then its element and the element's ancestors.
class FastXDMNamespaceAncestorOrSelfAxis : public ResultImpl {
public:
  FastXDMNamespaceAncestorOrSelfAxis(const LocationInfo* location, const FastXDMNamespaceNodeImpl::Ptr& self,
                                     const NodeTest* nodeTest);
  ~FastXDMNamespaceAncestorOrSelfAxis() override;
  RefCountPointer<const Item> next(DynamicContext* context) override;

private:
  FastXDMNamespaceNodeImpl::Ptr self_;
  FastXDMDocument::Ptr document_;
  const FastXDMDocument::Node* node_;
  const NodeTest* nodeTest_;
};
