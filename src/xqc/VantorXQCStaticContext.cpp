/*
 * Holds the settings an application makes through the XQC function table and later copies them
 * into an engine context. The constructor fills the table with static functions; each one that
 * uses the handle turns it back into the object with `of`. The setters only store, and nothing
 * reaches the engine until `populate` runs, so a later change does not touch a context already
 * populated. Strings from the getters point into the object's own fields: they last until that
 * field is set again or the object is freed.
 */
#include "VantorXQCStaticContext.hpp"

#include "XQCErrors.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/utils/XStr.hpp>

namespace {

const char functionNamespace[] = "http://www.w3.org/2005/xpath-functions";

// Returns the pooled string and not `wide.str()`, because the buffer of `wide` ends with this
// function while the engine context goes on using the pointer.
const XMLCh* pooled(DynamicContext* context, const std::string& text) {
  const XStr wide(text.c_str());
  return context->getMemoryManager()->getPooledString(wide.str());
}

}  // namespace

// The function namespace is the one string that does not start empty; the modes start from the
// initialisers in the class. The table entries must match the signatures XQC declares, since the
// application calls them directly.
VantorXQCStaticContext::VantorXQCStaticContext() : XQC_StaticContext(), defaultFunctionNs_(functionNamespace) {
  create_child_context = createChildContext;
  declare_ns = declareNs;
  get_ns_by_prefix = getNsByPrefix;
  set_default_element_and_type_ns = setDefaultElementAndTypeNs;
  get_default_element_and_type_ns = getDefaultElementAndTypeNs;
  set_default_function_ns = setDefaultFunctionNs;
  get_default_function_ns = getDefaultFunctionNs;
  set_xpath_compatib_mode = setXPathCompatibMode;
  get_xpath_compatib_mode = getXPathCompatibMode;
  set_construction_mode = setConstructionMode;
  get_construction_mode = getConstructionMode;
  set_ordering_mode = setOrderingMode;
  get_ordering_mode = getOrderingMode;
  set_default_order_empty_sequences = setDefaultOrderEmptySequences;
  get_default_order_empty_sequences = getDefaultOrderEmptySequences;
  set_boundary_space_policy = setBoundarySpacePolicy;
  get_boundary_space_policy = getBoundarySpacePolicy;
  set_copy_ns_mode = setCopyNsMode;
  get_copy_ns_mode = getCopyNsMode;
  set_base_uri = setBaseUri;
  get_base_uri = getBaseUri;
  set_error_handler = setErrorHandler;
  get_error_handler = getErrorHandler;
  get_interface = getInterface;
  // Both sides are qualified because the class's own static `free` hides the table member of the
  // same name.
  XQC_StaticContext::free = VantorXQCStaticContext::free;
}

// The bindings are copied newest first, but the order has no effect: `declareNs` keeps each prefix
// in the list once, so no binding can override another.
void VantorXQCStaticContext::populate(DynamicContext* context) const {
  for (const auto& binding : namespaces_) context->setNamespaceBinding(pooled(context, binding.first), pooled(context, binding.second));
  context->setDefaultElementAndTypeNS(pooled(context, defaultElementAndTypeNs_));
  context->setDefaultFuncNS(pooled(context, defaultFunctionNs_));
  context->setBaseURI(pooled(context, baseUri_));
  // Only switched on. For any other mode number the context keeps the value it already had.
  if (xpath1Mode_ == XQC_XPATH1_0) context->setXPath1CompatibilityMode(true);
  // The modes were stored unchecked, so each test here also decides what an unknown number means.
  // A construction mode that is not XQC_PRESERVE_CONS strips, an ordering mode that is not
  // XQC_ORDERED is unordered, and an empty-order mode that is not XQC_EMPTY_LEAST sorts greatest.
  context->setConstructionMode(constructionMode_ != XQC_PRESERVE_CONS ? StaticContext::CONSTRUCT_STRIP
                                                                      : StaticContext::CONSTRUCT_PRESERVE);
  context->setNodeSetOrdering(orderingMode_ != XQC_ORDERED ? StaticContext::NODES_UNORDERED
                                                           : StaticContext::NODES_ORDERED);
  context->setDefaultFLWOROrderingMode(orderEmptyMode_ == XQC_EMPTY_LEAST ? StaticContext::EMPTY_SORTS_LEAST
                                                                          : StaticContext::EMPTY_SORTS_GREATEST);
  // These three compare with the one value that means true, so an unknown number turns the setting
  // off.
  context->setPreserveBoundarySpace(boundarySpaceMode_ == XQC_PRESERVE_SPACE);
  context->setPreserveNamespaces(preserveMode_ == XQC_PRESERVE_NS);
  context->setInheritNamespaces(inheritMode_ == XQC_INHERIT_NS);
}

