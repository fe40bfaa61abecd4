/*
 * Walks a query result one item at a time and converts the current item to C values. A call to
 * next must come first: it fetches an item into current_, which the getters then read, and they
 * answer XQC_NO_CURRENT_ITEM before the first call, after the end and after an error. Text is
 * returned as pointers into buffers owned by the sequence. The engine the items come from, and any
 * engines behind bound values, are held for the sequence's whole life.
 */
#include "VantorXQCSequence.hpp"

#include "XQCErrors.hpp"

#include <vantor/exceptions/XQException.hpp>
#include <vantor/functions/numeric/FunctionNumber.hpp>
#include <vantor/functions/string/FunctionString.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/items/Numeric.hpp>
#include <vantor/runtime/ResultImpl.hpp>
#include <vantor/utils/UTF8Str.hpp>

#include <xercesc/util/PlatformUtils.hpp>

#include <climits>
#include <cmath>

XERCES_CPP_NAMESPACE_USE

namespace {

// The pointer returned lives in the buffer, so it lasts until the same buffer is filled again or
// the sequence is freed. Each kind of text has its own buffer, so a type name survives a call for
// the node name.
const char* keep(std::string& buffer, const XMLCh* text) {
  buffer = UTF8Str(text).str();
  return buffer.c_str();
}

}  // namespace

VantorXQCSequence::VantorXQCSequence(const Result& result, XQCEngineRef engine, XQCEngineRefs keep,
                                     XQC_ErrorHandler* handler)
  : XQC_Sequence(), engine_(std::move(engine)), keep_(std::move(keep)), result_(result), handler_(handler) {
  XQC_Sequence::next = VantorXQCSequence::next;
  item_type = itemType;
  type_name = typeName;
  string_value = stringValue;
  integer_value = integerValue;
  double_value = doubleValue;
  node_name = nodeName;
  get_interface = getInterface;
  XQC_Sequence::free = VantorXQCSequence::free;
}

// The result and current item are let go here, while the engines are still held, whatever order
// the members are declared in.
VantorXQCSequence::~VantorXQCSequence() {
  result_ = Result();
  current_ = nullptr;
}

// Takes everything the result still holds and leaves the sequence with no result and no current
// item. The copy uses the global Xerces memory manager for its own storage, but its items still
// depend on the engines, so a caller that keeps them needs engines() too.
Sequence VantorXQCSequence::drain() {
  const Sequence rest = result_->toSequence(context());
  result_ = Result();
  current_ = nullptr;
  return Sequence(rest, XMLPlatformUtils::fgMemoryManager);
}

// Includes the engines kept for bound values, because items of theirs can pass through this result
// unchanged.
XQCEngineRefs VantorXQCSequence::engines() const {
  XQCEngineRefs all(keep_);
  all.push_back(engine_);
  return all;
}

XQC_ItemType VantorXQCSequence::typeOfItem(const Item::Ptr& item) {
  if (item.isNull()) return XQC_EMPTY_TYPE;
  if (item->isNode()) {
    const XMLCh* kind = static_cast<const Node*>(item.get())->dmNodeKind();
    const struct {
      const XMLCh* kind;
      XQC_ItemType type;
    } kinds[] = {
        {Node::document_string, XQC_DOCUMENT_TYPE},
        {Node::element_string, XQC_ELEMENT_TYPE},
        {Node::attribute_string, XQC_ATTRIBUTE_TYPE},
        {Node::text_string, XQC_TEXT_TYPE},
        {Node::processing_instruction_string, XQC_PROCESSING_INSTRUCTION_TYPE},
        {Node::comment_string, XQC_COMMENT_TYPE},
        {Node::namespace_string, XQC_NAMESPACE_TYPE},
    };
    // Kinds are matched by address, not by text, so this relies on dmNodeKind returning one of the
    // Node constants listed above.
    for (const auto& k : kinds) {
      if (k.kind == kind) return k.type;
    }
    return XQC_EMPTY_TYPE;
  }
  if (item->isAtomicValue()) {
    // The primitive index counts from the first atomic type, so index 0 becomes
    // XQC_ANY_SIMPLE_TYPE and index 3 the type three places after it.
    return static_cast<XQC_ItemType>(XQC_ANY_SIMPLE_TYPE +
                                     static_cast<const AnyAtomicType*>(item.get())->getPrimitiveTypeIndex());
  }
  return XQC_EMPTY_TYPE;
}

// Evaluation can still raise query errors at this point, after execute has returned, which is why
// the sequence carries the error handler.
XQC_Error VantorXQCSequence::next(XQC_Sequence* sequence) {
  if (sequence == nullptr) return XQC_INVALID_ARGUMENT;
  VantorXQCSequence* self = of(sequence);
  return xqc::guarded([&] {
    try {
      self->current_ = self->result_->next(self->context());
    } catch (const XQException& e) {
      // Clears the previous item, so that the getters cannot answer with it after a failed step.
      self->current_ = nullptr;
      const XQC_Error error = xqc::errorNumber(e);
      xqc::reportError(self->handler_, error, e);
      return error;
    }
    if (self->current_.isNull()) {
      // Drops the finished result at once instead of holding its resources until the sequence is
      // freed.
      self->result_ = Result();
      return XQC_END_OF_SEQUENCE;
    }
    return XQC_NO_ERROR;
  });
}

