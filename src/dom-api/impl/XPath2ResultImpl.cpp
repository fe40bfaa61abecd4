// The value getters and type information of the DOM XPath results.
#include "XPath2ResultImpl.hpp"

#include "VantorExpressionImpl.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/exceptions/VantorException.hpp>
#include <vantor/functions/numeric/FunctionNumber.hpp>
#include <vantor/functions/string/FunctionString.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/items/Numeric.hpp>
#include <vantor/xerces/XercesConfiguration.hpp>

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <string>

// Holds what the result kinds share: the dynamic context, the current item and the getters that
// convert it. The constructor counts the result with its expression, picks the context and sets
// the context item; the derived classes then run the query and set `item_`. The value getters
// fetch that item through `current`, and engine errors pass through `converted` or `evaluated` to
// become a `VantorException`.
XERCES_CPP_NAMESPACE_USE

namespace {

const XMLCh kNoCurrent[] = u"There is no current result in the result";

[[noreturn]] void refuse(short code, const XMLCh* message) {
  throw VantorException(code, message);
}

}  // namespace

XPath2ResultImpl::ExpressionLink::ExpressionLink(const VantorExpressionImpl* e) : expression(e) {
  expression->adoptResult();
}

// This also runs when a later step of construction throws, so a failed evaluation leaves the count
// as it was. The call may destroy the expression, so nothing that reads its query or context may
// come after it.
XPath2ResultImpl::ExpressionLink::~ExpressionLink() {
  expression->releaseResult();
}

XPath2ResultImpl::XPath2ResultImpl(const DOMNode* contextNode, const VantorExpressionImpl* expression,
                                   bool sharedContext, MemoryManager* mm)
  : expression_(expression), memoryManager_(mm), context_(expression->getContext()) {
  if (contextNode != nullptr && contextNode->getNodeType() == DOMNode::ENTITY_REFERENCE_NODE)
    refuse(DOMException::NOT_SUPPORTED_ERR, u"Context node of illegal type.");
  converted([&] {
    // The shared context is the expression's own, so the context item set below replaces the one
    // it had; a context of its own keeps this result apart from others of the same expression.
    if (!sharedContext) {
      ownContext_.set(expression->getContext()->createDynamicContext(mm));
      context_ = ownContext_.get();
    }
    // The expression is also the configuration that wraps DOM nodes as items. With a null context
    // node the context item is left as it is.
    if (contextNode != nullptr) context_->setContextItem(expression->createNode(contextNode, context_));
  });
}

// The members of the derived classes are gone by now while the context still lives. `ownContext_`
// is declared after `item_` and so would be destroyed before it.
XPath2ResultImpl::~XPath2ResultImpl() {
  // Items may live in the context's arena, which goes first.
  item_ = Item::Ptr();
}

// The manager is copied to a local first, because the member ends with the destructor. The
// destructor is virtual, so the derived part goes too.
void XPath2ResultImpl::release() {
  MemoryManager* mm = memoryManager_;
  this->~XPath2ResultImpl();
  mm->deallocate(this);
}

VantorException XPath2ResultImpl::convert(const XQException& error) {
  if (VantorException::getDebug()) error.printDebug(u"Caught exception at Interface");
  return VantorException(error);
}

// The code and text of the DOM error are dropped in favour of code 51 and a fixed message.
void XPath2ResultImpl::raiseEvaluationError(const DOMException&) {
  refuse(VantorException::INVALID_EXPRESSION_ERR, u"VantorExpressionImpl::evaluateToSequence(): DOMException!");
}

void XPath2ResultImpl::raiseEvaluationError(const XMLException& error) {
  refuse(VantorException::INVALID_EXPRESSION_ERR, error.getMessage());
}

// An unlisted type gives an empty string rather than null, since `raiseTypeMismatch` builds a
// string from the answer.
const XMLCh* XPath2ResultImpl::typeName(int type) {
  switch (type) {
    case FIRST_RESULT_TYPE:
      return u"FIRST_RESULT";
    case ITERATOR_RESULT_TYPE:
      return u"ITERATOR_RESULT";
    case SNAPSHOT_RESULT_TYPE:
      return u"SNAPSHOT_RESULT";
    default:
      return u"";
  }
}

