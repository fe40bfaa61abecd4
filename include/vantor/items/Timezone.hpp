// The timezone of a date or time value: a signed offset from UTC.
#pragma once

#include <vantor/items/ATDurationOrDerived.hpp>
#include <vantor/memory/ReferenceCounted.hpp>
#include <vantor/utils/MAPM.hpp>

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class XMLBuffer;
XERCES_CPP_NAMESPACE_END

class DynamicContext;

/// An immutable offset in seconds, positive east of UTC, shared by the values
/// that hold it. Both constructors check the offset and raise
/// `XPath2TypeCastException` (FODT0003) beyond ±14:00 first, then for an
/// offset that is not a whole number of minutes.
class Timezone : public ReferenceCounted {
public:
  typedef RefCountPointer<const Timezone> Ptr;

  explicit Timezone(const MAPM& offset);
  /// The duration's total seconds. A duration with a months part lies beyond
  /// the range, whatever its kind.
  Timezone(const ATDurationOrDerived::Ptr& duration, const DynamicContext* context);
  ~Timezone() override;

  /// hours × 3600 + minutes × 60, negated unless `positive`.
  static MAPM convert(bool positive, int hours, int minutes);
  /// The check both constructors run.
  static void validate(const MAPM& offset);

  const MAPM& getOffset() const { return offset_; }
  bool equals(const Timezone::Ptr& other) const;
  /// The offset as an xs:dayTimeDuration from the context's item factory.
  ATDurationOrDerived::Ptr asDayTimeDuration(const DynamicContext* context) const;
  /// "Z" for a zero offset, otherwise "+hh:mm" or "-hh:mm"; pooled in the
  /// context's memory manager.
  const XMLCh* asString(const DynamicContext* context) const;
  /// The same text, appended to `buffer` and pooled nowhere.
  void appendText(XERCES_CPP_NAMESPACE::XMLBuffer& buffer) const;

private:
  MAPM offset_;
};
