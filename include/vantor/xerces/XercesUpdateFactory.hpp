// The DOM store's update factory: pending updates change Xerces-C DOM trees,
// changed trees are revalidated and changed documents are written back.
#pragma once

#include <vantor/context/UpdateFactory.hpp>
#include <vantor/items/Node.hpp>

#include <xercesc/util/XercesDefs.hpp>

#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMElement;
class DOMNode;
XERCES_CPP_NAMESPACE_END

class LocationInfo;

/// Every operation but deletion changes the DOM at once; deletions wait for
/// `completeUpdate`, which then merges the text nodes the update left side
/// by side, revalidates the trees whose annotations were removed (unless the
/// mode is skip) and stores the changed documents and fn:put targets through
/// the context's resolvers. Every entry is checked, and every file staged,
/// before the first one is renamed over its target. Nothing in memory is
/// rolled back when an error stops the application. DOM errors become
/// `ASTException`s at the primitive.
class XercesUpdateFactory : public UpdateFactory {
public:
  /// One document or node to store.
  struct PutItem {
    /// Null for a tree without a document URI.
    const XMLCh* uri;
    Node::Ptr node;
    const LocationInfo* location;
    const DynamicContext* context;

    /// One entry per URI, an empty URI counting as none; entries without a
    /// URI are told apart by node identity.
    bool operator<(const PutItem& other) const;
  };

  XercesUpdateFactory();
  ~XercesUpdateFactory() override;

  void applyPut(const PendingUpdate& update, DynamicContext* context) override;
  void applyInsertInto(const PendingUpdate& update, DynamicContext* context) override;
  void applyInsertAttributes(const PendingUpdate& update, DynamicContext* context) override;
  void applyReplaceValue(const PendingUpdate& update, DynamicContext* context) override;
  void applyRename(const PendingUpdate& update, DynamicContext* context) override;
  void applyDelete(const PendingUpdate& update, DynamicContext* context) override;
  void applyInsertBefore(const PendingUpdate& update, DynamicContext* context) override;
  void applyInsertAfter(const PendingUpdate& update, DynamicContext* context) override;
  void applyInsertAsFirst(const PendingUpdate& update, DynamicContext* context) override;
  void applyInsertAsLast(const PendingUpdate& update, DynamicContext* context) override;
  void applyReplaceNode(const PendingUpdate& update, DynamicContext* context) override;
  void applyReplaceAttribute(const PendingUpdate& update, DynamicContext* context) override;
  void applyReplaceElementContent(const PendingUpdate& update, DynamicContext* context) override;
  /// Raises the write failure when no resolver takes an entry, naming the
  /// URIs already stored by an application resolver, if any.
  void completeUpdate(DynamicContext* context) override;

  /// Records the tree holding `node` for storing; a different node already
  /// recorded under its document URI is a writing conflict.
  void addToPutSet(const Node::Ptr& node, const LocationInfo* location, DynamicContext* context);
  /// Takes the annotations of `node` and its ancestors away and records the
  /// tree for revalidation; a change inside an untyped element records it
  /// only for strict revalidation.
  void removeType(XERCES_CPP_NAMESPACE::DOMNode* node);
  /// Copies the annotations of `source`'s tree onto its copy `copy`, pooled
  /// in the copy's document.
  static void setTypes(XERCES_CPP_NAMESPACE::DOMNode* copy, const XERCES_CPP_NAMESPACE::DOMNode* source);
  void completeDeletions(DynamicContext* context);
  void completeRevalidation(DynamicContext* context);

private:
  /// The copies of `update`'s value for `document`, annotated like their
  /// sources unless `receiver` is untyped (or null).
  std::vector<XERCES_CPP_NAMESPACE::DOMNode*> contentCopies(const PendingUpdate& update,
                                                           XERCES_CPP_NAMESPACE::DOMDocument* document,
                                                           const XERCES_CPP_NAMESPACE::DOMNode* receiver) const;
  /// Inserts the copies of `update`'s value into `parent` before `before`
  /// (at the end for null), removing the types when an element or text went
  /// in; the copies take on the parent's bindings only with copy-namespaces
  /// preserve, inherit.
  void insertContent(const PendingUpdate& update, XERCES_CPP_NAMESPACE::DOMNode* parent,
                     XERCES_CPP_NAMESPACE::DOMNode* before, bool alwaysRemoveType, const DynamicContext* context);
  void insertAttributes(const PendingUpdate& update, XERCES_CPP_NAMESPACE::DOMNode* element,
                        const DynamicContext* context);
  /// The owner element of `attribute`, or the one it was displaced from by
  /// an attribute of the same name.
  XERCES_CPP_NAMESPACE::DOMElement* ownerOf(XERCES_CPP_NAMESPACE::DOMNode* attribute) const;
  void mergeTexts(const DynamicContext* context);
  void writeDocuments(DynamicContext* context);
  /// Raises `reason` at `location`, with the account of what is written when
  /// an application resolver already stored some of `order` before `failed`.
  [[noreturn]] static void raiseUnwritten(const XMLCh* reason, const std::vector<const XMLCh*>& stored,
                                          const std::vector<const PutItem*>& order, std::size_t failed,
                                          const LocationInfo* location);

  std::unordered_set<XERCES_CPP_NAMESPACE::DOMNode*> deletionSet_;
  std::unordered_set<XERCES_CPP_NAMESPACE::DOMNode*> revalidationSet_;
  std::set<PutItem> putSet_;
  /// Parents whose children changed, whose text nodes may need merging.
  std::unordered_set<XERCES_CPP_NAMESPACE::DOMNode*> changedParents_;
  /// Attributes a same-named insertion or rename pushed off their element.
  std::unordered_map<XERCES_CPP_NAMESPACE::DOMNode*, XERCES_CPP_NAMESPACE::DOMElement*> formerOwners_;
};

/// `document`'s `importNode(node, deep)`, keeping the prefix of an element or
/// attribute in a namespace.
XERCES_CPP_NAMESPACE::DOMNode* importNodeFix(XERCES_CPP_NAMESPACE::DOMDocument* document,
                                             XERCES_CPP_NAMESPACE::DOMNode* node, bool deep);
