// The LS serializer of the DOM interface, which also writes XPath namespace nodes.
#pragma once

#include <xercesc/dom/impl/DOMLSSerializerImpl.hpp>

/// A namespace node is written as `[prefix="uri"]`, the URI escaped as an
/// attribute value; every other node as Xerces-C writes it.
class XPath2NodeSerializer : public XERCES_CPP_NAMESPACE::DOMLSSerializerImpl {
public:
  explicit XPath2NodeSerializer(XERCES_CPP_NAMESPACE::MemoryManager* mm);
  ~XPath2NodeSerializer() override;

protected:
  bool customNodeSerialize(const XERCES_CPP_NAMESPACE::DOMNode* const node, int level) override;
};
