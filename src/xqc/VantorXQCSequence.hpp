// The items an XQC application reads one at a time.
#pragma once

#include "XQCEngineContext.hpp"

#include <vantor/items/Item.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/xqc/xqc.h>

#include <string>

/// The `XQC_Sequence` table over a lazy result. The sequence shares its own
/// engine context (evaluation reads it) and every context its items may
/// come from, so it stays readable whatever the application frees first.
class VantorXQCSequence : public XQC_Sequence {
public:
  VantorXQCSequence(const Result& result, XQCEngineRef engine, XQCEngineRefs keep, XQC_ErrorHandler* handler);
  ~VantorXQCSequence();
  VantorXQCSequence(const VantorXQCSequence&) = delete;
  VantorXQCSequence& operator=(const VantorXQCSequence&) = delete;

  static VantorXQCSequence* of(XQC_Sequence* sequence) { return static_cast<VantorXQCSequence*>(sequence); }
  static const VantorXQCSequence* of(const XQC_Sequence* sequence) {
    return static_cast<const VantorXQCSequence*>(sequence);
  }

  const Item::Ptr& current() const { return current_; }
  /// The items `next` would still deliver, read now; the sequence is then at its end.
  Sequence drain();
  /// Its own engine context and every other one its items may come from.
  XQCEngineRefs engines() const;

  /// The XQC item type of `item`: 0 for none or a function item.
  static XQC_ItemType typeOfItem(const Item::Ptr& item);

private:
  static XQC_Error next(XQC_Sequence* sequence);
  static XQC_Error itemType(const XQC_Sequence* sequence, XQC_ItemType* type);
  static XQC_Error typeName(const XQC_Sequence* sequence, const char** uri, const char** name);
  static XQC_Error stringValue(const XQC_Sequence* sequence, const char** value);
  static XQC_Error integerValue(const XQC_Sequence* sequence, int* value);
  static XQC_Error doubleValue(const XQC_Sequence* sequence, double* value);
  static XQC_Error nodeName(const XQC_Sequence* sequence, const char** uri, const char** name);
  static void* getInterface(const XQC_Sequence* sequence, const char* name);
  static XQC_Error free(XQC_Sequence* sequence);

  DynamicContext* context() const { return engine_->context.get(); }
  /// The current item as a number: 0, 2 without one, 6 when it fails.
  XQC_Error number(double& value) const;

  // Declared first, so the result and the items go before the contexts they live in.
  XQCEngineRef engine_;
  XQCEngineRefs keep_;
  Result result_;
  Item::Ptr current_;
  XQC_ErrorHandler* handler_;
  mutable std::string typeURI_;
  mutable std::string typeName_;
  mutable std::string stringValue_;
  mutable std::string nodeURI_;
  mutable std::string nodeName_;
};
