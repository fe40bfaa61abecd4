// The snapshot result: the whole value, read at construction.
#include "XPath2SnapshotResultImpl.hpp"

#include "VantorExpressionImpl.hpp"

#include <vantor/runtime/Result.hpp>
#include <vantor/simple-api/XQQuery.hpp>

// Evaluates the whole query in the constructor and stores its items in a sequence, so that
// `snapshotItem` can pick them by position in any order. No item is current until the first
// successful `snapshotItem`, which sets `item_` for the inherited getters.
XERCES_CPP_NAMESPACE_USE

XPath2SnapshotResultImpl::XPath2SnapshotResultImpl(const DOMNode* contextNode, const VantorExpressionImpl* expression,
                                                   bool sharedContext, MemoryManager* mm)
  : XPath2ResultImpl(contextNode, expression, sharedContext, mm), sequence_(mm) {
  evaluated([&] {
    Result result = expression->getQuery()->execute(context_);
    sequence_ = result->toSequence(context_);
  });
}

XPath2SnapshotResultImpl::~XPath2SnapshotResultImpl() = default;

DOMXPathResult::ResultType XPath2SnapshotResultImpl::getResultType() const {
  return SNAPSHOT_RESULT_TYPE;
}

bool XPath2SnapshotResultImpl::iterateNext() {
  raiseTypeMismatch(ITERATOR_RESULT_TYPE, SNAPSHOT_RESULT_TYPE);
}

bool XPath2SnapshotResultImpl::getInvalidIteratorState() const {
  return false;
}

bool XPath2SnapshotResultImpl::snapshotItem(XMLSize_t index) {
  // Positions count from zero: with three items, 0 to 2 are valid, and 3 clears the current item,
  // after which the value getters raise code 11.
  if (index >= sequence_.getLength()) {
    item_ = Item::Ptr();
    return false;
  }
  item_ = sequence_.item(index);
  return true;
}

XMLSize_t XPath2SnapshotResultImpl::getSnapshotLength() const {
  return sequence_.getLength();
}
