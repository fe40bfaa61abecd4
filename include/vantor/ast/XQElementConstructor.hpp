// The element constructor: direct, computed and the XSLT reader's.
#pragma once

#include <vantor/ast/XQDOMConstructor.hpp>

XERCES_CPP_NAMESPACE_BEGIN
template <class TVal, class THasher>
class RefHashTableOf;
class StringHasher;
XERCES_CPP_NAMESPACE_END

class ATQNameOrDerived;
class VantorNSResolverImpl;

/// Streams one element: its start, the namespace declarations of its start
/// tag, its attributes, its content and its end, the last three through an
/// `ElemConstructFilter`. The attribute and content lists live in the node.
class XQElementConstructor : public XQDOMConstructor {
public:
  /// Prefix to URI, both pooled; the default namespace under the
  /// zero-length prefix, an undeclaration as the empty URI. Lives in the
  /// arena and owns none of its strings.
  typedef XERCES_CPP_NAMESPACE::RefHashTableOf<XMLCh, XERCES_CPP_NAMESPACE::StringHasher> NamespaceTable;

  /// `attributes` and `children` are copied; null means no list. A direct
  /// constructor's list holds its namespace declaration attributes first.
  XQElementConstructor(ASTNode* name, const VectorOfASTNodes* attributes, const VectorOfASTNodes* children,
                       XPath2MemoryManager* mm);
  /// For copies of a resolved constructor: `namespaces` (may be null) is the
  /// table its static resolution built; it is not owned.
  XQElementConstructor(ASTNode* name, const VectorOfASTNodes* attributes, const VectorOfASTNodes* children,
                       NamespaceTable* namespaces, XPath2MemoryManager* mm);
  ~XQElementConstructor() override;

  /// Moves the namespace declaration attributes into the namespace table
  /// and into a new scope, under which the name, the attributes and the
  /// content are resolved; returns an `XQNamespaceBinding` over that scope
  /// and this node when anything was declared, else this node. Raises
  /// XQST0022 (a declaration value that is not a literal), XQST0070,
  /// XQST0071 (a prefix declared twice) and XQST0040 (two attributes with
  /// the same expanded name).
  ASTNode* staticResolution(StaticContext* context) override;
  /// XUST0001 for an updating name or content expression.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// Generates everything at once and returns null. With inherit-namespaces
  /// off the content's elements do not inherit the new element's bindings.
  /// `preserveNS` false (the element is content copied under no-preserve)
  /// keeps only the declarations its own names use. The bindings of
  /// enclosing start tags are given too, unless the element streams
  /// straight into its enclosing constructor, which has them already, and
  /// inherit-namespaces is on.
  EventGenerator::Ptr generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                     bool preserveType) const override;

  const XMLCh* getNodeType() const override;
  ASTNode* getName() const override { return name_; }
  VectorOfASTNodes* getAttributes() const override { return attributes_; }
  VectorOfASTNodes* getChildren() const override { return children_; }
  void setName(ASTNode* name) override { name_ = name; }
  /// Null when the start tag declared no namespace (or before resolution).
  const NamespaceTable* getNamespaces() const { return namespaces_; }
  /// Marks a direct constructor written straight in another one's content,
  /// outside any enclosed expression: it is part of that element's making,
  /// so the copy-namespaces mode reaches it only through its parent's copy.
  void setDirectChild() { directChild_ = true; }
  bool isDirectChild() const { return directChild_; }
  /// The declarations of enclosing start tags that this one does not
  /// override, nearest first; null when there are none (or before resolution).
  const NamespaceTable* getEnclosingNamespaces() const { return enclosing_; }
  /// Takes over what resolution settled for `source`, with `enclosing` as
  /// the copy of its enclosing declarations (for the tree copier).
  void copyResolvedState(const XQElementConstructor& source, NamespaceTable* enclosing) {
    enclosing_ = enclosing;
    streamsIntoParent_ = source.streamsIntoParent_;
    directChild_ = source.directChild_;
  }

private:
  void takeNamespaceDeclarations(StaticContext* context, VantorNSResolverImpl* scope);
  void collectEnclosingNamespaces(const StaticContext* context);
  void checkDistinctAttributes() const;
  bool usesPrefix(const XMLCh* prefix, const ATQNameOrDerived* name) const;
  void generateNamespaces(EventHandler* events, const ATQNameOrDerived* name, DynamicContext* context,
                          bool preserveNS) const;

  ASTNode* name_;
  VectorOfASTNodes* attributes_;
  VectorOfASTNodes* children_;
  NamespaceTable* namespaces_;
  NamespaceTable* enclosing_ = nullptr;
  // Set by the enclosing constructor when this one is its direct content.
  bool streamsIntoParent_ = false;
  bool directChild_ = false;
};
