// The XPath 2.0 evaluator documents of the DOM interface.
#include <vantor/dom-api/impl/VantorDocumentImpl.hpp>

#include "BlockGuard.hpp"
#include "VantorExpressionImpl.hpp"

#include <vantor/context/VantorNSResolver.hpp>

#include <xercesc/dom/DOMUserDataHandler.hpp>
#include <xercesc/framework/XMLGrammarPool.hpp>

#include <memory>

// Provides documents that compile and evaluate XPath expressions on themselves, using the
// document's memory manager and its grammar pool. One-off evaluation goes through createExpression
// too, then passes the expression's lifetime to the result.
XERCES_CPP_NAMESPACE_USE

namespace {

// Expressions live in memory manager blocks, so a smart pointer must end them with release() and
// not with delete.
struct ReleaseExpression {
  void operator()(VantorExpression* expression) const { expression->release(); }
};

}  // namespace

VantorDocumentImpl::VantorDocumentImpl(DOMImplementation* implementation, MemoryManager* mm)
  : DOMDocumentImpl(implementation, mm), memoryManager_(mm), resolvers_(mm) {}

VantorDocumentImpl::VantorDocumentImpl(const XMLCh* namespaceURI, const XMLCh* qualifiedName,
                                       DOMDocumentType* doctype, DOMImplementation* implementation, MemoryManager* mm)
  : DOMDocumentImpl(namespaceURI, qualifiedName, doctype, implementation, mm), memoryManager_(mm), resolvers_(mm) {}

VantorDocumentImpl::~VantorDocumentImpl() {
  // A pool that was set without adoption belongs to the caller and stays alive.
  if (ownsGrammarPool_) delete grammarPool_;
}

DOMNode* VantorDocumentImpl::cloneNode(bool deep) const {
  // The clone starts as an empty document from the same memory manager; the grammar pool is not
  // passed on to it.
  VantorDocumentImpl* clone = new (memoryManager_) VantorDocumentImpl(getImplementation(), memoryManager_);
  const XMLCh* encoding = getXmlEncoding();
  if (encoding != nullptr && *encoding != 0) clone->setXmlEncoding(encoding);
  const XMLCh* version = getXmlVersion();
  if (version != nullptr && *version != 0) clone->setXmlVersion(version);
  clone->setXmlStandalone(getXmlStandalone());
  if (deep) {
    // Nodes belong to their document, so each child is imported as a deep copy before it is
    // appended; appending the original would be refused.
    for (DOMNode* child = getFirstChild(); child != nullptr; child = child->getNextSibling())
      clone->appendChild(clone->importNode(child, true, true));
  }
  // Handlers run last, so they see the clone with its children in place.
  fNode.callUserDataHandlers(DOMUserDataHandler::NODE_CLONED, this, clone);
  return clone;
}

DOMXPathExpression* VantorDocumentImpl::createExpression(const XMLCh* expression, const DOMXPathNSResolver* resolver) {
  // If the constructor throws, for instance on a query that does not compile, the guard returns
  // the block to the memory manager.
  BlockGuard block(memoryManager_, sizeof(VantorExpressionImpl));
  return block.keep(new (block.get()) VantorExpressionImpl(expression, memoryManager_, resolver, grammarPool_));
}

DOMXPathNSResolver* VantorDocumentImpl::createNSResolver(const DOMNode* nodeResolver) {
  return resolvers_.createNSResolver(const_cast<DOMNode*>(nodeResolver));
}

DOMXPathResult* VantorDocumentImpl::evaluate(const XMLCh* expression, const DOMNode* contextNode,
                                             const DOMXPathNSResolver* resolver, DOMXPathResult::ResultType type,
                                             DOMXPathResult* result) {
  // Covers the two failure paths: when evaluateOnce throws or returns null, the expression is
  // released here.
  std::unique_ptr<VantorExpression, ReleaseExpression> compiled(
      static_cast<VantorExpressionImpl*>(createExpression(expression, resolver)));
  DOMXPathResult* evaluated = compiled->evaluateOnce(contextNode, type, result);
  // A result holds its expression and releases it with itself.
  if (evaluated != nullptr) compiled.release();
  return evaluated;
}

void VantorDocumentImpl::setGrammarPool(XMLGrammarPool* pool, bool adopt) {
  grammarPool_ = pool;
  // Decides whether the destructor deletes the pool.
  ownsGrammarPool_ = adopt;
}

XMLGrammarPool* VantorDocumentImpl::getGrammarPool() const {
  return grammarPool_;
}
