// The DOM XPath result that holds the first item of the value.
#pragma once

#include "XPath2ResultImpl.hpp"

/// The item is read at construction; the rest of the value is never evaluated.
class XPath2FirstResultImpl : public XPath2ResultImpl {
public:
  XPath2FirstResultImpl(const XERCES_CPP_NAMESPACE::DOMNode* contextNode, const VantorExpressionImpl* expression,
                        bool sharedContext, XERCES_CPP_NAMESPACE::MemoryManager* mm);
  ~XPath2FirstResultImpl() override;

  ResultType getResultType() const override;
  bool iterateNext() override;
  bool getInvalidIteratorState() const override;
  bool snapshotItem(XMLSize_t index) override;
  XMLSize_t getSnapshotLength() const override;
};
