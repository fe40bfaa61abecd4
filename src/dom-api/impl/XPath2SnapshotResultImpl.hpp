// The DOM XPath result that holds the whole value.
#pragma once

#include "XPath2ResultImpl.hpp"

#include <vantor/runtime/Sequence.hpp>

/// `snapshotItem` moves the current item; an index past the end clears it.
class XPath2SnapshotResultImpl : public XPath2ResultImpl {
public:
  XPath2SnapshotResultImpl(const XERCES_CPP_NAMESPACE::DOMNode* contextNode, const VantorExpressionImpl* expression,
                           bool sharedContext, XERCES_CPP_NAMESPACE::MemoryManager* mm);
  ~XPath2SnapshotResultImpl() override;

  ResultType getResultType() const override;
  bool iterateNext() override;
  bool getInvalidIteratorState() const override;
  bool snapshotItem(XMLSize_t index) override;
  XMLSize_t getSnapshotLength() const override;

private:
  Sequence sequence_;
};