// The child is a full copy, not a link: later changes to the parent do not show in it, nor the
// other way round, and either may be freed first. `*child` is written only on success.
XQC_Error VantorXQCStaticContext::createChildContext(XQC_StaticContext* context, XQC_StaticContext** child) {
  if (context == nullptr || child == nullptr) return XQC_INVALID_ARGUMENT;
  return xqc::guarded([&] {
    const VantorXQCStaticContext* parent = of(context);
    auto* made = new VantorXQCStaticContext(*parent);
    // The copy constructor took the parent's handler along. A child starts without one, so the
    // application has to set it again to hear of errors there.
    made->errorHandler_ = nullptr;
    *child = made;
    return XQC_NO_ERROR;
  });
}

// A null `uri` is stored as the empty string, while a null `prefix` is refused. Declaring "p"
// twice leaves one entry with the second URI.
XQC_Error VantorXQCStaticContext::declareNs(XQC_StaticContext* context, const char* prefix, const char* uri) {
  if (context == nullptr || prefix == nullptr) return XQC_INVALID_ARGUMENT;
  return xqc::guarded([&] {
    auto& namespaces = of(context)->namespaces_;
    // Built before the search, so a failed allocation here leaves the list as it was.
    const std::string value = uri != nullptr ? uri : "";
    for (auto& binding : namespaces) {
      if (binding.first == prefix) {
        // Replacing the text can move its buffer, so a pointer `getNsByPrefix` gave out earlier
        // for this prefix must not be used any more.
        binding.second = value;
        return XQC_NO_ERROR;
      }
    }
    namespaces.emplace_front(prefix, value);
    return XQC_NO_ERROR;
  });
}

// Needs no `guarded`: it only compares and hands out a pointer into the list.
XQC_Error VantorXQCStaticContext::getNsByPrefix(XQC_StaticContext* context, const char* prefix, const char** uri) {
  if (context == nullptr || prefix == nullptr || uri == nullptr) return XQC_INVALID_ARGUMENT;
  for (const auto& binding : of(context)->namespaces_) {
    if (binding.first == prefix) {
      *uri = binding.second.c_str();
      return XQC_NO_ERROR;
    }
  }
  *uri = nullptr;
  // An undeclared prefix is not an error: the answer is success with a null `*uri`. A prefix
  // declared with a null URI gives "" instead, so the two can be told apart.
  return XQC_NO_ERROR;
}

namespace {

// Shared by the string setters. Null is refused and leaves the field unchanged; the empty string
// is a valid value. The copy may allocate, hence `guarded`.
XQC_Error setString(std::string& field, const char* value) {
  if (value == nullptr) return XQC_INVALID_ARGUMENT;
  return xqc::guarded([&] {
    field = value;
    return XQC_NO_ERROR;
  });
}

// Lends the field's own buffer; the application must not free it. An unset string reads as "", not
// null.
XQC_Error getString(const std::string& field, const char** value) {
  if (value == nullptr) return XQC_INVALID_ARGUMENT;
  *value = field.c_str();
  return XQC_NO_ERROR;
}

// Stores whatever number it is given and cannot fail; `populate` does the interpreting.
template <class Mode>
XQC_Error setMode(Mode& field, Mode value) {
  field = value;
  return XQC_NO_ERROR;
}

// Gives back the number exactly as it was set, even one that `populate` would treat as another
// mode.
template <class Mode>
XQC_Error getMode(const Mode& field, Mode* value) {
  if (value == nullptr) return XQC_INVALID_ARGUMENT;
  *value = field;
  return XQC_NO_ERROR;
}

}  // namespace

// This and the accessors below check only the handle; the helpers check the value or output
// pointer. The handle test must come first because `of(context)->` is evaluated before the helper
// is entered.
XQC_Error VantorXQCStaticContext::setDefaultElementAndTypeNs(XQC_StaticContext* context, const char* uri) {
  return context == nullptr ? XQC_INVALID_ARGUMENT : setString(of(context)->defaultElementAndTypeNs_, uri);
}

XQC_Error VantorXQCStaticContext::getDefaultElementAndTypeNs(XQC_StaticContext* context, const char** uri) {
  return context == nullptr ? XQC_INVALID_ARGUMENT : getString(of(context)->defaultElementAndTypeNs_, uri);
}

XQC_Error VantorXQCStaticContext::setDefaultFunctionNs(XQC_StaticContext* context, const char* uri) {
  return context == nullptr ? XQC_INVALID_ARGUMENT : setString(of(context)->defaultFunctionNs_, uri);
}

XQC_Error VantorXQCStaticContext::getDefaultFunctionNs(XQC_StaticContext* context, const char** uri) {
  return context == nullptr ? XQC_INVALID_ARGUMENT : getString(of(context)->defaultFunctionNs_, uri);
}

XQC_Error VantorXQCStaticContext::setBaseUri(XQC_StaticContext* context, const char* uri) {
  return context == nullptr ? XQC_INVALID_ARGUMENT : setString(of(context)->baseUri_, uri);
}

