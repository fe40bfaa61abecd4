// Writes what schema validation of a changed DOM tree yields back into that
// tree: annotations, normalised attribute values and defaulted attributes.
#pragma once

#include <vantor/events/EventHandler.hpp>

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMNode;
XERCES_CPP_NAMESPACE_END

/// Walks the tree in step with the validated events of that same tree;
/// only documents, elements and attributes are matched. Events that do not
/// fit the tree raise an internal error.
class RevalidationEventHandler : public EventHandler {
public:
  /// `root` (a document or parentless element) is not owned.
  explicit RevalidationEventHandler(XERCES_CPP_NAMESPACE::DOMNode* root);
  ~RevalidationEventHandler() override;

  void startDocumentEvent(const XMLCh* documentURI, const XMLCh* encoding) override;
  void endDocumentEvent() override;
  void startElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname) override;
  void endElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* typeURI,
                       const XMLCh* typeName) override;
  void piEvent(const XMLCh* target, const XMLCh* value) override;
  void textEvent(const XMLCh* value) override;
  void textEvent(const XMLCh* chars, unsigned int length) override;
  void commentEvent(const XMLCh* value) override;
  void attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* value,
                      const XMLCh* typeURI, const XMLCh* typeName) override;
  void namespaceEvent(const XMLCh* prefix, const XMLCh* uri) override;
  void atomicItemEvent(AnyAtomicTypeEnums::AtomicObjectType type, const XMLCh* value, const XMLCh* typeURI,
                       const XMLCh* typeName) override;
  void endEvent() override;

private:
  /// Raises the internal error unless `node` is of `type`.
  static void expect(const XERCES_CPP_NAMESPACE::DOMNode* node, short type, const XMLCh* event);

  /// The document or element being walked; none at first.
  XERCES_CPP_NAMESPACE::DOMNode* node_ = nullptr;
  /// The node expected to start next: the root, then the next element.
  XERCES_CPP_NAMESPACE::DOMNode* child_;
};