XQC_Error VantorXQCSequence::itemType(const XQC_Sequence* sequence, XQC_ItemType* type) {
  if (sequence == nullptr || type == nullptr) return XQC_INVALID_ARGUMENT;
  const VantorXQCSequence* self = of(sequence);
  if (self->current_.isNull()) return XQC_NO_CURRENT_ITEM;
  *type = typeOfItem(self->current_);
  return XQC_NO_ERROR;
}

XQC_Error VantorXQCSequence::typeName(const XQC_Sequence* sequence, const char** uri, const char** name) {
  if (sequence == nullptr || uri == nullptr || name == nullptr) return XQC_INVALID_ARGUMENT;
  const VantorXQCSequence* self = of(sequence);
  if (self->current_.isNull()) return XQC_NO_CURRENT_ITEM;
  return xqc::guarded([&] {
    // Both conversions finish before either output is written, so an exception in the second
    // leaves the caller's pointers alone.
    const char* u = keep(self->typeURI_, self->current_->getTypeURI());
    *name = keep(self->typeName_, self->current_->getTypeName());
    *uri = u;
    return XQC_NO_ERROR;
  });
}

XQC_Error VantorXQCSequence::stringValue(const XQC_Sequence* sequence, const char** value) {
  if (sequence == nullptr || value == nullptr) return XQC_INVALID_ARGUMENT;
  const VantorXQCSequence* self = of(sequence);
  if (self->current_.isNull()) return XQC_NO_CURRENT_ITEM;
  return xqc::guarded([&] {
    *value = keep(self->stringValue_, FunctionString::string(self->current_, self->context()));
    return XQC_NO_ERROR;
  });
}

// Common to the integer and double getters. The value is written only on success.
XQC_Error VantorXQCSequence::number(double& value) const {
  if (current_.isNull()) return XQC_NO_CURRENT_ITEM;
  return xqc::guarded([&] {
    // A number is its own fn:number, bar the cast to xs:double that asDouble makes anyway.
    if (current_->isAtomicValue() && static_cast<const AnyAtomicType*>(current_.get())->isNumericValue()) {
      value = static_cast<const Numeric*>(current_.get())->asDouble();
      return XQC_NO_ERROR;
    }
    // Follows fn:number, where an item that is not a number becomes NaN. For the string "abc"
    // doubleValue thus returns NaN without an error, while integerValue refuses it.
    const Item::Ptr n = FunctionNumber::number(current_, context(), nullptr);
    value = static_cast<const Numeric*>(n.get())->asDouble();
    return XQC_NO_ERROR;
  });
}

XQC_Error VantorXQCSequence::integerValue(const XQC_Sequence* sequence, int* value) {
  if (sequence == nullptr || value == nullptr) return XQC_INVALID_ARGUMENT;
  double number = 0;
  const XQC_Error error = of(sequence)->number(number);
  if (error != XQC_NO_ERROR) return error;
  // NaN fails both comparisons, so it is refused with the infinities.
  const double whole = std::trunc(number);
  // The range is tested after truncation and before the cast, which would be undefined for a value
  // outside int. So 3.7 gives 3 and -3.7 gives -3, and with a 32-bit int 2147483647.5 still fits
  // but 2147483648 does not.
  if (!(whole >= static_cast<double>(INT_MIN) && whole <= static_cast<double>(INT_MAX))) return XQC_TYPE_ERROR;
  *value = static_cast<int>(whole);
  return XQC_NO_ERROR;
}

XQC_Error VantorXQCSequence::doubleValue(const XQC_Sequence* sequence, double* value) {
  if (sequence == nullptr || value == nullptr) return XQC_INVALID_ARGUMENT;
  double number = 0;
  const XQC_Error error = of(sequence)->number(number);
  if (error == XQC_NO_ERROR) *value = number;
  return error;
}

XQC_Error VantorXQCSequence::nodeName(const XQC_Sequence* sequence, const char** uri, const char** name) {
  if (sequence == nullptr || uri == nullptr || name == nullptr) return XQC_INVALID_ARGUMENT;
  const VantorXQCSequence* self = of(sequence);
  if (self->current_.isNull()) return XQC_NO_CURRENT_ITEM;
  if (!self->current_->isNode()) return XQC_NOT_NODE;
  return xqc::guarded([&] {
    const ATQNameOrDerived::Ptr qname = static_cast<const Node*>(self->current_.get())->dmNodeName(self->context());
    // A node without a name has a null qname, which must not be followed; keep is given null text
    // instead.
    const char* u = keep(self->nodeURI_, qname.isNull() ? nullptr : qname->getURI());
    *name = keep(self->nodeName_, qname.isNull() ? nullptr : qname->getName());
    *uri = u;
    return XQC_NO_ERROR;
  });
}

void* VantorXQCSequence::getInterface(const XQC_Sequence*, const char*) {
  return nullptr;
}

XQC_Error VantorXQCSequence::free(XQC_Sequence* sequence) {
  // Deleting null does nothing, so freeing a null sequence succeeds.
  delete of(sequence);
  return XQC_NO_ERROR;
}