XQC_Error VantorXQCStaticContext::getBaseUri(XQC_StaticContext* context, const char** uri) {
  return context == nullptr ? XQC_INVALID_ARGUMENT : getString(of(context)->baseUri_, uri);
}

XQC_Error VantorXQCStaticContext::setXPathCompatibMode(XQC_StaticContext* context, XQC_XPath1Mode mode) {
  return context == nullptr ? XQC_INVALID_ARGUMENT : setMode(of(context)->xpath1Mode_, mode);
}

XQC_Error VantorXQCStaticContext::getXPathCompatibMode(XQC_StaticContext* context, XQC_XPath1Mode* mode) {
  return context == nullptr ? XQC_INVALID_ARGUMENT : getMode(of(context)->xpath1Mode_, mode);
}

XQC_Error VantorXQCStaticContext::setConstructionMode(XQC_StaticContext* context, XQC_ConstructionMode mode) {
  return context == nullptr ? XQC_INVALID_ARGUMENT : setMode(of(context)->constructionMode_, mode);
}

XQC_Error VantorXQCStaticContext::getConstructionMode(XQC_StaticContext* context, XQC_ConstructionMode* mode) {
  return context == nullptr ? XQC_INVALID_ARGUMENT : getMode(of(context)->constructionMode_, mode);
}

XQC_Error VantorXQCStaticContext::setOrderingMode(XQC_StaticContext* context, XQC_OrderingMode mode) {
  return context == nullptr ? XQC_INVALID_ARGUMENT : setMode(of(context)->orderingMode_, mode);
}

XQC_Error VantorXQCStaticContext::getOrderingMode(XQC_StaticContext* context, XQC_OrderingMode* mode) {
  return context == nullptr ? XQC_INVALID_ARGUMENT : getMode(of(context)->orderingMode_, mode);
}

XQC_Error VantorXQCStaticContext::setDefaultOrderEmptySequences(XQC_StaticContext* context, XQC_OrderEmptyMode mode) {
  return context == nullptr ? XQC_INVALID_ARGUMENT : setMode(of(context)->orderEmptyMode_, mode);
}

XQC_Error VantorXQCStaticContext::getDefaultOrderEmptySequences(XQC_StaticContext* context, XQC_OrderEmptyMode* mode) {
  return context == nullptr ? XQC_INVALID_ARGUMENT : getMode(of(context)->orderEmptyMode_, mode);
}

XQC_Error VantorXQCStaticContext::setBoundarySpacePolicy(XQC_StaticContext* context, XQC_BoundarySpaceMode mode) {
  return context == nullptr ? XQC_INVALID_ARGUMENT : setMode(of(context)->boundarySpaceMode_, mode);
}

XQC_Error VantorXQCStaticContext::getBoundarySpacePolicy(XQC_StaticContext* context, XQC_BoundarySpaceMode* mode) {
  return context == nullptr ? XQC_INVALID_ARGUMENT : getMode(of(context)->boundarySpaceMode_, mode);
}

// Sets both halves at once; to change one, the application has to pass the current value of the
// other.
XQC_Error VantorXQCStaticContext::setCopyNsMode(XQC_StaticContext* context, XQC_PreserveMode preserve,
                                                XQC_InheritMode inherit) {
  if (context == nullptr) return XQC_INVALID_ARGUMENT;
  of(context)->preserveMode_ = preserve;
  of(context)->inheritMode_ = inherit;
  return XQC_NO_ERROR;
}

XQC_Error VantorXQCStaticContext::getCopyNsMode(XQC_StaticContext* context, XQC_PreserveMode* preserve,
                                                XQC_InheritMode* inherit) {
  // All pointers are checked before the first write, so a refused call leaves both outputs
  // untouched.
  if (context == nullptr || preserve == nullptr || inherit == nullptr) return XQC_INVALID_ARGUMENT;
  *preserve = of(context)->preserveMode_;
  *inherit = of(context)->inheritMode_;
  return XQC_NO_ERROR;
}

// The handler is borrowed: this object never frees it, so it must outlive its use here. Null
// removes it.
XQC_Error VantorXQCStaticContext::setErrorHandler(XQC_StaticContext* context, XQC_ErrorHandler* handler) {
  if (context == nullptr) return XQC_INVALID_ARGUMENT;
  of(context)->errorHandler_ = handler;
  return XQC_NO_ERROR;
}

XQC_Error VantorXQCStaticContext::getErrorHandler(const XQC_StaticContext* context, XQC_ErrorHandler** handler) {
  if (context == nullptr || handler == nullptr) return XQC_INVALID_ARGUMENT;
  *handler = of(context)->errorHandler_;
  return XQC_NO_ERROR;
}

void* VantorXQCStaticContext::getInterface(const XQC_StaticContext*, const char*) {
  return nullptr;
}

// Deletes through the derived type, so the strings and the list are destroyed too. A null handle
// is harmless, as deleting null does nothing.
XQC_Error VantorXQCStaticContext::free(XQC_StaticContext* context) {
  delete of(context);
  return XQC_NO_ERROR;
}