// For the overrides a result kind does not support; being `noreturn`, it lets them end without a
// return statement.
void XPath2ResultImpl::raiseTypeMismatch(int requested, int actual) {
  std::u16string message(typeName(requested));
  message += u" was requested from a XPath2Result of type ";
  message += typeName(actual);
  refuse(VantorException::TYPE_ERR, message.c_str());
}

// There is no item before the first `iterateNext` or `snapshotItem`, past the end, or for an empty
// value.
const Item::Ptr& XPath2ResultImpl::current() const {
  if (item_.isNull()) refuse(DOMException::INVALID_STATE_ERR, kNoCurrent);
  return item_;
}

// The object describes whichever item is current when it is asked, not the one that was current
// when the pointer was taken.
const DOMTypeInfo* XPath2ResultImpl::getTypeInfo() const {
  return item_.isNull() ? nullptr : this;
}

bool XPath2ResultImpl::isNode() const {
  return !item_.isNull() && item_->isNode();
}

// A cast, not the effective boolean value: the string "false" gives false here, though its
// effective boolean value is true.
bool XPath2ResultImpl::getBooleanValue() const {
  const Item::Ptr& item = current();
  if (!item->isAtomicValue()) refuse(VantorException::TYPE_ERR, u"Cannot convert result to a boolean");
  return converted([&] {
    // Caught inside the lambda so that a failed cast is reported as code 52; other engine errors
    // go on to `converted` and become code 51.
    try {
      const AnyAtomicType::Ptr value = static_cast<const AnyAtomicType*>(item.get())->castAs(
          AnyAtomicType::AOT_BOOLEAN, SchemaSymbols::fgURI_SCHEMAFORSCHEMA, SchemaSymbols::fgDT_BOOLEAN, context_);
      return static_cast<const ATBooleanOrDerived*>(value.get())->isTrue();
    } catch (const XPath2TypeCastException&) {
      refuse(VantorException::TYPE_ERR, u"Cannot convert result to a boolean");
    }
  });
}

int XPath2ResultImpl::getIntegerValue() const {
  const Item::Ptr& item = current();
  return converted([&] {
    const Item::Ptr number = FunctionNumber::number(item, context_, nullptr);
    const Numeric* value = static_cast<const Numeric*>(number.get());
    // Truncation toward zero keeps exactly the numbers above -2^31 - 1 and below 2^31.
    const double d = value->asDouble();
    // So 2147483647.9 passes and gives 2147483647, -2147483648.9 gives -2147483648, and
    // 2147483648.0 is refused. The test must come before `asInt`, which has just 32 bits to answer
    // in.
    if (value->isNaN() || value->isInfinite() || !(d > -2147483649.0 && d < 2147483648.0)) {
      // The message shows the converted number, not the item: the string "abc" is reported as NaN.
      std::u16string message(u"Cannot convert result ");
      message += FunctionString::string(number, context_);
      message += u" to a 32-bit integer";
      refuse(VantorException::TYPE_ERR, message.c_str());
    }
    return value->asInt();
  });
}

// Unlike `getIntegerValue` this has no range check: an item that is no number gives NaN instead of
// an error.
double XPath2ResultImpl::getNumberValue() const {
  const Item::Ptr& item = current();
  return converted([&] {
    const Item::Ptr number = FunctionNumber::number(item, context_, nullptr);
    return static_cast<const Numeric*>(number.get())->asDouble();
  });
}

const XMLCh* XPath2ResultImpl::getStringValue() const {
  const Item::Ptr& item = current();
  return converted([&] { return FunctionString::string(item, context_); });
}

DOMNode* XPath2ResultImpl::getNodeValue() const {
  const Item::Ptr& item = current();
  if (!item->isNode()) refuse(VantorException::TYPE_ERR, u"The requested result is not a node");
  void* node = item->getInterface(XercesConfiguration::gXerces);
  if (node == nullptr) refuse(VantorException::TYPE_ERR, u"The requested result not a Vantor implementation node");
  // The pointer comes as `void*`, so this cast relies on the item handing out exactly a `DOMNode`
  // pointer under that key.
  return static_cast<DOMNode*>(node);
}

const XMLCh* XPath2ResultImpl::getTypeName() const {
  return item_.isNull() ? nullptr : item_->getTypeName();
}

const XMLCh* XPath2ResultImpl::getTypeNamespace() const {
  return item_.isNull() ? nullptr : item_->getTypeURI();
}

bool XPath2ResultImpl::isDerivedFrom(const XMLCh*, const XMLCh*, DerivationMethods) const {
  return false;
}
