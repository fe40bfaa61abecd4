// A DOM XPath expression compiled once as XPath 2.0 over the DOM node store.
#pragma once

#include <vantor/dom-api/VantorExpression.hpp>
#include <vantor/xerces/XercesConfiguration.hpp>

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMXPathNSResolver;
class MemoryManager;
class XMLGrammarPool;
XERCES_CPP_NAMESPACE_END

class DynamicContext;
class XQQuery;

/// The expression is itself the configuration of the context it compiles
/// in, so that documents its queries load are read with the grammar pool of
/// the document it came from. It lives in a block of `mm`. Results read the
/// compiled query, so the expression counts them: released while some live,
/// it is destroyed with the last of them.
class VantorExpressionImpl : public VantorExpression, public XercesConfiguration {
public:
  /// Compiles `expression`; an engine error raises `VantorException` (code
  /// 51) and leaves nothing allocated. The resolver's binding of the empty
  /// prefix becomes the default element and type namespace. `resolver` and
  /// `pool` may be null and are not owned; both must outlive the expression.
  VantorExpressionImpl(const XMLCh* expression, XERCES_CPP_NAMESPACE::MemoryManager* mm,
                       const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* resolver,
                       XERCES_CPP_NAMESPACE::XMLGrammarPool* pool);
  ~VantorExpressionImpl() override;
  VantorExpressionImpl(const VantorExpressionImpl&) = delete;
  VantorExpressionImpl& operator=(const VantorExpressionImpl&) = delete;

  XERCES_CPP_NAMESPACE::DOMXPathResult* evaluate(const XERCES_CPP_NAMESPACE::DOMNode* contextNode,
                                                 XERCES_CPP_NAMESPACE::DOMXPathResult::ResultType type,
                                                 XERCES_CPP_NAMESPACE::DOMXPathResult* result) const override;
  void release() override;
  XERCES_CPP_NAMESPACE::DOMXPathResult* evaluateOnce(const XERCES_CPP_NAMESPACE::DOMNode* contextNode,
                                                     XERCES_CPP_NAMESPACE::DOMXPathResult::ResultType type,
                                                     XERCES_CPP_NAMESPACE::DOMXPathResult* result) override;

  /// A `DocumentCacheImpl` in `mm` over the expression's grammar pool.
  DocumentCache* createDocumentCache(XERCES_CPP_NAMESPACE::MemoryManager* mm) override;

  /// A result of this expression was made, or is gone; the last one to go
  /// after `release` destroys the expression.
  void adoptResult() const;
  void releaseResult() const;

  DynamicContext* getContext() const { return context_; }
  const XQQuery* getQuery() const { return query_; }

private:
  XERCES_CPP_NAMESPACE::DOMXPathResult* makeResult(const XERCES_CPP_NAMESPACE::DOMNode* contextNode,
                                                   XERCES_CPP_NAMESPACE::DOMXPathResult::ResultType type,
                                                   bool sharedContext) const;
  void destroy();

  XERCES_CPP_NAMESPACE::MemoryManager* memoryManager_;
  XERCES_CPP_NAMESPACE::XMLGrammarPool* grammarPool_;
  DynamicContext* context_ = nullptr;
  XQQuery* query_ = nullptr;
  mutable unsigned long liveResults_ = 0;
  bool released_ = false;
};
