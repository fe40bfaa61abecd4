// The DOM XPath expression: one compiled query, evaluated into result objects.
#include "VantorExpressionImpl.hpp"

#include "BlockGuard.hpp"
#include "XPath2FirstResultImpl.hpp"
#include "XPath2IteratorResultImpl.hpp"
#include "XPath2SnapshotResultImpl.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/schema/DocumentCacheImpl.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>

#include <xercesc/dom/DOMXPathNSResolver.hpp>
#include <xercesc/framework/MemoryManager.hpp>

// Compiles one XPath query in the constructor and evaluates it into a result class chosen by the
// requested type. Results and expression share a lifetime count: live results keep the expression
// in being, and it is destroyed only when it has been released and none remain. The expression and
// its results are placed in blocks of the same memory manager.
XERCES_CPP_NAMESPACE_USE

namespace {

// Builds a result of class R in a block of the memory manager; if its constructor throws, the
// guard returns the block.
template <class R>
DOMXPathResult* place(MemoryManager* mm, const DOMNode* contextNode, const VantorExpressionImpl* expression,
                      bool sharedContext) {
  BlockGuard block(mm, sizeof(R));
  return block.keep(new (block.get()) R(contextNode, expression, sharedContext, mm));
}

}  // namespace

VantorExpressionImpl::VantorExpressionImpl(const XMLCh* expression, MemoryManager* mm,
                                           const DOMXPathNSResolver* resolver, XMLGrammarPool* pool)
  : memoryManager_(mm), grammarPool_(pool) {
  XPath2ResultImpl::converted([&] {
    AutoDelete<DynamicContext> context(Vantor::createContext(Vantor::LANG_XPATH, this, mm));
    if (resolver != nullptr) {
      context->setNSResolver(resolver);
      // A default namespace from the resolver is pooled in the context's memory manager before it
      // is set; a null answer leaves the context's default alone.
      const XMLCh* defaultNamespace = resolver->lookupNamespaceURI(u"");
      if (defaultNamespace != nullptr)
        context->setDefaultElementAndTypeNS(context->getMemoryManager()->getPooledString(defaultNamespace));
    }
    // The query adopts the context, and deletes it when compiling fails.
    query_ = Vantor::parse(expression, context.release(), nullptr, 0, mm);
    // Borrowed from the query, which owns the context, so this pointer is valid only as long as
    // query_.
    context_ = query_->getStaticContext();
  });
}

VantorExpressionImpl::~VantorExpressionImpl() {
  delete query_;
}

void VantorExpressionImpl::destroy() {
  // The manager is copied to a local first, because the member can't be read once the destructor
  // has run.
  MemoryManager* mm = memoryManager_;
  this->~VantorExpressionImpl();
  mm->deallocate(this);
}

void VantorExpressionImpl::release() {
  // With results still alive this only leaves a mark, and the last of them destroys the object.
  released_ = true;
  if (liveResults_ == 0) destroy();
}

void VantorExpressionImpl::adoptResult() const {
  ++liveResults_;
}

void VantorExpressionImpl::releaseResult() const {
  // With two live results and release() already called, the first call lowers the count to 1 and
  // the second to 0, which destroys the object. Without the mark a count of 0 changes nothing, so
  // the expression can be evaluated again.
  if (--liveResults_ == 0 && released_) const_cast<VantorExpressionImpl*>(this)->destroy();
}

DOMXPathResult* VantorExpressionImpl::makeResult(const DOMNode* contextNode, DOMXPathResult::ResultType type,
                                                 bool sharedContext) const {
  // Every type other than the first-result and iterator ones listed goes to the snapshot class; a
  // number outside the enumeration gives null.
  switch (type) {
    case DOMXPathResult::FIRST_RESULT_TYPE:
      return place<XPath2FirstResultImpl>(memoryManager_, contextNode, this, sharedContext);
    case DOMXPathResult::UNORDERED_NODE_ITERATOR_TYPE:
    case DOMXPathResult::ORDERED_NODE_ITERATOR_TYPE:
    case DOMXPathResult::ITERATOR_RESULT_TYPE:
      return place<XPath2IteratorResultImpl>(memoryManager_, contextNode, this, sharedContext);
    case DOMXPathResult::ANY_TYPE:
    case DOMXPathResult::NUMBER_TYPE:
    case DOMXPathResult::STRING_TYPE:
    case DOMXPathResult::BOOLEAN_TYPE:
    case DOMXPathResult::UNORDERED_NODE_SNAPSHOT_TYPE:
    case DOMXPathResult::ORDERED_NODE_SNAPSHOT_TYPE:
    case DOMXPathResult::ANY_UNORDERED_NODE_TYPE:
    case DOMXPathResult::FIRST_ORDERED_NODE_TYPE:
    case DOMXPathResult::SNAPSHOT_RESULT_TYPE:
      return place<XPath2SnapshotResultImpl>(memoryManager_, contextNode, this, sharedContext);
  }
  // Xerces-C's enumeration is open: an application may pass any number.
  return nullptr;
}

DOMXPathResult* VantorExpressionImpl::evaluate(const DOMNode* contextNode, DOMXPathResult::ResultType type,
                                               DOMXPathResult*) const {
  // Each call makes a new result with an unshared context; the result object passed in is not
  // reused.
  return makeResult(contextNode, type, /*sharedContext=*/false);
}

DOMXPathResult* VantorExpressionImpl::evaluateOnce(const DOMNode* contextNode, DOMXPathResult::ResultType type,
                                                   DOMXPathResult*) {
  // The mark is set only after the result exists. If makeResult throws or returns null, the
  // expression is still the caller's to release.
  DOMXPathResult* result = makeResult(contextNode, type, /*sharedContext=*/true);
  // From here the result holds the expression, which goes with it.
  if (result != nullptr) released_ = true;
  return result;
}

DocumentCache* VantorExpressionImpl::createDocumentCache(MemoryManager* mm) {
  // The cache comes from the manager passed in, not the expression's own, and receives the grammar
  // pool given at construction.
  return new (mm) DocumentCacheImpl(mm, grammarPool_);
}
