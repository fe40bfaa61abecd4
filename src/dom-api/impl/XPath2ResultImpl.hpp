// The common part of the DOM XPath results: the current item, its value
// getters and its type information.
#pragma once

#include <vantor/exceptions/VantorException.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/memory/AutoDelete.hpp>

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMTypeInfo.hpp>
#include <xercesc/dom/DOMXPathResult.hpp>
#include <xercesc/util/XMLException.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMNode;
class MemoryManager;
XERCES_CPP_NAMESPACE_END

class DynamicContext;
class VantorExpressionImpl;

/// A result lives in a block of its memory manager and is freed by its
/// `release`. It keeps its expression alive (see `VantorExpressionImpl`).
/// Every error it raises is a `VantorException`.
class XPath2ResultImpl : public XERCES_CPP_NAMESPACE::DOMXPathResult, public XERCES_CPP_NAMESPACE::DOMTypeInfo {
public:
  ~XPath2ResultImpl() override;
  XPath2ResultImpl(const XPath2ResultImpl&) = delete;
  XPath2ResultImpl& operator=(const XPath2ResultImpl&) = delete;

  /// This object's type face when there is a current item, else null.
  const XERCES_CPP_NAMESPACE::DOMTypeInfo* getTypeInfo() const override;
  bool isNode() const override;
  /// The current atomic value cast to xs:boolean; nodes and function items are refused (52).
  bool getBooleanValue() const override;
  /// fn:number of the current item, truncated; NaN, infinities and numbers
  /// outside 32 bits raise 52.
  int getIntegerValue() const override;
  double getNumberValue() const override;
  /// The string value, owned by the result's context.
  const XMLCh* getStringValue() const override;
  /// The current node's DOM node (52 for an atomic value or a node of another store).
  XERCES_CPP_NAMESPACE::DOMNode* getNodeValue() const override;
  void release() override;

  const XMLCh* getTypeName() const override;
  const XMLCh* getTypeNamespace() const override;
  bool isDerivedFrom(const XMLCh* typeNamespaceArg, const XMLCh* typeNameArg,
                     DerivationMethods derivationMethod) const override;

  /// "FIRST_RESULT was requested from a XPath2Result of type ..." and so on.
  static const XMLCh* typeName(int type);
  [[noreturn]] static void raiseTypeMismatch(int requested, int actual);

  /// The engine error as the DOM interface reports it (code 51), printed
  /// first when `VantorException`'s debug flag is on.
  static VantorException convert(const XQException& error);
  /// Runs `f`, raising its engine errors converted.
  template <class F>
  static auto converted(F&& f) -> decltype(f()) {
    try {
      return f();
    } catch (const XQException& error) {
      throw convert(error);
    }
  }
  /// As `converted`, for evaluation, where Xerces-C's errors are converted too.
  template <class F>
  static auto evaluated(F&& f) -> decltype(f()) {
    try {
      return converted(f);
    } catch (const VantorException&) {
      throw;
    } catch (const XERCES_CPP_NAMESPACE::DOMException& error) {
      raiseEvaluationError(error);
    } catch (const XERCES_CPP_NAMESPACE::XMLException& error) {
      raiseEvaluationError(error);
    }
  }

private:
  /// Counts the result with its expression from before anything else is
  /// made to after everything else is gone.
  struct ExpressionLink {
    explicit ExpressionLink(const VantorExpressionImpl* expression);
    ~ExpressionLink();
    ExpressionLink(const ExpressionLink&) = delete;
    ExpressionLink& operator=(const ExpressionLink&) = delete;
    const VantorExpressionImpl* expression;
  };

  ExpressionLink expression_;

protected:
  /// Evaluates in the expression's own context when `sharedContext`, else
  /// in a new dynamic context of its own. An entity-reference context node
  /// raises code 9 before anything is made.
  XPath2ResultImpl(const XERCES_CPP_NAMESPACE::DOMNode* contextNode, const VantorExpressionImpl* expression,
                   bool sharedContext, XERCES_CPP_NAMESPACE::MemoryManager* mm);

  XERCES_CPP_NAMESPACE::MemoryManager* memoryManager_;
  DynamicContext* context_;
  Item::Ptr item_;

private:
  const Item::Ptr& current() const;
  [[noreturn]] static void raiseEvaluationError(const XERCES_CPP_NAMESPACE::DOMException& error);
  [[noreturn]] static void raiseEvaluationError(const XERCES_CPP_NAMESPACE::XMLException& error);

  AutoDelete<DynamicContext> ownContext_;
};
