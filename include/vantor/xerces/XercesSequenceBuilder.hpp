// The DOM store's sequence builder: event streams become DOM trees,
// parentless nodes and atomic values.
#pragma once

#include <vantor/events/SequenceBuilder.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/xerces/XercesDocumentHolder.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMAttr;
class DOMElement;
class DOMNode;
XERCES_CPP_NAMESPACE_END

class DynamicContext;
class XPathDocumentImpl;

/// Gives every top-level node of the stream a document of its own, held by
/// a new holder on the ordinary heap, so the nodes outlive the context; the
/// node is wrapped as soon as it is complete. Adjacent text events inside an
/// element make one text node; adjacent top-level texts stay separate.
/// Top-level atomic values are made by the context's item factory. Deleting
/// the builder mid-stream drops the half-built document.
class XercesSequenceBuilder : public SequenceBuilder {
public:
  /// `context` supplies the memory manager and the item factory and must
  /// outlive the builder.
  explicit XercesSequenceBuilder(const DynamicContext* context);
  ~XercesSequenceBuilder() override;
  XercesSequenceBuilder(const XercesSequenceBuilder&) = delete;
  XercesSequenceBuilder& operator=(const XercesSequenceBuilder&) = delete;

  void startDocumentEvent(const XMLCh* documentURI, const XMLCh* encoding) override;
  void endDocumentEvent() override;
  void startElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname) override;
  /// A null `typeName` makes the element xs:untyped.
  void endElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* typeURI,
                       const XMLCh* typeName) override;
  void piEvent(const XMLCh* target, const XMLCh* value) override;
  /// Inside an element an empty text makes no node; at top level it does.
  void textEvent(const XMLCh* value) override;
  void textEvent(const XMLCh* chars, unsigned int length) override;
  void commentEvent(const XMLCh* value) override;
  /// Replaces an attribute of the same expanded name; a null `typeName`
  /// makes it xs:untypedAtomic.
  void attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* value,
                      const XMLCh* typeURI, const XMLCh* typeName) override;
  /// Inside an element a declaration attribute (an undeclaration for a null
  /// URI); at top level a parentless namespace node.
  void namespaceEvent(const XMLCh* prefix, const XMLCh* uri) override;
  void atomicItemEvent(AnyAtomicTypeEnums::AtomicObjectType type, const XMLCh* value, const XMLCh* typeURI,
                       const XMLCh* typeName) override;
  /// Nothing to do: each top-level node is wrapped as it completes.
  void endEvent() override;
  Sequence getSequence() const override;

  /// Annotates `element` with (`typeURI`, `typeName`) as valid PSVI type
  /// information, nilled when it carries xsi:nil="true"; xs:untyped takes
  /// any annotation away. The names are pooled in the element's document.
  static void setElementTypeInfo(XERCES_CPP_NAMESPACE::DOMElement* element, const XMLCh* typeURI,
                                 const XMLCh* typeName);
  /// The same for an attribute and xs:untypedAtomic. A type in the XML
  /// infoset's namespace is a DTD's: it marks IDs and references and leaves
  /// the attribute untyped.
  static void setAttributeTypeInfo(XERCES_CPP_NAMESPACE::DOMAttr* attribute, const XMLCh* typeURI,
                                   const XMLCh* typeName);

private:
  void ensureDocument();
  /// Appends `node` to the open parent, if any, and makes it current; else
  /// completes it as a top-level item.
  void place(XERCES_CPP_NAMESPACE::DOMNode* node);
  /// Wraps the current node, which has no parent left, and ends its document.
  void completeTopLevel();
  XERCES_CPP_NAMESPACE::DOMElement* openElement(const XMLCh* what) const;
  const XMLCh* qualifiedName(const XMLCh* prefix, const XMLCh* localname);

  const DynamicContext* context_;
  /// Owned by `holder_` while it is built.
  XPathDocumentImpl* document_ = nullptr;
  XercesDocumentHolder::Ptr holder_;
  XERCES_CPP_NAMESPACE::DOMNode* parent_ = nullptr;
  XERCES_CPP_NAMESPACE::DOMNode* current_ = nullptr;
  Sequence seq_;
  XERCES_CPP_NAMESPACE::XMLBuffer buffer_;
};
