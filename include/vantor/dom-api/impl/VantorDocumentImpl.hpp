// The documents of the "XPath2" implementation: Xerces-C DOM documents whose
// XPath evaluator compiles XPath 2.0.
#pragma once

#include <vantor/memory/ProxyMemoryManager.hpp>

#include <xercesc/dom/impl/DOMDocumentImpl.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class XMLGrammarPool;
XERCES_CPP_NAMESPACE_END

/// Expressions over the document read and cache schema grammars in its
/// grammar pool. Expressions and results are the caller's and are released
/// before the document; namespace resolvers it hands out die with it.
class VantorDocumentImpl : public XERCES_CPP_NAMESPACE::DOMDocumentImpl {
public:
  VantorDocumentImpl(XERCES_CPP_NAMESPACE::DOMImplementation* implementation, XERCES_CPP_NAMESPACE::MemoryManager* mm);
  VantorDocumentImpl(const XMLCh* namespaceURI, const XMLCh* qualifiedName,
                     XERCES_CPP_NAMESPACE::DOMDocumentType* doctype,
                     XERCES_CPP_NAMESPACE::DOMImplementation* implementation, XERCES_CPP_NAMESPACE::MemoryManager* mm);
  ~VantorDocumentImpl() override;
  VantorDocumentImpl(const VantorDocumentImpl&) = delete;
  VantorDocumentImpl& operator=(const VantorDocumentImpl&) = delete;

  /// A document of the same implementation, without grammar pool.
  XERCES_CPP_NAMESPACE::DOMNode* cloneNode(bool deep) const override;
  /// A `VantorExpression` the caller releases; a compile error raises
  /// `VantorException` code 51.
  XERCES_CPP_NAMESPACE::DOMXPathExpression* createExpression(
      const XMLCh* expression, const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* resolver) override;
  /// Answers prefixes from the node, with xml and xmlns bound.
  XERCES_CPP_NAMESPACE::DOMXPathNSResolver* createNSResolver(const XERCES_CPP_NAMESPACE::DOMNode* nodeResolver) override;
  /// Compiles and evaluates at once; releasing the result releases the
  /// expression. A type that selects no result gives null.
  XERCES_CPP_NAMESPACE::DOMXPathResult* evaluate(const XMLCh* expression,
                                                 const XERCES_CPP_NAMESPACE::DOMNode* contextNode,
                                                 const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* resolver,
                                                 XERCES_CPP_NAMESPACE::DOMXPathResult::ResultType type,
                                                 XERCES_CPP_NAMESPACE::DOMXPathResult* result) override;

  /// The previous pool is not freed; with `adopt` the document deletes `pool` with itself.
  virtual void setGrammarPool(XERCES_CPP_NAMESPACE::XMLGrammarPool* pool, bool adopt);
  virtual XERCES_CPP_NAMESPACE::XMLGrammarPool* getGrammarPool() const;

private:
  XERCES_CPP_NAMESPACE::MemoryManager* memoryManager_;
  ProxyMemoryManager resolvers_;
  XERCES_CPP_NAMESPACE::XMLGrammarPool* grammarPool_ = nullptr;
  bool ownsGrammarPool_ = false;
};
