// The arbitrary-precision decimal number behind every numeric value, date, time and duration.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

/// An exact decimal number sign · m · 10^e (m a non-negative integer not
/// divisible by 10; zero is one value, without a sign).
///
/// Addition, subtraction, multiplication, comparison, floor, ceiling and the
/// integer divisions are exact. Division, powers, roots and the
/// transcendental functions take a number of "places": digits after the
/// first significant digit, so the result has places + 1 significant
/// digits. The overloads without places work at max(30, significant digits
/// of the operands).
///
/// Mantissas below 2^128 live inline and never allocate; larger ones live in
/// a heap integer owned by the value. Values are independent of each other
/// (copies are deep), so distinct values may be used from distinct threads.
///
/// Errors: division by zero (in `divide`, `/`, `integer_divide`, `rem`,
/// `integer_div_rem`) raises `IllegalArgumentException` with "Division by
/// zero [err:FOAR0001]"; a text that is not a number raises
/// `IllegalArgumentException` with "Invalid number text [err:FORG0001]"; a
/// product or quotient whose decimal exponent leaves the 64-bit range raises
/// `IllegalArgumentException` with "Numeric operation overflow [err:FOAR0002]".
class MAPM {
public:
  /// Powers and exponentials whose result would have a decimal exponent
  /// beyond ±`powerExponentLimit` stop early and return the limit result
  /// ±10^(powerExponentLimit + 1) (overflow) or ±10^-(powerExponentLimit + 1)
  /// (underflow), with the sign of the true result. Both lie outside the
  /// double range, and a decimal caller recognises them by `exponent()`.
  static constexpr long long powerExponentLimit = 1000000;

  MAPM() = default;
  MAPM(int value);
  MAPM(long value);
  MAPM(long long value);
  /// Through its 15 significant digits ("%.14E"), so 0.1 stays 0.1. An
  /// infinite or NaN double raises `IllegalArgumentException`.
  MAPM(double value);
  /// Reads [+-] digits [. digits] [(e|E) [+-] digits], the digits before or
  /// after the point may be empty but not both; nothing else, no spaces.
  /// A null or other text raises `IllegalArgumentException` (FORG0001).
  /// Exponents beyond ±10^15 are clamped there.
  MAPM(const char* text);
  // Copies and moves of inline values stay inline: they are most of the traffic.
  MAPM(const MAPM& other) : exp_(other.exp_), sign_(other.sign_), big_(other.big_) {
    if (big_) {
      copyBig(other);
    } else {
      std::memcpy(store_, other.store_, sizeof store_);
    }
  }
  MAPM(MAPM&& other) noexcept : exp_(other.exp_), sign_(other.sign_), big_(other.big_) {
    std::memcpy(store_, other.store_, sizeof store_);
    other.clearMoved();
  }
  MAPM& operator=(const MAPM& other) {
    if (big_ || other.big_) return assignBig(other);
    std::memcpy(store_, other.store_, sizeof store_);
    exp_ = other.exp_;
    sign_ = other.sign_;
    return *this;
  }
  MAPM& operator=(MAPM&& other) noexcept {
    if (this == &other) return *this;
    if (big_) releaseBig();
    std::memcpy(store_, other.store_, sizeof store_);
    exp_ = other.exp_;
    sign_ = other.sign_;
    big_ = other.big_;
    other.clearMoved();
    return *this;
  }
  ~MAPM() {
    if (big_) releaseBig();
  }

  // Exact arithmetic; the operators take a number on either side.
  friend MAPM operator+(const MAPM& a, const MAPM& b);
  friend MAPM operator-(const MAPM& a, const MAPM& b);
  friend MAPM operator*(const MAPM& a, const MAPM& b);
  /// `divide` at max(30, significant digits of both).
  friend MAPM operator/(const MAPM& a, const MAPM& b);
  /// `rem`.
  friend MAPM operator%(const MAPM& a, const MAPM& b) { return a.rem(b); }
  MAPM operator-() const;
  MAPM& operator+=(const MAPM& b) { return *this = *this + b; }
  MAPM& operator-=(const MAPM& b) { return *this = *this - b; }
  MAPM& operator*=(const MAPM& b) { return *this = *this * b; }
  MAPM& operator/=(const MAPM& b) { return *this = *this / b; }

  friend bool operator==(const MAPM& a, const MAPM& b) { return a.compare(b) == 0; }
  friend bool operator!=(const MAPM& a, const MAPM& b) { return a.compare(b) != 0; }
  friend bool operator<(const MAPM& a, const MAPM& b) { return a.compare(b) < 0; }
  friend bool operator<=(const MAPM& a, const MAPM& b) { return a.compare(b) <= 0; }
  friend bool operator>(const MAPM& a, const MAPM& b) { return a.compare(b) > 0; }
  friend bool operator>=(const MAPM& a, const MAPM& b) { return a.compare(b) >= 0; }

  /// −1, 0 or 1.
  int compare(const MAPM& b) const;
  /// −1, 0 or 1.
  int sign() const { return sign_; }
  MAPM abs() const;
  MAPM neg() const { return -*this; }

