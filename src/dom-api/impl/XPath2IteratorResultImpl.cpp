// The iterator result: the value read lazily while its document stays unchanged.
#include "XPath2IteratorResultImpl.hpp"

#include "VantorExpressionImpl.hpp"

#include <vantor/exceptions/VantorException.hpp>
#include <vantor/simple-api/XQQuery.hpp>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/impl/DOMDocumentImpl.hpp>

// Evaluates the query lazily: the constructor starts it, and each `iterateNext` pulls one item
// into `item_` for the inherited getters. The change count of the context node's document is taken
// at construction and compared before each step, so a tree edited in between stops the iteration
// with an error.
XERCES_CPP_NAMESPACE_USE

namespace {

// A document node has no owner document, so it stands for itself. The cast gives null for a
// document of another implementation, whose changes then go unnoticed.
const DOMDocumentImpl* documentOf(const DOMNode* node) {
  if (node == nullptr) return nullptr;
  const DOMDocument* document = node->getNodeType() == DOMNode::DOCUMENT_NODE ? static_cast<const DOMDocument*>(node)
                                                                              : node->getOwnerDocument();
  return dynamic_cast<const DOMDocumentImpl*>(document);
}

}  // namespace

XPath2IteratorResultImpl::XPath2IteratorResultImpl(const DOMNode* contextNode, const VantorExpressionImpl* expression,
                                                   bool sharedContext, MemoryManager* mm)
  : XPath2ResultImpl(contextNode, expression, sharedContext, mm), document_(documentOf(contextNode)) {
  // Read before the query is executed, so that a change made from here on invalidates the
  // iterator.
  if (document_ != nullptr) changes_ = document_->changes();
  result_ = evaluated([&] { return expression->getQuery()->execute(context_); });
}

XPath2IteratorResultImpl::~XPath2IteratorResultImpl() = default;

DOMXPathResult::ResultType XPath2IteratorResultImpl::getResultType() const {
  return ITERATOR_RESULT_TYPE;
}

bool XPath2IteratorResultImpl::iterateNext() {
  if (getInvalidIteratorState())
    throw VantorException(DOMException::INVALID_STATE_ERR, u"Document has changed");
  // The new item replaces the current one even when it is null, so after the end the value getters
  // raise code 11.
  item_ = evaluated([&] { return result_->next(context_); });
  if (item_.isNull()) {
    result_ = Result();
    return false;
  }
  return true;
}

bool XPath2IteratorResultImpl::getInvalidIteratorState() const {
  return document_ != nullptr && document_->changes() != changes_;
}

bool XPath2IteratorResultImpl::snapshotItem(XMLSize_t) {
  raiseTypeMismatch(SNAPSHOT_RESULT_TYPE, ITERATOR_RESULT_TYPE);
}

XMLSize_t XPath2IteratorResultImpl::getSnapshotLength() const {
  raiseTypeMismatch(SNAPSHOT_RESULT_TYPE, ITERATOR_RESULT_TYPE);
}
