// The host's offset from UTC, read through the calendar utilities' lock.
#include <vantor/utils/ContextUtils.hpp>

#include <vantor/utils/DateUtils.hpp>

#include <ctime>

int ContextUtils::getTimezone() {
  const time_t now = time(nullptr);
  struct tm utc {};
  struct tm local {};
  DateUtils::threadsafe_gmtime(&now, &utc);
  DateUtils::threadsafe_localtime(&now, &local);
  // mktime reads the UTC fields as local standard time (gmtime sets no
  // daylight saving), so the difference is the standard offset.
  int minutes = static_cast<int>(static_cast<long long>(now - DateUtils::threadsafe_mktime(&utc)) / 60);
  if (local.tm_isdst > 0) minutes += 60;
  return minutes * DateUtils::g_secondsPerMinute;
}