  /// Below 250 places the quotient is truncated, with
  /// max(nexp, 0) + places + 1 significant digits where nexp is the
  /// difference of the operands' magnitudes after scaling the divisor so its
  /// first two digits reach 50 (so 2/3 is 0.666…6 with 31 sixes, 10/3 has 32
  /// digits). From 250 places on it is rounded half away from zero to
  /// max(nexp, 0) + places + 1 digits, nexp the unscaled difference.
  MAPM divide(const MAPM& b, int places) const;
  /// The quotient truncated toward zero.
  MAPM integer_divide(const MAPM& b) const;
  /// this − b · integer_divide(b): the sign of the dividend.
  MAPM rem(const MAPM& b) const;
  /// Both of the above at once.
  void integer_div_rem(const MAPM& b, MAPM& quotient, MAPM& remainder) const;

  MAPM floor() const;
  MAPM ceil() const;
  /// Rounded half away from zero to places + 1 significant digits.
  MAPM round(int places) const;

  bool is_integer() const { return exp_ >= 0; }
  /// Whether the value holds no storage of its own, so that it may sit in
  /// arena memory whose destructors never run.
  bool is_inline() const { return !big_; }
  /// For integers: whether the value is even or odd (false for both otherwise).
  bool is_even() const;
  bool is_odd() const;
  /// The power of ten of the leading digit (0 for zero): 1.5 → 0, 3.5e38 → 38.
  long long exponent() const;
  /// Digits of the mantissa; 1 for zero.
  long long significant_digits() const;

  /// x^y at max(30, significant digits of both). y = 0 gives 1; x = 0 then
  /// gives 0 for every y (0^−1 = 0). An integer y of any size squares and
  /// multiplies as `ipow` does; otherwise exp(y · log x), which for x < 0 is
  /// 1 (the logarithm of a negative number counting as 0). See
  /// `powerExponentLimit`.
  MAPM pow(const MAPM& y) const;
  MAPM pow(const MAPM& y, int places) const;
  /// Square and multiply, rounding every step to places + 8 and the result
  /// to places (a negative n takes the reciprocal at places). n = 0 gives 1,
  /// a zero base 0.
  MAPM ipow(int n, int places) const;

  /// The functions below are rounded half away from zero to places from a
  /// result whose error is bounded; exact results (sqrt(4), exp(0), log(1))
  /// are exact. Outside the domain they give 0: sqrt and log of a negative
  /// number (log also of 0), asin and acos beyond ±1; so do sin, cos and tan
  /// of arguments beyond 10^powerExponentLimit.
  MAPM sqrt() const;
  MAPM sqrt(int places) const;
  MAPM log() const;
  MAPM log(int places) const;
  MAPM log10() const;
  MAPM log10(int places) const;
  /// See `powerExponentLimit`.
  MAPM exp() const;
  MAPM exp(int places) const;
  MAPM sin() const;
  MAPM sin(int places) const;
  MAPM cos() const;
  MAPM cos(int places) const;
  MAPM tan() const;
  MAPM tan(int places) const;
  MAPM asin() const;
  MAPM asin(int places) const;
  MAPM acos() const;
  MAPM acos(int places) const;
  MAPM atan() const;
  MAPM atan(int places) const;

  /// π/2 to 100 significant digits.
  static const MAPM& halfPi();

  /// Exponent form rounded half away from zero to places + 1 digits: one
  /// digit, ".", places digits, "E", the exponent without "+" (42 at 2
  /// places: "4.20E1"; zero: "0.0E0" at 1 place). A negative places shows
  /// every digit.
  std::string toString(int places) const;
  /// Fixed-point text rounded half away from zero to `places` digits after
  /// the point (no point for 0 places); never "-0.000". A negative places
  /// shows every digit.
  std::string toFixPtString(int places) const;
  /// The integer part (truncated toward zero).
  std::string toIntegerString() const;
  /// The nearest double to the value rounded to 26 significant digits (what
  /// `strtod` makes of the 26-digit exponent text); ±HUGE_VAL beyond the range.
  double toDouble() const;

  /// The value as a 64-bit integer in `out` when it is an integer in that range; false otherwise.
  bool toInt64(long long& out) const;

  /// Equal values hash alike (the representation is normalised), for hash sets of numbers.
  std::size_t hash() const;

private:
  friend struct MAPMAccess;

  void copyBig(const MAPM& other);
  MAPM& assignBig(const MAPM& other);
  void releaseBig() noexcept;
  // A moved-from value is zero.
  void clearMoved() noexcept {
    std::memset(store_, 0, sizeof store_);
    exp_ = 0;
    sign_ = 0;
    big_ = false;
  }

  // Inline magnitude (an unsigned 128-bit integer, read by memcpy) when
  // !big_, otherwise a GMP integer; both stay in the .cpp files. Eight-byte
  // alignment is all either needs, so values may sit in arena memory.
  alignas(8) unsigned char store_[16] = {};
  long long exp_ = 0;
  signed char sign_ = 0;
  bool big_ = false;
};

/// Lock hooks of the number library: one process-wide Xerces-C mutex.
/// The number class itself is reentrant and takes no lock; the hooks serve
/// callers that serialise work on numbers. `m_apm_enter`/`m_apm_leave` need
/// the mutex to exist (between `m_apm_mt_initialize` and `m_apm_mt_terminate`).
extern "C" {
void m_apm_mt_initialize();
void m_apm_mt_terminate();
void m_apm_enter();
void m_apm_leave();
/// Start-up and shut-down of the number library for platform initialisation:
/// the mutex, and the caches of the functions.
void m_apm_library_initialize();
void m_apm_library_terminate();
}
