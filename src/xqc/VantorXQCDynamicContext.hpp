// What an XQC application gives one execution: variables, the context item,
// the implicit timezone and an error handler.
#pragma once

#include "XQCEngineContext.hpp"

#include <vantor/items/Item.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/xqc/xqc.h>

#include <list>
#include <memory>
#include <string>

class DynamicContext;
class VantorXQCSequence;

/// The `XQC_DynamicContext` table, then its data. It owns the sequences
/// bound to its variables; an expression only reads it while executing.
class VantorXQCDynamicContext : public XQC_DynamicContext {
public:
  explicit VantorXQCDynamicContext(std::shared_ptr<Vantor> library);
  ~VantorXQCDynamicContext();
  VantorXQCDynamicContext(const VantorXQCDynamicContext&) = delete;
  VantorXQCDynamicContext& operator=(const VantorXQCDynamicContext&) = delete;

  static VantorXQCDynamicContext* of(XQC_DynamicContext* context) {
    return static_cast<VantorXQCDynamicContext*>(context);
  }
  static const VantorXQCDynamicContext* of(const XQC_DynamicContext* context) {
    return static_cast<const VantorXQCDynamicContext*>(context);
  }

  XQC_ErrorHandler* errorHandler() const { return errorHandler_; }
  /// Binds the variables, the context item and the timezone in `engine`.
  void populateContext(DynamicContext* engine) const;
  /// Every engine context the bound items come from.
  XQCEngineRefs engines() const;

private:
  struct Binding {
    std::string uri;
    std::string name;
    VantorXQCSequence* sequence;  // owned
    Sequence items;
  };

  static XQC_Error setVariable(XQC_DynamicContext* context, const char* uri, const char* name, XQC_Sequence* value);
  static XQC_Error getVariable(const XQC_DynamicContext* context, const char* uri, const char* name,
                               XQC_Sequence** value);
  static XQC_Error setContextItem(XQC_DynamicContext* context, XQC_Sequence* value);
  static XQC_Error getContextItem(const XQC_DynamicContext* context, XQC_Sequence** value);
  static XQC_Error setImplicitTimezone(XQC_DynamicContext* context, int timezone);
  static XQC_Error getImplicitTimezone(const XQC_DynamicContext* context, int* timezone);
  static XQC_Error setErrorHandler(XQC_DynamicContext* context, XQC_ErrorHandler* handler);
  static XQC_Error getErrorHandler(const XQC_DynamicContext* context, XQC_ErrorHandler** handler);
  static void* getInterface(const XQC_DynamicContext* context, const char* name);
  static XQC_Error free(XQC_DynamicContext* context);

  /// A new sequence over `items`, which come from `engines`.
  VantorXQCSequence* sequenceOver(const Sequence& items, const XQCEngineRefs& engines) const;

  std::shared_ptr<Vantor> library_;
  std::list<Binding> bindings_;  // newest first
  Item::Ptr contextItem_;
  XQCEngineRefs contextItemEngines_;
  int timezone_;
  XQC_ErrorHandler* errorHandler_ = nullptr;
};
