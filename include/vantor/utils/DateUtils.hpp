// Calendar arithmetic behind dates, times and durations: XML Schema's integer
// functions, absolute day numbers, month lengths, padded numbers and the time lock.
#pragma once

#include <vantor/memory/ReferenceCounted.hpp>
#include <vantor/utils/MAPM.hpp>

#include <xercesc/util/XercesDefs.hpp>

#include <ctime>

XERCES_CPP_NAMESPACE_BEGIN
class XMLBuffer;
XERCES_CPP_NAMESPACE_END

class ATDateOrDerived;
class ATDateTimeOrDerived;
class ATTimeOrDerived;
class DynamicContext;

/// Static functions only. Day numbers count days of the proleptic Gregorian
/// calendar from 1 January of year 1 (day 0); there is no year 0, so year −1
/// directly precedes year 1.
class DateUtils {
public:
  static constexpr int g_secondsPerDay = 86400;
  static constexpr int g_secondsPerHour = 3600;
  static constexpr int g_hoursPerDay = 24;
  static constexpr int g_minutesPerHour = 60;
  static constexpr int g_secondsPerMinute = 60;

  /// floor(a / b); 0 when b is 0. Results beyond the int range saturate.
  static int fQuotient(int a, int b);
  static int fQuotient(double a, double b);
  /// a − fQuotient(a, b) · b: the sign of b (a itself when b is 0).
  static int modulo(int a, int b);
  static double modulo(double a, double b);
  /// fQuotient(a − low, high − low) and low + modulo(a − low, high − low).
  static int fQuotient(int a, int low, int high);
  static int modulo(int a, int low, int high);
  /// a − floor(a / b) · b, exactly; b must not be 0.
  static MAPM modulo(const MAPM& a, const MAPM& b);

  /// Leap years of the proleptic calendar, negative years included (−4 is one, −1 is not).
  static bool isLeapYear(const MAPM& year);
  /// Days in `month` of `year`; a month outside 1..12 counts into the
  /// neighbouring years (month 14 is February of the next year).
  static int maximumDayInMonthFor(int year, int month);
  /// As above after `asInt` of both (which may raise).
  static int maximumDayInMonthFor(const MAPM& year, const MAPM& month);
  /// The value rounded to an int; beyond the 32-bit range raises
  /// `XPath2TypeCastException` "Invalid representation of an int [err:FORG0001]".
  static int asInt(const MAPM& value);

  /// The day number of a date; `month` is 1 to 12 (else an internal error).
  static MAPM convertDMY2Absolute(const MAPM& day, const MAPM& month, const MAPM& year);
  /// The inverse of `convertDMY2Absolute`; `absolute` is used as work space and changed.
  static void convertAbsolute2DMY(MAPM& absolute, MAPM& day, MAPM& month, MAPM& year);

  /// Appends "-" for a negative value, zeros up to `minDigits` digits (the
  /// sign not counted), then the digits. The MAPM form takes an integer.
  static void formatNumber(int value, int minDigits, XERCES_CPP_NAMESPACE::XMLBuffer& buffer);
  static void formatNumber(const MAPM& value, int minDigits, XERCES_CPP_NAMESPACE::XMLBuffer& buffer);

  /// The context's current time as the host's local date, dateTime or time,
  /// with the host's offset as timezone (the implicit timezone plays no
  /// part); made by the context's item factory.
  static RefCountPointer<const ATDateOrDerived> getCurrentDate(const DynamicContext* context);
  static RefCountPointer<const ATDateTimeOrDerived> getCurrentDateTime(const DynamicContext* context);
  static RefCountPointer<const ATTimeOrDerived> getCurrentTime(const DynamicContext* context);

  /// Creates the process-wide time lock (on Xerces-C's memory manager) unless
  /// it exists; `terminate` deletes it. Called by platform initialisation.
  static void initialize();
  static void terminate();
  /// `localtime` / `gmtime` of `*when` copied into `*out` (returned), under
  /// the time lock when it exists.
  static struct tm* threadsafe_localtime(const time_t* when, struct tm* out);
  static struct tm* threadsafe_gmtime(const time_t* when, struct tm* out);
  /// mktime under the same lock: it reads the time-zone state as localtime does.
  static time_t threadsafe_mktime(struct tm* fields);
};
