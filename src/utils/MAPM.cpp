// MAPM's storage, exact arithmetic, division, rounding and texts; inline 128-bit fast paths, GMP beyond.
#include <vantor/utils/MAPM.hpp>

#include "MAPMInternal.hpp"

#include <vantor/exceptions/ExceptionKinds.hpp>

#include <gmp.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>

namespace {

// No exact result may need more digits than this (GMP aborts the process when
// it cannot allocate, so runaway sizes are refused before they are built).
constexpr long long kMaxDigits = 100000000;
// Decimal exponents stay far inside 64 bits, so sums of two never overflow.
constexpr long long kMaxExponent = 1LL << 60;
// Saturation point for an exponent read from text. One more step gives at most 10^16 + 9, so the
// accumulator in `parseNumber` cannot overflow however many exponent digits follow, and the
// clamped value stays well under `kMaxExponent`.
constexpr long long kTextExponentClamp = 1000000000000000LL;
// Division from this many places on rounds instead of truncating.
constexpr int kRoundingDividePlaces = 250;

// Covers 10^0 to 10^38, the largest power of ten below 2^128. The multiplication after the last
// row wraps, which is harmless for an unsigned type, and its result is not stored.
struct U128Table {
  u128 pow10[39];
  u128 mulLimit[39];  // the largest value that can be multiplied by 10^i
  constexpr U128Table() : pow10(), mulLimit() {
    u128 p = 1;
    for (int i = 0; i < 39; ++i) {
      pow10[i] = p;
      mulLimit[i] = ~static_cast<u128>(0) / p;
      p *= 10;
    }
  }
};
constexpr U128Table kU128;

// Owns 400 initialised GMP integers, one for each power from 10^0. Copying is deleted because two
// copies would clear the same limbs twice. `get` does no range check; `pow10Mpz` tests the index
// first.
class Pow10Cache {
public:
  static constexpr unsigned long size = 400;
  Pow10Cache() {
    for (unsigned long i = 0; i < size; ++i) {
      mpz_init(values_[i]);
      mpz_ui_pow_ui(values_[i], 10, i);
    }
  }
  ~Pow10Cache() {
    for (auto& v : values_) mpz_clear(v);
  }
  Pow10Cache(const Pow10Cache&) = delete;
  Pow10Cache& operator=(const Pow10Cache&) = delete;
  mpz_srcptr get(unsigned long n) const { return values_[n]; }

private:
  mpz_t values_[size];
};

// Exact digit count of a non-zero value; zero is excluded because `__builtin_clzll(0)` is
// undefined. 1233/4096 approximates log10(2), so the bit length gives an estimate that one table
// lookup corrects. For 999 and 1000 alike bits = 10 and t = 3; only 1000 reaches 10^3, giving 3
// and 4 digits.
unsigned digitsU128(u128 v) {
  const auto hi = static_cast<std::uint64_t>(v >> 64), lo = static_cast<std::uint64_t>(v);
  const int bits = hi != 0 ? 128 - __builtin_clzll(hi) : 64 - __builtin_clzll(lo);
  const unsigned t = static_cast<unsigned>(bits) * 1233 >> 12;
  return t + (v >= kU128.pow10[t] ? 1 : 0);
}

// Feeds the two 64-bit halves in one after the other, which relies on `unsigned long` being 64
// bits wide.
void mpzFromU128(mpz_ptr out, u128 mag) {
  mpz_set_ui(out, static_cast<unsigned long>(mag >> 64));
  mpz_mul_2exp(out, out, 64);
  mpz_add_ui(out, out, static_cast<unsigned long>(mag));
}

[[noreturn]] void raiseDivisionByZero(const XMLCh* operation) {
  VANTOR_RAISE(IllegalArgumentException, operation, u"Division by zero [err:FOAR0001]", nullptr);
}

[[noreturn]] void raiseInvalidText() {
  VANTOR_RAISE(IllegalArgumentException, u"MAPM::MAPM", u"Invalid number text [err:FORG0001]", nullptr);
}

// Multiplies in place only when the product fits 128 bits; on false `v` is unchanged. `n` must not
// be negative. The test for 38 comes before the table lookup and keeps the index in range. With n
// = 38 the limit is 3, so v = 4 is refused.
bool timesPow10(u128& v, long long n) {
  if (n == 0) return true;
  if (n > 38 || v > kU128.mulLimit[n]) return false;
  v *= kU128.pow10[n];
  return true;
}

// Cheap upper bound of the digits of a magnitude, for the size limits.
long long digitsBound(const MAPM& x) {
  // 39 is the digit count of 2^128 - 1, so it covers all inline mantissas without counting.
  if (!MAPMAccess::isBig(x)) return 39;
  return static_cast<long long>(mpz_sizeinbase(MAPMAccess::big(x), 10));
}

void checkDigits(long long digits, const XMLCh* operation) {
  if (digits > kMaxDigits) raiseNumericOverflow(operation);
}

// The exponent the value has in scientific notation: 1234 · 10^-2 gives 4 - 1 - 2 = 1, as in
// 1.234E1. Zero is given exponent 0.
long long sciExp(const MAPM& x) {
  return x.sign() == 0 ? 0 : MAPMAccess::digits(x) - 1 + MAPMAccess::exp(x);
}

// Compares ma · 10^sa with mb · 10^sb (shifts ≥ 0).
int compareScaled(const MAPM& a, long long sa, const MAPM& b, long long sb) {
  if (!MAPMAccess::isBig(a) && !MAPMAccess::isBig(b)) {
    u128 x = MAPMAccess::small(a), y = MAPMAccess::small(b);
    const bool fitsX = timesPow10(x, sa), fitsY = timesPow10(y, sb);
    if (fitsX && fitsY) return x < y ? -1 : (x > y ? 1 : 0);
    // The operand that no longer fits 128 bits is the larger one. If neither fits, nothing is
    // known yet and GMP has to decide.
    if (fitsX != fitsY) return fitsX ? -1 : 1;
  }
  Mpz x, y, s;
  // `pow10Mpz` may hand back `s` itself, so each power is used up by its multiplication before `s`
  // serves the next call.
  mpz_mul(x.get(), MagView(a).get(), pow10Mpz(static_cast<unsigned long>(sa), s));
  mpz_mul(y.get(), MagView(b).get(), pow10Mpz(static_cast<unsigned long>(sb), s));
  const int c = mpz_cmp(x.get(), y.get());
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Orders two non-zero magnitudes, cheapest test first: equal exponents compare mantissas directly,
// and different scientific exponents settle it alone.
int compareMagnitudes(const MAPM& a, const MAPM& b) {
  const long long ea = MAPMAccess::exp(a), eb = MAPMAccess::exp(b);
  if (ea == eb) {
    if (!MAPMAccess::isBig(a) && !MAPMAccess::isBig(b)) {
      const u128 x = MAPMAccess::small(a), y = MAPMAccess::small(b);
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    const int c = mpz_cmp(MagView(a).get(), MagView(b).get());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  // This test also bounds the scaling below. Once the scientific exponents agree, the exponents
  // differ only by the difference in digit counts, so 1E1000000 against 1 never builds a huge
  // power. 12 · 10^3 and 1234 · 10^1 both have exponent 4 and compare as 1200 against 1234.
  const long long xa = sciExp(a), xb = sciExp(b);
  if (xa != xb) return xa < xb ? -1 : 1;
  return ea >= eb ? compareScaled(a, ea - eb, b, 0) : compareScaled(a, 0, b, eb - ea);
}

// Whether the leading digits of |a| compare below those of |b| (as numbers in [1, 10)).
bool mantissaBelow(const MAPM& a, const MAPM& b) {
  // Padding the shorter mantissa to the same digit count makes the integers comparable as leading
  // digits: 15 against 2 becomes 15 against 20, so 1.5 is below 2.
  const long long da = MAPMAccess::digits(a), db = MAPMAccess::digits(b);
  return (da <= db ? compareScaled(a, db - da, b, 0) : compareScaled(a, 0, b, da - db)) < 0;
}

// Powers of ten as four 64-bit limbs, for products that outgrow 128 bits
// but stay on the stack.
constexpr int kLimbPowers = 78;  // 10^77 < 2^256
// Limbs are stored least significant first. `size` leaves out high zero limbs, because GMP's
// low-level division needs a divisor whose top limb is non-zero.
struct LimbTable {
  mp_limb_t limbs[kLimbPowers][4];
  mp_size_t size[kLimbPowers];
  constexpr LimbTable() : limbs(), size() {
    mp_limb_t v[4] = {1, 0, 0, 0};
    for (int i = 0; i < kLimbPowers; ++i) {
      mp_size_t n = 4;
      while (n > 1 && v[n - 1] == 0) --n;
      for (int j = 0; j < 4; ++j) limbs[i][j] = v[j];
      size[i] = n;
      u128 carry = 0;
      for (auto& limb : v) {
        const u128 t = static_cast<u128>(limb) * 10 + carry;
        limb = static_cast<mp_limb_t>(t);
        carry = t >> 64;
      }
    }
  }
};
constexpr LimbTable kLimbs;

// A magnitude under construction: inline while it fits.
struct Magnitude {
  // The defaults stand for zero. `divideInline` relies on this when it leaves the quotient
  // untouched.
  bool isSmall = true;
  u128 small = 0;
  Mpz big;

  // Drops high zero limbs first, so that a value of up to 128 bits ends up in `small` even when
  // the caller passes more limbs.
  void setLimbs(const mp_limb_t* d, mp_size_t n) {
    while (n > 0 && d[n - 1] == 0) --n;
    isSmall = n <= 2;
    if (isSmall) {
      small = n == 0 ? 0 : (static_cast<u128>(n == 2 ? d[1] : 0) << 64 | d[0]);
      return;
    }
    mpz_t view;
    // The view only points at the caller's limbs, which live on the stack in `divideInline`;
    // `mpz_set` copies them before they go away.
    mpz_set(big.get(), mpz_roinit_n(view, d, n));
  }
  // Call it once per result: for a large magnitude, `MAPMAccess::make` strips `big` in place and
  // may swap its storage away.
  MAPM make(int sign, long long exp) {
    return isSmall ? MAPMAccess::make(sign, small, exp) : MAPMAccess::make(sign, big, exp);
  }
};

// m · 10^s (s < kLimbPowers) into six limbs; returns the size.
mp_size_t scaledLimbs(u128 m, long long s, mp_limb_t* out) {
  const mp_limb_t ml[2] = {static_cast<mp_limb_t>(m), static_cast<mp_limb_t>(m >> 64)};
  const mp_size_t mn = ml[1] != 0 ? 2 : 1, pn = kLimbs.size[s];
  // `mpn_mul` requires the longer operand first. Two limbs times at most four fill at most six,
  // which is the size `out` must have.
  if (mn >= pn) {
    mpn_mul(out, ml, mn, kLimbs.limbs[s], pn);
  } else {
    mpn_mul(out, kLimbs.limbs[s], pn, ml, mn);
  }
  mp_size_t n = mn + pn;
  while (n > 1 && out[n - 1] == 0) --n;
  return n;
}

// q = floor(ma · 10^sa / (mb · 10^sb)) and the remainder (non-zero operands).
// Inline operands never reach the heap: 128-bit arithmetic, else limbs on the stack.
struct Division {
  Magnitude q, r;
};

// Returns false, with `d` untouched, when an operand is on the heap or a shift is outside the limb
// table. The divisor must be non-zero.
bool divideInline(const MAPM& a, long long sa, const MAPM& b, long long sb, Division& d) {
  if (MAPMAccess::isBig(a) || MAPMAccess::isBig(b) || sa >= kLimbPowers || sb >= kLimbPowers) return false;
  u128 x = MAPMAccess::small(a), y = MAPMAccess::small(b);
  if (timesPow10(x, sa) && timesPow10(y, sb)) {
    // When both scaled values fit 64 bits, a native 64-bit division replaces the slower 128-bit
    // one.
    if ((x >> 64) == 0 && (y >> 64) == 0) {
      const auto x64 = static_cast<std::uint64_t>(x), y64 = static_cast<std::uint64_t>(y);
      d.q.small = x64 / y64;
      d.r.small = x64 % y64;
    } else {
      d.q.small = x / y;
      d.r.small = x % y;
    }
    return true;
  }
  mp_limb_t num[6], den[6], quot[6], rem[6];
  // The original mantissas are read again here, because `x` may already have been scaled before
  // the scaling of `y` failed.
  const mp_size_t nn = scaledLimbs(MAPMAccess::small(a), sa, num);
  const mp_size_t dn = scaledLimbs(MAPMAccess::small(b), sb, den);
  // `mpn_tdiv_qr` needs a numerator at least as long as the divisor. A shorter one is smaller, so
  // the quotient stays zero and the numerator is the remainder.
  if (nn < dn) {
    d.r.setLimbs(num, nn);
    return true;
  }
  mpn_tdiv_qr(quot, rem, 0, num, nn, den, dn);
  // The division writes nn - dn + 1 quotient limbs and dn remainder limbs; their high limbs may be
  // zero, which `setLimbs` removes.
  d.q.setLimbs(quot, nn - dn + 1);
  d.r.setLimbs(rem, dn);
  return true;
}

void divideScaled(const MAPM& a, long long sa, const MAPM& b, long long sb, Division& d) {
  if (divideInline(a, sa, b, sb, d)) return;
  Mpz x, y, s;
  mpz_mul(x.get(), MagView(a).get(), pow10Mpz(static_cast<unsigned long>(sa), s));
  mpz_mul(y.get(), MagView(b).get(), pow10Mpz(static_cast<unsigned long>(sb), s));
  // GMP results are marked large whatever their size; `MAPMAccess::make` moves those of up to 128
  // bits back inline.
  d.q.isSmall = d.r.isSmall = false;
  mpz_tdiv_qr(d.q.big.get(), d.r.big.get(), x.get(), y.get());
}

// |a / b| truncated to `digits` significant digits, with the given sign.
MAPM truncatedQuotient(const MAPM& a, const MAPM& b, long long digits, int sign) {
  // Scaling leaves the numerator with about `digits` more digits than the divisor, so the size is
  // refused here, before a power of ten is built.
  checkDigits(digits + digitsBound(b), u"MAPM::divide");
  // Exponent of the quotient's first digit, one less when the dividend's leading digits are below
  // the divisor's. For 1 / 3 with 5 digits, eq = -1, unit = -5 and shift = 5, so 100000 / 3 =
  // 33333 and the result is 33333 · 10^-5.
  const long long eq = sciExp(a) - sciExp(b) - (mantissaBelow(a, b) ? 1 : 0);
  const long long unit = eq - digits + 1;
  const long long shift = MAPMAccess::exp(a) - MAPMAccess::exp(b) - unit;
  Division d;
  // Only one side is scaled: a positive shift lengthens the dividend, a negative one the divisor,
  // so both stay integers.
  divideScaled(a, std::max(shift, 0LL), b, std::max(-shift, 0LL), d);
  return d.q.make(sign, unit);
}

// The first two significant digits of a non-zero magnitude, as 10..99.
unsigned leadingPair(const MAPM& x) {
  const long long n = MAPMAccess::digits(x);
  // A lone digit is padded, so 7 gives 70. Longer values lose all but two digits: 12345 / 10^3 =
  // 12.
  if (n == 1) return static_cast<unsigned>(MAPMAccess::small(x)) * 10;
  if (!MAPMAccess::isBig(x)) return static_cast<unsigned>(MAPMAccess::small(x) / kU128.pow10[n - 2]);
  Mpz q, s;
  mpz_tdiv_q(q.get(), MAPMAccess::big(x), pow10Mpz(static_cast<unsigned long>(n - 2), s));
  return static_cast<unsigned>(mpz_get_ui(q.get()));
}

// The digit count of the classic truncating division: the operands are scaled
// so that the divisor's first base-100 digit reaches 50, and the difference of
// their magnitudes adds to places + 1.
long long truncatingDigits(const MAPM& a, const MAPM& b, int places) {
  // For 9 / 2 the pair is 20 and k = 100 / 21 = 4. 9 · 4 = 36 gains a digit, so nexp rises from 0
  // to 1 and 30 places give 32 digits. The divisor cannot gain one, since k · (b0 + 1) is at most
  // 100.
  const unsigned b0 = leadingPair(b);
  long long nexp = sciExp(a) - sciExp(b);
  if (b0 < 50) {
    // a · k gains a digit when its mantissa times k reaches 10.
    const unsigned k = 100 / (b0 + 1);
    const MAPM scaled = a.abs() * MAPM(static_cast<int>(k));
    nexp += sciExp(scaled) - sciExp(a);
  }
  // A quotient below one gets no deduction for its negative exponent; it still receives places + 1
  // significant digits.
  return std::max(nexp, 0LL) + places + 1;
}

// Fills `buf` from its end with groups of 19 digits, then puts the remaining head in front. The
// largest value takes two groups, 38 characters, so 40 suffice.
void appendU128(std::string& out, u128 v) {
  char buf[40];
  char* end = buf + sizeof buf;
  char* p = end;
  while ((v >> 64) != 0) {
    // Nineteen digits at a time keep most divisions in 64 bits.
    const u128 q = v / kU128.pow10[19];
    auto low = static_cast<std::uint64_t>(v - q * kU128.pow10[19]);
    // All 19 positions are written, zeros included, because higher digits precede them; stopping
    // at low = 0 would lose inner zeros.
    for (int i = 0; i < 19; ++i) {
      *--p = static_cast<char>('0' + low % 10);
      low /= 10;
    }
    v = q;
  }
  char head[20];
  // The head is printed without padding. It is zero only for the value zero, since the loop runs
  // on values of at least 2^64 and leaves a quotient of at least 1.
  const auto r = std::to_chars(head, head + sizeof head, static_cast<std::uint64_t>(v));
  out.append(head, r.ptr);
  out.append(p, end);
}

// The decimal digits of the magnitude.
std::string mantissaDigits(const MAPM& x) {
  std::string s;
  if (!MAPMAccess::isBig(x)) {
    appendU128(s, MAPMAccess::small(x));
    return s;
  }
  // GMP asks for two characters beyond the digit estimate, for a sign and the terminator. The
  // estimate may be one too high, so the real length is measured afterwards.
  s.resize(mpz_sizeinbase(MAPMAccess::big(x), 10) + 2);
  mpz_get_str(s.data(), 10, MAPMAccess::big(x));
  s.resize(std::strlen(s.c_str()));
  return s;
}

// Reads the digits of [first, last) (the point skipped) as a magnitude.
MAPM digitsToMagnitude(const char* first, const char* last, long long exp) {
  while (first != last && (*first == '0' || *first == '.')) ++first;
  u128 small = 0;
  int count = 0;
  const char* p = first;
  // 38 digits are at most 10^38 - 1 and always fit 128 bits, so no overflow test is needed.
  // Leading zeros were skipped and do not use up this budget.
  for (; p != last && count < 38; ++p) {
    if (*p == '.') continue;
    small = small * 10 + static_cast<unsigned>(*p - '0');
    ++count;
  }
  // Reached the end: the inline value is complete, and text of zeros only gives zero here.
  // Otherwise the digits are gathered again from the start, without the point, for `mpz_set_str`.
  if (p == last) return MAPMAccess::make(1, small, exp);
  std::string digits;
  digits.reserve(static_cast<std::size_t>(last - first));
  for (const char* q = first; q != last; ++q) {
    if (*q != '.') digits.push_back(*q);
  }
  Mpz big;
  mpz_set_str(big.get(), digits.c_str(), 10);
  return MAPMAccess::make(1, big, exp);
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Accepts an optional sign, digits with an optional point, and an optional exponent, and the text
// must end there; spaces are refused. "1." and ".5" pass, "." and "1e" raise. Null raises as well.
MAPM parseNumber(const char* text) {
  if (text == nullptr) raiseInvalidText();
  const char* p = text;
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  const char* first = p;
  while (isDigit(*p)) ++p;
  const bool intDigits = p != first;
  long long fractionDigits = 0;
  if (*p == '.') {
    ++p;
    for (; isDigit(*p); ++p) ++fractionDigits;
  }
  if (!intDigits && fractionDigits == 0) raiseInvalidText();
  const char* last = p;
  long long exponent = 0;
  if (*p == 'e' || *p == 'E') {
    ++p;
    const bool negativeExp = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    if (!isDigit(*p)) raiseInvalidText();
    // The loop keeps consuming digits after the clamp is reached, so the end-of-text test below
    // still sees what follows them.
    for (; isDigit(*p); ++p) exponent = std::min(exponent * 10 + (*p - '0'), kTextExponentClamp);
    if (negativeExp) exponent = -exponent;
  }
  if (*p != '\0') raiseInvalidText();
  // Digits after the point lower the exponent: "12.34e5" has two, so it becomes 1234 · 10^3.
  MAPM m = digitsToMagnitude(first, last, exponent - fractionDigits);
  return negative ? -m : m;
}

}  // namespace

// ---- storage ---------------------------------------------------------------

mpz_srcptr pow10Mpz(unsigned long n, Mpz& scratch) {
  // Built on the first call and shared from then on; C++ makes this initialisation thread-safe.
  // Larger powers are computed into `scratch`, so the returned pointer is good only until
  // `scratch` is reused or destroyed.
  static const Pow10Cache cache;
  if (n < Pow10Cache::size) return cache.get(n);
  mpz_ui_pow_ui(scratch.get(), 10, n);
  return scratch.get();
}

MAPM roundedQuotient(const MAPM& a, const MAPM& b, long long digits, int sign) {
  // One extra digit is computed and then rounded away; `round(digits - 1)` keeps `digits` digits.
  // Half-up rounding looks only at that next digit, so the truncated tail does not matter: 2 / 3
  // with 3 digits goes from 0.6666 to 0.667. The sign is applied last, so halves move away from
  // zero.
  const MAPM t = truncatedQuotient(a, b, digits + 1, 1).round(static_cast<int>(digits - 1));
  return sign < 0 ? -t : t;
}

void raiseNumericOverflow(const XMLCh* operation) {
  VANTOR_RAISE(IllegalArgumentException, operation, u"Numeric operation overflow [err:FOAR0002]", nullptr);
}

// Brings a value to its one stored form, a mantissa without trailing zeros: 1200 · 10^-2 becomes
// 12 · 10^0. `hash`, `is_even` and `toInt64` rely on this form.
MAPM MAPMAccess::make(int sign, u128 mag, long long exp) {
  MAPM r;
  // Zero drops the given sign and exponent. It must leave here, since it would divide by ten
  // forever below.
  if (mag == 0) return r;
  // Strip trailing zeros; the low bit tells most odd values apart at once.
  while ((static_cast<std::uint64_t>(mag) & 1) == 0) {
    // Once the value fits 64 bits, the cheaper loop finishes the stripping.
    if ((mag >> 64) == 0) {
      auto v = static_cast<std::uint64_t>(mag);
      for (; v % 10 == 0; ++exp) v /= 10;
      mag = v;
      break;
    }
    if (mag % 10 != 0) break;
    mag /= 10;
    ++exp;
  }
  // Tested after stripping, because each removed zero raises the exponent.
  if (exp > kMaxExponent || exp < -kMaxExponent) raiseNumericOverflow(u"MAPM::MAPM");
  std::memcpy(r.store_, &mag, sizeof mag);
  r.exp_ = exp;
  r.sign_ = static_cast<signed char>(sign);
  return r;
}

// Consumes `mag`: it is stripped in place, and a large result takes its limbs by swapping instead
// of copying.
MAPM MAPMAccess::make(int sign, Mpz& mag, long long exp) {
  mpz_ptr z = mag.get();
  if (mpz_sgn(z) == 0) return MAPM();
  if (mpz_divisible_ui_p(z, 10)) {
    // 10^19 is the largest power of ten in 64 bits, so long runs of zeros go 19 at a time and the
    // rest singly.
    constexpr unsigned long tenPow19 = 10000000000000000000UL;
    for (; mpz_divisible_ui_p(z, tenPow19); exp += 19) mpz_divexact_ui(z, z, tenPow19);
    for (; mpz_divisible_ui_p(z, 10); ++exp) mpz_divexact_ui(z, z, 10);
  }
  // A base-2 size is exact, so a heap mantissa is at least 2^128 and smaller ones are inline. Limb
  // 1 reads as zero when the number has only one.
  if (mpz_sizeinbase(z, 2) <= 128) {
    const u128 small = static_cast<u128>(mpz_getlimbn(z, 1)) << 64 | mpz_getlimbn(z, 0);
    return make(sign, small, exp);
  }
  if (exp > kMaxExponent || exp < -kMaxExponent) raiseNumericOverflow(u"MAPM::MAPM");
  MAPM r;
  // `store_` holds either the 128-bit value or a GMP header built in place; `big_` tells which.
  mpz_init(new (r.store_) __mpz_struct);
  mpz_swap(big(r), z);
  r.big_ = true;
  r.exp_ = exp;
  r.sign_ = static_cast<signed char>(sign);
  return r;
}

long long MAPMAccess::digits(const MAPM& x) {
  if (!x.big_) {
    const u128 m = small(x);
    return m == 0 ? 1 : digitsU128(m);
  }
  // mpz_sizeinbase may count one digit too many.
  const auto n = static_cast<long long>(mpz_sizeinbase(big(x), 10));
  Mpz scratch;
  // 10^(n-1) is the smallest number with n digits; below it the estimate was one too high.
  return mpz_cmp(big(x), pow10Mpz(static_cast<unsigned long>(n - 1), scratch)) < 0 ? n - 1 : n;
}

// Multiplies by 10^by through the exponent alone. The limit test of `make` is not passed here, so
// the caller has to keep the exponent in range. Zero keeps its exponent.
MAPM MAPMAccess::shifted(const MAPM& x, long long by) {
  MAPM r(x);
  if (r.sign_ != 0) r.exp_ += by;
  return r;
}

void MAPMAccess::magnitude(const MAPM& x, mpz_ptr out) {
  if (x.big_) {
    mpz_set(out, big(x));
  } else {
    mpzFromU128(out, small(x));
  }
}

MAPM::MAPM(int value) : MAPM(static_cast<long long>(value)) {}

MAPM::MAPM(long value) : MAPM(static_cast<long long>(value)) {}

MAPM::MAPM(long long value) {
  if (value == 0) return;
  // Negating in unsigned arithmetic also works for the most negative value, whose magnitude 2^63
  // has no signed counterpart.
  const std::uint64_t mag = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  *this = MAPMAccess::make(value < 0 ? -1 : 1, mag, 0);
}

MAPM::MAPM(double value) {
  if (!std::isfinite(value)) {
    VANTOR_RAISE(IllegalArgumentException, u"MAPM::MAPM", u"A NaN or infinite double is not a number [err:FOCA0002]",
                 nullptr);
  }
  char buf[40];
  // Takes 15 significant decimal digits, not the exact binary value, so 0.1 becomes exactly 0.1.
  // Doubles that differ only beyond the fifteenth digit give the same number.
  const auto r = std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::scientific, 14);
  *r.ptr = '\0';
  *this = parseNumber(buf);
}

MAPM::MAPM(const char* text) {
  *this = parseNumber(text);
}

// Constructs a new GMP integer over `store_`; `*this` must not own one already, or its limbs would
// leak.
void MAPM::copyBig(const MAPM& other) {
  mpz_init_set(new (store_) __mpz_struct, MAPMAccess::big(other));
}

MAPM& MAPM::assignBig(const MAPM& other) {
  if (this == &other) return *this;
  // With both on the heap, the limbs already allocated can be reused. Otherwise the storage kind
  // changes, so a full copy is made first and moved in.
  if (big_ && other.big_) {
    mpz_set(MAPMAccess::big(*this), MAPMAccess::big(other));
    exp_ = other.exp_;
    sign_ = other.sign_;
    return *this;
  }
  MAPM copy(other);
  return *this = std::move(copy);
}

// Valid only while `big_` is set. The flag is not reset, so the caller must replace the storage or
// be ending the object's life.
void MAPM::releaseBig() noexcept {
  mpz_clear(MAPMAccess::big(*this));
}

// ---- exact arithmetic ------------------------------------------------------

namespace {

// sa · |a| + sb · |b| through GMP integers (a scaled operand, a sum beyond
// 128 bits); apart from `addSigned`, so that inline sums keep a small frame.
[[gnu::noinline]] MAPM addOnHeap(const MAPM& a, const MAPM& b, int sa, int sb, long long e, long long da,
                                 long long db) {
  // The gap between the exponents decides the size: 1E200000000 + 1 would need 200000001 digits
  // and raises instead.
  checkDigits(std::max(digitsBound(a) + da, digitsBound(b) + db), u"MAPM::add");
  Mpz x, y, s;
  mpz_mul(x.get(), MagView(a).get(), pow10Mpz(static_cast<unsigned long>(da), s));
  mpz_mul(y.get(), MagView(b).get(), pow10Mpz(static_cast<unsigned long>(db), s));
  if (sa == sb) {
    mpz_add(x.get(), x.get(), y.get());
    return MAPMAccess::make(sa, x, e);
  }
  mpz_sub(x.get(), x.get(), y.get());
  // The difference is negative when |b| was larger, and the result then takes the sign of b.
  const int sign = mpz_sgn(x.get()) < 0 ? sb : sa;
  mpz_abs(x.get(), x.get());
  return MAPMAccess::make(sign, x, e);
}

// a + flip · b.
MAPM addSigned(const MAPM& a, const MAPM& b, int flip) {
  const int sa = a.sign(), sb = b.sign() * flip;
  // Zeros leave before the alignment; otherwise adding zero to a number with a large exponent
  // would scale it for nothing.
  if (sb == 0) return a;
  if (sa == 0) return flip < 0 ? -b : b;
  const long long ea = MAPMAccess::exp(a), eb = MAPMAccess::exp(b);
  const long long e = std::min(ea, eb), da = ea - e, db = eb - e;
  if (!MAPMAccess::isBig(a) && !MAPMAccess::isBig(b)) {
    u128 x = MAPMAccess::small(a), y = MAPMAccess::small(b);
    if (timesPow10(x, da) && timesPow10(y, db)) {
      u128 sum;
      // Opposite signs subtract the smaller magnitude from the larger, as unsigned values cannot
      // go negative. Equal magnitudes give zero, where `make` ignores the sign.
      if (sa != sb) return x >= y ? MAPMAccess::make(sa, x - y, e) : MAPMAccess::make(sb, y - x, e);
      if (!__builtin_add_overflow(x, y, &sum)) return MAPMAccess::make(sa, sum, e);
    }
  }
  return addOnHeap(a, b, sa, sb, e, da, db);
}

}  // namespace

MAPM operator+(const MAPM& a, const MAPM& b) {
  return addSigned(a, b, 1);
}

MAPM operator-(const MAPM& a, const MAPM& b) {
  return addSigned(a, b, -1);
}

namespace {

// A product beyond 128 bits, through GMP integers; apart from `operator*`,
// so that inline products keep a small frame.
[[gnu::noinline]] MAPM multiplyOnHeap(const MAPM& a, const MAPM& b, int sign, long long e) {
  checkDigits(digitsBound(a) + digitsBound(b), u"MAPM::multiply");
  Mpz p;
  mpz_mul(p.get(), MagView(a).get(), MagView(b).get());
  return MAPMAccess::make(sign, p, e);
}

}  // namespace

MAPM operator*(const MAPM& a, const MAPM& b) {
  if (a.sign_ == 0 || b.sign_ == 0) return MAPM();
  const int sign = a.sign_ * b.sign_;
  const long long e = a.exp_ + b.exp_;
  if (!a.big_ && !b.big_) {
    const u128 x = MAPMAccess::small(a), y = MAPMAccess::small(b);
    u128 p;
    // Two factors below 2^64 cannot overflow 128 bits, so the checked multiplication is left to
    // larger ones. `make` removes zeros the product gains, as in 4 · 25 = 1 · 10^2.
    if ((x >> 64) == 0 && (y >> 64) == 0) return MAPMAccess::make(sign, x * y, e);
    if (!__builtin_mul_overflow(x, y, &p)) return MAPMAccess::make(sign, p, e);
  }
  return multiplyOnHeap(a, b, sign, e);
}

MAPM operator/(const MAPM& a, const MAPM& b) {
  // Precision follows the longer operand, with at least 30 places. 1 / 3 therefore gives 31
  // threes, truncated. The cap keeps the conversion to `int` in range.
  const long long places = std::max({30LL, a.significant_digits(), b.significant_digits()});
  return a.divide(b, static_cast<int>(std::min(places, kMaxDigits)));
}

MAPM MAPM::operator-() const {
  MAPM r(*this);
  r.sign_ = static_cast<signed char>(-r.sign_);
  return r;
}

int MAPM::compare(const MAPM& b) const {
  if (sign_ != b.sign_) return sign_ < b.sign_ ? -1 : 1;
  if (sign_ == 0) return 0;
  const int c = compareMagnitudes(*this, b);
  // Among negative numbers the larger magnitude is the smaller value.
  return sign_ > 0 ? c : -c;
}

bool MAPM::toInt64(long long& out) const {
  if (sign_ == 0) {
    out = 0;
    return true;
  }
  // A heap mantissa is at least 2^128; a negative exponent leaves a fraction.
  if (big_ || exp_ < 0 || exp_ > 18) return false;
  u128 magnitude = MAPMAccess::small(*this);
  // The negative range reaches one further, to -2^63. `out` is written only on success.
  const u128 limit = sign_ < 0 ? (u128(1) << 63) : (u128(1) << 63) - 1;
  if (magnitude > limit) return false;
  // The magnitude is at most 2^63 before each step, so the product cannot overflow 128 bits.
  for (long long i = 0; i < exp_; ++i) {
    magnitude *= 10;
    if (magnitude > limit) return false;
  }
  // 2^63 itself does not fit a signed 64-bit value, so one is taken off before negating and again
  // after: -(2^63 - 1) - 1. The magnitude is non-zero here, so the subtraction cannot wrap.
  out = sign_ < 0 ? static_cast<long long>(-static_cast<std::int64_t>(magnitude - 1) - 1)
                  : static_cast<long long>(magnitude);
  return true;
}

// Equal values hash alike because they share one stored form and the limbs are read the same way
// for inline and heap mantissas.
std::size_t MAPM::hash() const {
  const MagView magnitude(*this);
  const mpz_srcptr m = magnitude.get();
  std::size_t h = static_cast<std::size_t>(exp_) * 0x9E3779B97F4A7C15ull ^ static_cast<std::size_t>(sign_ + 1);
  for (std::size_t i = 0, n = mpz_size(m); i < n; ++i)
    h = (h ^ static_cast<std::size_t>(mpz_getlimbn(m, static_cast<mp_size_t>(i)))) * 0x100000001B3ull;
  return h;
}

MAPM MAPM::abs() const {
  MAPM r(*this);
  if (r.sign_ < 0) r.sign_ = 1;
  return r;
}

// ---- division --------------------------------------------------------------

MAPM MAPM::divide(const MAPM& b, int places) const {
  // Tested before the zero dividend, so 0 / 0 raises as well.
  if (b.sign_ == 0) raiseDivisionByZero(u"MAPM::divide");
  if (sign_ == 0) return MAPM();
  places = std::max(places, 0);
  const int sign = sign_ * b.sign_;
  // `places` is added to the digits gained from the exponents, so it fixes significant digits, not
  // decimals. 200 / 3 with 3 places has nexp = 2 and yields 6 digits, 66.6666.
  if (places < kRoundingDividePlaces) return truncatedQuotient(*this, b, truncatingDigits(*this, b, places), sign);
  const long long nexp = sciExp(*this) - sciExp(b);
  return roundedQuotient(*this, b, std::max(nexp, 0LL) + places + 1, sign);
}

void MAPM::integer_div_rem(const MAPM& b, MAPM& quotient, MAPM& remainder) const {
  if (b.sign_ == 0) raiseDivisionByZero(u"MAPM::integer_div_rem");
  // A smaller scientific exponent proves |a| < |b|, so the quotient is zero and the dividend is
  // the remainder. It is copied first, since `quotient` may be the same object as `*this`.
  if (sign_ == 0 || sciExp(*this) < sciExp(b)) {
    MAPM r(*this);
    quotient = MAPM();
    remainder = std::move(r);
    return;
  }
  const long long shift = exp_ - b.exp_;
  // Only a lengthened dividend needs the check. With a negative shift the scaled divisor has no
  // more digits than the dividend, because its scientific exponent is not larger.
  checkDigits(digitsBound(*this) + std::max(shift, 0LL), u"MAPM::integer_divide");
  Division d;
  divideScaled(*this, std::max(shift, 0LL), b, std::max(-shift, 0LL), d);
  // Both results are built before either is stored: they may alias the operands.
  MAPM r = d.r.make(sign_, std::min(exp_, b.exp_));
  // The quotient is truncated toward zero and the remainder has the dividend's sign, in units of
  // the smaller exponent. -7.5 by 2 becomes 75 / 20 = 3 rest 15, so the results are -3 and -1.5.
  MAPM q = d.q.make(sign_ * b.sign_, 0);
  quotient = std::move(q);
  remainder = std::move(r);
}

MAPM MAPM::integer_divide(const MAPM& b) const {
  MAPM q, r;
  integer_div_rem(b, q, r);
  return q;
}

MAPM MAPM::rem(const MAPM& b) const {
  MAPM q, r;
  integer_div_rem(b, q, r);
  return r;
}

// ---- rounding --------------------------------------------------------------

namespace {

// The magnitude with its last `drop` (≥ 1) digits removed, truncated or rounded half up.
MAPM dropDigits(const MAPM& x, long long drop, bool roundHalfUp) {
  // Returns a non-negative result; callers put the sign back. Dropping all digits is allowed: 7
  // with one dropped rounds to 1. A carry needs no special care, as 99 becomes 10 and `make`
  // strips the zero.
  const long long e = MAPMAccess::exp(x) + drop;
  if (!MAPMAccess::isBig(x) && drop <= 38) {
    const u128 m = MAPMAccess::small(x), unit = kU128.pow10[drop];
    const u128 q = m / unit;
    const bool up = roundHalfUp && m - q * unit >= unit / 2;
    return MAPMAccess::make(1, q + (up ? 1 : 0), e);
  }
  Mpz q, r, s;
  mpz_srcptr unit = pow10Mpz(static_cast<unsigned long>(drop), s);
  mpz_tdiv_qr(q.get(), r.get(), MagView(x).get(), unit);
  if (roundHalfUp) {
    // Doubling the remainder compares it with half the unit without dividing the unit.
    mpz_mul_2exp(r.get(), r.get(), 1);
    if (mpz_cmp(r.get(), unit) >= 0) mpz_add_ui(q.get(), q.get(), 1);
  }
  return MAPMAccess::make(1, q, e);
}

// |x| truncated to an integer.
MAPM truncatedMagnitude(const MAPM& x) {
  if (x.is_integer()) return x.abs();
  const long long drop = -MAPMAccess::exp(x);
  // With no digits before the point the result is zero; leaving here also avoids building a power
  // longer than the number.
  if (drop >= MAPMAccess::digits(x)) return MAPM();
  return dropDigits(x, drop, false);
}

}  // namespace

MAPM MAPM::floor() const {
  if (is_integer()) return *this;
  const MAPM t = truncatedMagnitude(*this);
  // Only fractions get here, so a negative value lies strictly below its truncation and needs one
  // more step: -2.3 truncates to 2 and gives -3.
  return sign_ > 0 ? t : -(t + 1);
}

MAPM MAPM::ceil() const {
  if (is_integer()) return *this;
  const MAPM t = truncatedMagnitude(*this);
  return sign_ > 0 ? t + 1 : -t;
}

MAPM MAPM::round(int places) const {
  // `places` counts digits after the first significant one, not decimals: 123456 with 2 places
  // drops 6 - 2 - 1 = 3 digits and gives 123000. At least one digit is kept, and halves round away
  // from zero.
  const long long drop = significant_digits() - std::max(places, 0) - 1;
  if (sign_ == 0 || drop <= 0) return *this;
  const MAPM r = dropDigits(*this, drop, true);
  return sign_ < 0 ? -r : r;
}

bool MAPM::is_even() const {
  // A positive exponent means a multiple of ten, hence even; a negative one leaves a fraction,
  // which is not. Only at exponent 0 does the mantissa's low bit decide.
  if (exp_ != 0) return exp_ > 0;
  return sign_ == 0 || (big_ ? mpz_even_p(MAPMAccess::big(*this)) : (MAPMAccess::small(*this) & 1) == 0);
}

bool MAPM::is_odd() const {
  // The integer test is needed because `is_even` is false for fractions too.
  return is_integer() && !is_even();
}

long long MAPM::exponent() const {
  return sciExp(*this);
}

long long MAPM::significant_digits() const {
  return MAPMAccess::digits(*this);
}

// ---- texts -----------------------------------------------------------------

std::string MAPM::toString(int places) const {
  checkDigits(places, u"MAPM::toString");
  // Zero with negative `places` prints as "0.0E0", with 0 places as "0E0".
  if (sign_ == 0) {
    std::string s = "0";
    if (places != 0) s.append(".").append(static_cast<std::size_t>(places < 0 ? 1 : places), '0');
    return s.append("E0");
  }
  // Negative `places` asks for all stored digits, so 15 prints as "1.5E1".
  if (places < 0) places = static_cast<int>(std::min(significant_digits() - 1, kMaxDigits));
  const MAPM r = round(places);
  const std::string digits = mantissaDigits(r);
  std::string s = sign_ < 0 ? "-" : "";
  s.push_back(digits[0]);
  if (places > 0) {
    s.push_back('.');
    s.append(digits, 1, std::string::npos);
    // Restores the zeros that normalising removed. The count cannot go negative, as rounding
    // leaves at most places + 1 digits.
    s.append(static_cast<std::size_t>(places) - (digits.size() - 1), '0');
  }
  char exp[24];
  // The exponent comes from the rounded value, so a carry is included: 9.99 with 1 place prints as
  // "1.0E1".
  const auto e = std::to_chars(exp, exp + sizeof exp, r.exponent());
  s.push_back('E');
  return s.append(exp, e.ptr);
}

std::string MAPM::toFixPtString(int places) const {
  // Negative `places` asks for exactly the decimals the value has.
  if (places < 0) places = static_cast<int>(std::min(std::max(-exp_, 0LL), kMaxDigits));
  // The value is `digits` followed by `zeros` zeros, over 10^places.
  MAPM scaled = *this;
  long long zeros = exp_ + places;
  if (sign_ != 0 && zeros < 0) {
    const long long drop = -zeros;
    // With more digits to drop than exist, the value is below a tenth of the last place and
    // becomes zero without building the power. An equal count may still round up: 0.007 with 2
    // places gives 0.01.
    scaled = drop > significant_digits() ? MAPM() : dropDigits(*this, drop, true);
    // Recomputed because a carry changes the exponent: 9.99 with 1 place becomes 1 · 10^1, so
    // zeros = 2 and the text is "10.0".
    zeros = MAPMAccess::exp(scaled) + places;
  }
  if (scaled.sign_ == 0) zeros = 0;
  checkDigits(zeros + places, u"MAPM::toFixPtString");
  const std::string digits = mantissaDigits(scaled);
  const auto length = static_cast<long long>(digits.size()) + zeros;
  std::string s;
  s.reserve(static_cast<std::size_t>(std::max(length, places + 1LL) + 3));
  // A value that rounded to zero loses its minus: -0.001 with 2 places prints as "0.00".
  if (sign_ < 0 && scaled.sign_ != 0) s.push_back('-');
  const long long intLength = length - places;
  if (intLength <= 0) {
    s.push_back('0');
  } else {
    // The integer part may run past the stored digits; the rest of it is zeros.
    const auto fromDigits = static_cast<std::size_t>(std::min<long long>(intLength, digits.size()));
    s.append(digits, 0, fromDigits);
    s.append(static_cast<std::size_t>(intLength) - fromDigits, '0');
  }
  if (places == 0) return s;
  s.push_back('.');
  // Zeros between the point and the first digit: 0.05 with 2 places has one digit, so intLength =
  // -1 and one zero goes in.
  if (intLength < 0) s.append(static_cast<std::size_t>(-intLength), '0');
  const auto fracStart = static_cast<std::size_t>(std::max(intLength, 0LL));
  if (fracStart < digits.size()) s.append(digits, fracStart, std::string::npos);
  // Counts the decimals written so far, so that the padding brings them to `places`: 1.5 with 3
  // places has one and gets two zeros.
  const auto written = s.size() - s.find('.') - 1;
  s.append(static_cast<std::size_t>(places) - written, '0');
  return s;
}

std::string MAPM::toIntegerString() const {
  // Cuts toward zero, so -0.7 prints as "0" without a minus. `t` carries no sign, which is why the
  // minus is taken from `*this`.
  const MAPM t = truncatedMagnitude(*this);
  if (t.sign_ == 0) return "0";
  checkDigits(t.exp_, u"MAPM::toIntegerString");
  std::string s = sign_ < 0 ? "-" : "";
  s += mantissaDigits(t);
  return s.append(static_cast<std::size_t>(t.exp_), '0');
}

double MAPM::toDouble() const {
  if (sign_ == 0) return 0.0;
  // Small mantissas and powers of ten are exact doubles: one correctly rounded step.
  static constexpr double exact10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // Below 2^53 the mantissa converts exactly, and the powers up to 10^22 are exact too. Negative
  // exponents divide, because 0.1 and its like are not exact: 15 · 10^-1 is computed as 15 / 10.
  if (!big_ && MAPMAccess::small(*this) < (static_cast<u128>(1) << 53) && exp_ >= -22 && exp_ <= 22) {
    const auto m = static_cast<double>(static_cast<std::uint64_t>(MAPMAccess::small(*this)));
    const double v = exp_ >= 0 ? m * exact10[exp_] : m / exact10[-exp_];
    return sign_ < 0 ? -v : v;
  }
  // Other values go through a text of 26 significant digits, which carries its own sign into
  // `from_chars`.
  const std::string text = toString(25);
  double v = 0.0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc::result_out_of_range) return v;
  // Beyond the double range from_chars leaves the value alone; strtod's answer.
  v = exponent() > 0 ? HUGE_VAL : 0.0;
  return sign_ < 0 ? -v : v;
}
