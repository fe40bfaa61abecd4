// The DOM XPath result that reads the value lazily, item by item.
#pragma once

#include "XPath2ResultImpl.hpp"

#include <vantor/runtime/Result.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocumentImpl;
XERCES_CPP_NAMESPACE_END

/// Watches the context node's document: once its change count moves, the
/// iterator is invalid and `iterateNext` raises code 11. Without a context
/// node it is never invalid.
class XPath2IteratorResultImpl : public XPath2ResultImpl {
public:
  XPath2IteratorResultImpl(const XERCES_CPP_NAMESPACE::DOMNode* contextNode, const VantorExpressionImpl* expression,
                           bool sharedContext, XERCES_CPP_NAMESPACE::MemoryManager* mm);
  ~XPath2IteratorResultImpl() override;

  ResultType getResultType() const override;
  bool iterateNext() override;
  bool getInvalidIteratorState() const override;
  bool snapshotItem(XMLSize_t index) override;
  XMLSize_t getSnapshotLength() const override;

private:
  Result result_;
  const XERCES_CPP_NAMESPACE::DOMDocumentImpl* document_ = nullptr;
  int changes_ = 0;
};
