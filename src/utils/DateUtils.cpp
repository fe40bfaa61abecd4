// Calendar arithmetic on day numbers, XML Schema's integer functions and the time lock.
#include <vantor/utils/DateUtils.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATDateOrDerived.hpp>
#include <vantor/items/ATDateTimeOrDerived.hpp>
#include <vantor/items/ATTimeOrDerived.hpp>
#include <vantor/items/Timezone.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/utils/ContextUtils.hpp>
#include <vantor/utils/NumUtils.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/Mutexes.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

// Converts between calendar dates and day numbers, offers floored division and modulo, pads
// numbers, and reads the current date and time in the host's zone. Day 0 is 1 January of year 1,
// and year -1 comes directly before year 1. The conversions are templates that run on long long
// for moderate values and on MAPM otherwise. Calls to the C time functions go through one shared
// lock, which exists between initialize and terminate.
XERCES_CPP_NAMESPACE_USE

namespace {

// Days before each month (index month − 1).
constexpr int days_before_month[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
// From March on, each entry is one more than in the table for common years.
constexpr int days_before_month_leap[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};

// Null before initialize and after terminate; TimeLockGuard then goes ahead without locking.
XMLMutex* timeLock = nullptr;

int saturate(long long v) {
  return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
}

// C++ division truncates towards zero, so an inexact quotient with operands of different sign is
// lowered by one: -1 / 4 is 0, floored -1. b must not be zero; the public functions test for that.
long long floorDiv(long long a, long long b) {
  const long long q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The result takes the sign of the divisor: -1 modulo 4 is -1 - (-1 * 4) = 3.
long long floorMod(long long a, long long b) {
  return a - floorDiv(a, b) * b;
}

bool leapYear(long long year) {
  return floorMod(year, 4) == 0 && (floorMod(year, 400) == 0 || floorMod(year, 100) != 0);
}

bool leapYear(const MAPM& year) {
  return DateUtils::isLeapYear(year);
}

int daysIn(long long year, int month) {
  switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return leapYear(year) ? 29 : 28;
    default:
      return 31;
  }
}

// Under the time lock when it exists; the reentrant C functions need no more.
class TimeLockGuard {
public:
  TimeLockGuard() {
    if (timeLock != nullptr) timeLock->lock();
  }
  ~TimeLockGuard() {
    if (timeLock != nullptr) timeLock->unlock();
  }
  // A copy would unlock the mutex a second time.
  TimeLockGuard(const TimeLockGuard&) = delete;
  TimeLockGuard& operator=(const TimeLockGuard&) = delete;
};

// The sign does not count towards minDigits: -5 with four digits becomes -0005. Longer numbers are
// written in full.
void appendPadded(const std::string& digits, bool negative, int minDigits, XMLBuffer& buffer) {
  if (negative) buffer.append(u'-');
  for (auto n = static_cast<long long>(digits.size()); n < minDigits; ++n) buffer.append(u'0');
  for (const char c : digits) buffer.append(static_cast<XMLCh>(c));
}

// The calendar conversions run on `long long` while the values are far from
// its limits, and on MAPM beyond; the steps are the same for both.
constexpr long long kMachineLimit = 1000000000000000LL;

// Fails for fractions and for magnitudes from the limit up, leaving out untouched. The limit
// leaves room for the arithmetic: a year just below it gives about 3.65e17 days, well inside long
// long.
bool asMachineInteger(const MAPM& x, long long& out) {
  static const MAPM limit(kMachineLimit);
  if (!x.is_integer() || x.abs() >= limit) return false;
  out = static_cast<long long>(x.toDouble());  // exact below 2^53
  return true;
}

// The operands are taken by value, so r may be the dividend's own variable, as absoluteToDMY uses
// it with n.
void divRem(long long a, long long b, long long& q, long long& r) {
  q = a / b;
  r = a % b;
}

void divRem(const MAPM& a, const MAPM& b, MAPM& q, MAPM& r) {
  a.integer_div_rem(b, q, r);
}

long long truncDiv(long long a, long long b) {
  return a / b;
}

MAPM truncDiv(const MAPM& a, long long b) {
  return a.integer_divide(b);
}

template <class N>
N dmyToAbsolute(const N& day, int month, const N& year) {
  // b is the number of whole years between the start of year 1 and the given year, negative for
  // years before it. Year 1 gives 0 and year -1 gives -1, so 1 January of year 1 is day 0 and 31
  // December of year -1 is -365 + 334 + 31 - 1 = -1.
  const N b = year > 0 ? year - 1 : year;
  // The divisions must truncate. Year -1 starts at day -365 because -1 / 4, -1 / 100 and -1 / 400
  // are all 0; floored quotients would put it at -366, one day too early.
  const N absolute = b * 365 + truncDiv(b, 4) - truncDiv(b, 100) + truncDiv(b, 400);
  const int* before = leapYear(year) ? days_before_month_leap : days_before_month;
  return absolute + before[month - 1] + day - 1;
}

// One step of the year search: q = n ÷ length and n = n rem length, except
// that a quotient of 4 (the leap day closing a 400-year or 4-year cycle)
// stays in the cycle's last century or year. Returns whether q ≤ −4.
template <class N>
bool cycleStep(N& n, long long length, N& q) {
  N r;
  divRem(n, N(length), q, r);
  const bool back = q <= -4;
  // Day 1460 of a four-year cycle gives 1460 / 365 = 4 with remainder 0, but the cycle has no
  // fifth year. It becomes q = 3 and r = 365, the 365th day of the leap year, 30 December.
  if (q >= 4) {
    q = q - 1;
    r = r + length;
  }
  n = r;
  return back;
}

template <class N>
void absoluteToDMY(N& n, N& day, int& month, N& year) {
  // Counts days from 1, so a remainder within a year is directly the day of that year and 0 stands
  // for the last day of the year before.
  n = n + 1;
  const bool positive = n > 0;
  N q;
  divRem(n, N(146097), q, n);
  year = q * 400;
  const bool centuryBack = cycleStep(n, 36524, q);
  year = year + q * 100;
  divRem(n, N(1461), q, n);
  year = year + q * 4;
  const bool yearBack = cycleStep(n, 365, q);
  year = year + q;

  if (!positive) {
    // Day -1461 gives n = -1460, which divides into -4 years with nothing left. Year -4 is a leap
    // year and one day longer than those 1460 days, so this is its first day: the year stays and n
    // becomes 1.
    if ((centuryBack || yearBack) && n == 0) {
      n = n + 1;
    } else {
      // Otherwise n is zero or negative and counts back from the end of the year before. Day -1
      // gives n = 0, then year -1 and n = 365, which is 31 December.
      year = year - 1;
      n = n + (leapYear(year) ? 366 : 365);
    }
  } else if (n != 0) {
    year = year + 1;
  }

  const int* before = leapYear(year) ? days_before_month_leap : days_before_month;
  // These values stand when n is 0, where the loop finds no month. Day 364 gives n = 365, one full
  // year with remainder 0, hence 31 December of year 1.
  month = 12;
  day = 31;
  for (int m = 12; m >= 1; --m) {
    if (n > before[m - 1]) {
      month = m;
      day = n - before[m - 1];
      return;
    }
  }
}

// The context's current time in the host's calendar as the text of a date,
// a time or both (a dateTime), pooled in the context's memory manager.
const XMLCh* currentTimeText(const DynamicContext* context, bool date, bool time) {
  const std::time_t now = context->getCurrentTime();
  struct tm t;
  DateUtils::threadsafe_localtime(&now, &t);
  char text[256];
  int length = 0;
  if (date) length = std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
  // The T overwrites the terminator that ended the date; the snprintf for the time writes a new
  // one.
  if (date && time) text[length++] = 'T';
  if (time) std::snprintf(text + length, sizeof text - length, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
  return context->getMemoryManager()->getPooledString(text);
}

Timezone::Ptr hostTimezone() {
  return new Timezone(MAPM(ContextUtils::getTimezone()));
}

}  // namespace

// A zero divisor gives quotient 0, and modulo then returns a unchanged, so a = q * b + r still
// holds. INT_MIN by -1 does not fit an int and becomes INT_MAX.
int DateUtils::fQuotient(int a, int b) {
  return b == 0 ? 0 : saturate(floorDiv(a, b));
}

int DateUtils::fQuotient(double a, double b) {
  if (b == 0) return 0;
  const double q = std::floor(a / b);
  // Not-a-number and values outside int are dealt with before the cast, whose result would
  // otherwise be undefined.
  if (std::isnan(q)) return 0;
  if (q >= 2147483647.0) return INT_MAX;
  if (q <= -2147483648.0) return INT_MIN;
  return static_cast<int>(q);
}

int DateUtils::modulo(int a, int b) {
  return b == 0 ? a : static_cast<int>(floorMod(a, b));
}

double DateUtils::modulo(double a, double b) {
  return a - fQuotient(a, b) * b;
}

// Counts how many whole ranges a lies away from low, where high is excluded. Month 14 in 1 to 13
// gives (14 - 1) / 12 = 1, one year on.
int DateUtils::fQuotient(int a, int low, int high) {
  const long long range = static_cast<long long>(high) - low;
  return range == 0 ? 0 : saturate(floorDiv(static_cast<long long>(a) - low, range));
}

// Brings a into the range from low up to but not including high. Month 0 in 1 to 13 has offset -1,
// which is 11 modulo 12, giving month 12. An empty range returns a itself.
int DateUtils::modulo(int a, int low, int high) {
  const long long range = static_cast<long long>(high) - low, offset = static_cast<long long>(a) - low;
  return saturate(low + (range == 0 ? offset : floorMod(offset, range)));
}

MAPM DateUtils::modulo(const MAPM& a, const MAPM& b) {
  MAPM q, r;
  a.integer_div_rem(b, q, r);
  // The truncated remainder has the dividend's sign; the floored one the divisor's.
  if (r.sign() != 0 && r.sign() != b.sign()) r += b;
  return r;
}

bool DateUtils::isLeapYear(const MAPM& year) {
  // Divisibility does not depend on the direction of the remainder.
  if (year.rem(4).sign() != 0) return false;
  return year.rem(400).sign() == 0 || year.rem(100).sign() != 0;
}

// The month may lie outside 1 to 12 and carries into the year: month 14 of 2023 becomes February
// 2024, which has 29 days.
int DateUtils::maximumDayInMonthFor(int year, int month) {
  const int m = modulo(month, 1, 13);
  return daysIn(static_cast<long long>(year) + fQuotient(month - 1, 12), m);
}

int DateUtils::maximumDayInMonthFor(const MAPM& year, const MAPM& month) {
  return maximumDayInMonthFor(asInt(year), asInt(month));
}

int DateUtils::asInt(const MAPM& value) {
  static const MAPM lowest(INT_MIN), highest(INT_MAX);
  // The range must be tested before the conversion; a value outside int raises FORG0001, with no
  // location to report.
  if (value < lowest || value > highest) {
    VANTOR_RAISE(XPath2TypeCastException, u"DateUtils::asInt", u"Invalid representation of an int [err:FORG0001]",
                 nullptr);
  }
  return NumUtils::MAPMtoInt(value);
}

MAPM DateUtils::convertDMY2Absolute(const MAPM& day, const MAPM& month, const MAPM& year) {
  const int m = NumUtils::MAPMtoInt(month);
  // The month indexes a table of twelve, so callers must bring it into range first. The day is not
  // tested and simply counts on: 32 January gives the number of 1 February.
  if (m < 1 || m > 12) VANTOR_UNREACHABLE(u"DateUtils::convertDMY2Absolute: month outside 1..12");
  long long d = 0, y = 0;
  if (asMachineInteger(day, d) && asMachineInteger(year, y)) return MAPM(dmyToAbsolute(d, m, y));
  return dmyToAbsolute(day, m, year);
}

void DateUtils::convertAbsolute2DMY(MAPM& absolute, MAPM& day, MAPM& month, MAPM& year) {
  int m = 12;
  long long n = 0;
  if (asMachineInteger(absolute, n)) {
    long long d = 0, y = 0;
    absoluteToDMY(n, d, m, y);
    // The argument is used up: it comes back holding the working remainder, as it does when the
    // MAPM branch computes in place. A caller that still needs the day number must keep a copy.
    absolute = MAPM(n);
    day = MAPM(d);
    year = MAPM(y);
  } else {
    absoluteToDMY(absolute, day, m, year);
  }
  month = MAPM(m);
}

void DateUtils::formatNumber(int value, int minDigits, XMLBuffer& buffer) {
  // Widened first, because INT_MIN has no positive counterpart in int.
  const long long v = value;
  appendPadded(std::to_string(v < 0 ? -v : v), v < 0, minDigits, buffer);
}

void DateUtils::formatNumber(const MAPM& value, int minDigits, XMLBuffer& buffer) {
  appendPadded(value.abs().toIntegerString(), value.sign() < 0, minDigits, buffer);
}

RefCountPointer<const ATDateOrDerived> DateUtils::getCurrentDate(const DynamicContext* context) {
  const XMLCh* text = currentTimeText(context, /*date=*/true, /*time=*/false);
  // The text holds local fields without a zone, so the host's offset is attached afterwards.
  return context->getItemFactory()->createDate(text, context)->setTimezone(hostTimezone(), context);
}

RefCountPointer<const ATDateTimeOrDerived> DateUtils::getCurrentDateTime(const DynamicContext* context) {
  const XMLCh* text = currentTimeText(context, /*date=*/true, /*time=*/true);
  return context->getItemFactory()->createDateTime(text, context)->setTimezone(hostTimezone(), context);
}

RefCountPointer<const ATTimeOrDerived> DateUtils::getCurrentTime(const DynamicContext* context) {
  const XMLCh* text = currentTimeText(context, /*date=*/false, /*time=*/true);
  return context->getItemFactory()->createTime(text, context)->setTimezone(hostTimezone(), context);
}

// Needs Xerces to be initialized already, since the mutex lives in its memory manager. A repeated
// call keeps the existing mutex.
void DateUtils::initialize() {
  if (timeLock != nullptr) return;
  MemoryManager* mm = XMLPlatformUtils::fgMemoryManager;
  timeLock = new (mm) XMLMutex(mm);
}

void DateUtils::terminate() {
  delete timeLock;
  // Resetting to null lets later time calls run without the lock and lets initialize create a new
  // one.
  timeLock = nullptr;
}

struct tm* DateUtils::threadsafe_localtime(const time_t* when, struct tm* out) {
  TimeLockGuard guard;
  return localtime_r(when, out);
}

struct tm* DateUtils::threadsafe_gmtime(const time_t* when, struct tm* out) {
  TimeLockGuard guard;
  return gmtime_r(when, out);
}

// mktime also normalizes the caller's fields in place, so fields may differ after the call.
time_t DateUtils::threadsafe_mktime(struct tm* fields) {
  TimeLockGuard guard;
  return mktime(fields);
}
