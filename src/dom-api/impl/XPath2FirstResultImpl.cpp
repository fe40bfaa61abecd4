// The first-item result: one item read, the rest left unevaluated.
#include "XPath2FirstResultImpl.hpp"

#include "VantorExpressionImpl.hpp"

#include <vantor/runtime/Result.hpp>
#include <vantor/simple-api/XQQuery.hpp>

// Runs the compiled query once in the constructor and keeps just its first item, which the
// inherited value getters then read; calls that belong to iterators or snapshots are refused with
// code 52.
XERCES_CPP_NAMESPACE_USE

XPath2FirstResultImpl::XPath2FirstResultImpl(const DOMNode* contextNode, const VantorExpressionImpl* expression,
                                             bool sharedContext, MemoryManager* mm)
  : XPath2ResultImpl(contextNode, expression, sharedContext, mm) {
  // The lazy result is local to the lambda, so it is dropped as soon as one item is read. An empty
  // value leaves `item_` null.
  item_ = evaluated([&] {
    Result result = expression->getQuery()->execute(context_);
    return result->next(context_);
  });
}

XPath2FirstResultImpl::~XPath2FirstResultImpl() = default;

DOMXPathResult::ResultType XPath2FirstResultImpl::getResultType() const {
  return FIRST_RESULT_TYPE;
}

bool XPath2FirstResultImpl::iterateNext() {
  raiseTypeMismatch(ITERATOR_RESULT_TYPE, FIRST_RESULT_TYPE);
}

bool XPath2FirstResultImpl::getInvalidIteratorState() const {
  return false;
}

bool XPath2FirstResultImpl::snapshotItem(XMLSize_t) {
  raiseTypeMismatch(SNAPSHOT_RESULT_TYPE, FIRST_RESULT_TYPE);
}

XMLSize_t XPath2FirstResultImpl::getSnapshotLength() const {
  raiseTypeMismatch(SNAPSHOT_RESULT_TYPE, FIRST_RESULT_TYPE);
}
