// What the date and time value classes share: the reader of their lexical
// forms, their fields on the absolute day scale, their texts and creation
// through the item factory.
#pragma once

#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/items/Timezone.hpp>
#include <vantor/utils/MAPM.hpp>
#include <vantor/items/ItemText.hpp>

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class XMLBuffer;
XERCES_CPP_NAMESPACE_END

class DynamicContext;

/// The timezone of a lexical form as written.
struct ParsedTimezone {
  bool present = false;
  bool positive = true;
  int hours = 0;
  int minutes = 0;

  /// The readers' own limits (24 hours, 59 minutes); ±14:00 is the `Timezone`'s check.
  bool withinLimits() const { return hours <= 24 && minutes <= 59; }
  /// A new timezone of these fields, offset zero when none was written.
  /// Raises FODT0003 beyond ±14:00.
  Timezone::Ptr make() const;
};

/// Reads a lexical form field by field. Each field takes exactly the digits
/// its type allows, so a text outside the lexical space fails a read; the
/// range checks (month 13, hour 25) are the classes' own. Numbers are read
/// exactly, whatever their length. The text must not be null.
class CalendarReader {
public:
  explicit CalendarReader(const XMLCh* text) : p_(text) {}

  /// An optional "-", four or more digits, no leading zero beyond four.
  bool year(MAPM& year);
  /// Exactly two digits.
  bool twoDigits(int& value);
  /// Two digits, then optionally "." and one or more digits.
  bool seconds(MAPM& seconds);
  bool literal(XMLCh c);
  /// An optional timezone: "Z", or a sign, two digits, ":" and two digits.
  bool timezone(ParsedTimezone& timezone);
  bool atEnd() const { return *p_ == 0; }

private:
  const XMLCh* p_;
};

/// The fields of a value: the date of the absolute day and the time of day.
struct CalendarFields {
  MAPM year;
  MAPM month;
  MAPM day;
  MAPM hours;
  MAPM minutes;
  MAPM seconds;
};

class CalendarSupport {
public:
  /// The fraction digits of seconds in texts: the decimal precision setting.
  static int significantDigits();

  /// The seconds of the context's implicit timezone.
  static MAPM implicitTimezoneSeconds(const DynamicContext* context);
  /// The day number of the date × 86400 (the month 1 to 12).
  static MAPM daySeconds(const MAPM& day, const MAPM& month, const MAPM& year);
  /// floor(seconds ÷ 86400) × 86400: the start of the day.
  static MAPM startOfDay(const MAPM& seconds);
  /// The date and the time of day of a count of local seconds.
  static CalendarFields split(const MAPM& local);
  /// The time of day alone (the date fields stay zero).
  static CalendarFields splitTime(const MAPM& seconds);
  /// Whether the time of day is valid: 24:00:00 is, 24:00:01 is not.
  static bool validTime(int hours, int minutes, const MAPM& seconds);

  /// The fields in the form of the date or time type `kind` (date,
  /// dateTime, time or one of the five Gregorian types), then the
  /// timezone's text when the value has one; kept in `kept` (the value's
  /// own text), or pooled in the context's memory manager when it holds a
  /// text of another precision setting.
  static const XMLCh* text(AnyAtomicType::AtomicObjectType kind, const CalendarFields& fields,
                           const Timezone::Ptr& timezone, bool hasTimezone, ItemText& kept,
                           const DynamicContext* context);
  /// `buffer`'s text kept in `kept` under the precision setting, else pooled.
  static const XMLCh* keep(const XERCES_CPP_NAMESPACE::XMLBuffer& buffer, ItemText& kept, int tag,
                           const DynamicContext* context);
  /// The seconds of a time or duration: at most the decimal precision of
  /// fraction digits, cut rather than rounded so that 59.99… never prints as 60.
  static void appendSeconds(const MAPM& seconds, XERCES_CPP_NAMESPACE::XMLBuffer& buffer);
  static const XMLCh* pooled(const XERCES_CPP_NAMESPACE::XMLBuffer& buffer, const DynamicContext* context);

  /// The years a date or dateTime may have: those its readers accept and its
  /// arithmetic may produce (year 0 aside, which the readers refuse).
  static bool yearInRange(const MAPM& year);
  /// FODT0001 from `operation` when `year` is outside that range.
  static void checkYear(const MAPM& year, const XMLCh* operation);
  /// The same for the year in which a count of local seconds falls.
  static void checkYearOf(const MAPM& localSeconds, const XMLCh* operation);
  /// The number of days of `month` (1 to 12) in `year`, in or out of that
  /// range: leap years repeat every 400 years.
  static int daysInMonth(const MAPM& year, int month);

  /// Whether `kind` is one of the eight date and time types.
  static bool isCalendarType(AnyAtomicType::AtomicObjectType kind);
  /// Whether a cast to `target` hands on the canonical text (anySimpleType,
  /// string, untypedAtomic).
  static bool isTextTarget(AnyAtomicType::AtomicObjectType target);
  /// A value of `target` (or of the type `typeURI`:`typeName` derived from
  /// it; null names mean the primitive) made from `text` by the item
  /// factory's creator for that type.
  static AnyAtomicType::Ptr create(AnyAtomicType::AtomicObjectType target, const XMLCh* typeURI, const XMLCh* typeName,
                                   const XMLCh* text, const DynamicContext* context);

  /// "Equality operator for given types not supported [err:XPTY0004]".
  [[noreturn]] static void raiseNotComparable(const XMLCh* operation);
  /// `XPath2TypeCastException` with the type's "Invalid representation" reason.
  [[noreturn]] static void raiseInvalid(const XMLCh* operation, const XMLCh* reason);
};
