// A compiled XPath 2.0 expression of the DOM interface.
#pragma once

#include <xercesc/dom/DOMXPathExpression.hpp>
#include <xercesc/dom/DOMXPathResult.hpp>

/// What a document of the "XPath2" implementation returns from
/// `createExpression`. Results hold nodes of the document, so they and the
/// expression are released before it. Every error is a `VantorException`.
class VantorExpression : public XERCES_CPP_NAMESPACE::DOMXPathExpression {
public:
  ~VantorExpression() override;

  /// A new result every time (`result` is ignored), of the class the type
  /// selects: 100 a first result, 4, 5 and 101 an iterator, 0 to 3, 6 to 9
  /// and 102 a snapshot; null for any other type. The caller releases it; an
  /// expression released while results of it live goes with the last of them.
  XERCES_CPP_NAMESPACE::DOMXPathResult* evaluate(const XERCES_CPP_NAMESPACE::DOMNode* contextNode,
                                                 XERCES_CPP_NAMESPACE::DOMXPathResult::ResultType type,
                                                 XERCES_CPP_NAMESPACE::DOMXPathResult* result) const override = 0;
  void release() override = 0;
  /// As `evaluate`, but the result evaluates in the expression's own context
  /// and takes the expression over: releasing it releases the expression.
  /// When the type selects no result, the expression stays the caller's.
  virtual XERCES_CPP_NAMESPACE::DOMXPathResult* evaluateOnce(const XERCES_CPP_NAMESPACE::DOMNode* contextNode,
                                                             XERCES_CPP_NAMESPACE::DOMXPathResult::ResultType type,
                                                             XERCES_CPP_NAMESPACE::DOMXPathResult* result) = 0;
};
