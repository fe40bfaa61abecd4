// The base of the seven node constructors: they stream events, and their
// value is what the context's sequence builder makes of those events.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class XMLBuffer;
XERCES_CPP_NAMESPACE_END

class QueryPathNode;

/// All seven constructors share the kind `DOM_CONSTRUCTOR` and are told
/// apart by `getNodeType`, which answers one of the `Node` kind strings
/// (compare by address). A constructor keeps no state of its own at run
/// time: every evaluation builds new nodes.
class XQDOMConstructor : public ASTNodeImpl {
public:
  explicit XQDOMConstructor(XPath2MemoryManager* mm);
  ~XQDOMConstructor() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == DOM_CONSTRUCTOR; }

  /// The constructor's events built into new items by the context's
  /// sequence builder (through the projection tree when one is attached):
  /// one node, or none for a text constructor over the empty sequence.
  Result createResult(DynamicContext* context, int flags) const override;

  /// `Node::document_string`, `Node::element_string`, ...
  virtual const XMLCh* getNodeType() const = 0;
  /// The name, target or prefix expression; null for the kinds without one.
  virtual ASTNode* getName() const;
  /// The attribute list of an element constructor; null otherwise.
  virtual VectorOfASTNodes* getAttributes() const;
  /// The content or value parts; null for the kinds without them.
  virtual VectorOfASTNodes* getChildren() const;
  /// The single value or content expression; null for the kinds without one.
  virtual ASTNode* getValue() const;
  /// No-ops for the kinds without the part.
  virtual void setName(ASTNode* name);
  virtual void setValue(ASTNode* value);

  /// The projection tree of the nodes built; null until the projection pass sets it.
  const QueryPathNode* getQueryPathTree() const { return queryPathTree_; }
  void setQueryPathTree(const QueryPathNode* tree) { queryPathTree_ = tree; }

  /// Appends the string value of `expression`'s result to `buffer`, its
  /// items joined by single spaces; returns whether it gave any item.
  static bool getStringValue(const ASTNode* expression, XERCES_CPP_NAMESPACE::XMLBuffer& buffer,
                             DynamicContext* context);
  /// The same for each expression in turn, with nothing between them;
  /// returns whether any gave an item.
  static bool getStringValue(const VectorOfASTNodes& expressions, XERCES_CPP_NAMESPACE::XMLBuffer& buffer,
                             DynamicContext* context);

protected:
  /// A new list in `mm` holding `list`'s entries; null for null. The node
  /// that keeps it frees it with `releaseList`.
  static VectorOfASTNodes* copyList(const VectorOfASTNodes* list, XPath2MemoryManager* mm);
  static void releaseList(VectorOfASTNodes* list, XPath2MemoryManager* mm);
  /// `list` replaced by a copy of `replacement` (null for none), the old one released.
  void replaceList(VectorOfASTNodes*& list, const VectorOfASTNodes* replacement);
  /// `expression` wrapped in an atomization at this node's location, resolved.
  ASTNode* resolveAtomized(ASTNode* expression, StaticContext* context);
  /// Every entry of `parts` (may be null) replaced by `resolveAtomized`.
  void resolveAtomizedParts(VectorOfASTNodes* parts, StaticContext* context);
  /// The end of every constructor's typing: exactly `type`, creative, and
  /// the order properties of a single new node.
  void setConstructedType(const StaticType& type);
  /// Adds `part`'s analysis, raising `StaticErrorException` with `reason`
  /// from `operation` when it is updating.
  void addPart(const ASTNode* part, const XMLCh* operation, const XMLCh* reason);
  /// `addPart` for every entry of `parts` (may be null).
  void addParts(const VectorOfASTNodes* parts, const XMLCh* operation, const XMLCh* reason);
  /// Whether a constructed name misuses the reserved namespaces: the prefix
  /// xmlns, the XMLNS namespace, the prefix xml bound elsewhere, or the XML
  /// namespace under another prefix (for an element also under none, which
  /// would make it the default namespace).
  static bool misusesReservedNamespace(const XMLCh* prefix, const XMLCh* uri, bool element);

private:
  const QueryPathNode* queryPathTree_ = nullptr;
};
