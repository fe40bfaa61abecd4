// MAPM's powers, roots, logarithms, exponentials and trigonometry.
// Square roots and integer powers are decimal; the rest runs on MPFR with an
// error bound, and the precision grows until the whole error interval rounds
// to the same decimal.
#include <vantor/utils/MAPM.hpp>

#include "MAPMInternal.hpp"

#include <vantor/exceptions/XQException.hpp>

#include <gmp.h>
#include <mpfr.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace {

constexpr long long kLimit = MAPM::powerExponentLimit;
constexpr double kLog2Of10 = 3.321928094887362;
// Doublings of the precision before the nearest value is taken as it is;
// only an exact tie of a transcendental result could get this far.
constexpr int kMaxAttempts = 6;

// A variable whose significand lives inside it up to `inlineLimbs` limbs, so
// the working variables of a function at the usual precisions need no heap;
// as MPFR's custom interface asks, its precision is never changed.
class Mpfr {
public:
  explicit Mpfr(mpfr_prec_t precision) {
    if (mpfr_custom_get_size(precision) > sizeof limbs_) {
      mpfr_init2(v_, precision);
      return;
    }
    inline_ = true;
    mpfr_custom_init(limbs_, precision);
    // NaN, as mpfr_init2 leaves a variable.
    mpfr_custom_init_set(v_, MPFR_NAN_KIND, 0, precision, limbs_);
  }
  ~Mpfr() {
    if (!inline_) mpfr_clear(v_);
  }
  Mpfr(const Mpfr&) = delete;
  Mpfr& operator=(const Mpfr&) = delete;
  mpfr_ptr get() { return v_; }

private:
  static constexpr int inlineLimbs = 16;
  mpfr_t v_;
  mp_limb_t limbs_[inlineLimbs];
  bool inline_ = false;
};

// MPFR's exponent range is per thread: widened for one of our calls, so every
// decimal exponent fits, and restored after it.
class WideExponentRange {
public:
  WideExponentRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
  }
  ~WideExponentRange() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
  }
  WideExponentRange(const WideExponentRange&) = delete;
  WideExponentRange& operator=(const WideExponentRange&) = delete;

private:
  mpfr_exp_t emin_, emax_;
};

mpfr_prec_t bitsFor(long long digits) {
  return static_cast<mpfr_prec_t>(std::ceil(static_cast<double>(digits) * kLog2Of10)) + 32;
}

int defaultPlaces(const MAPM& x) {
  return static_cast<int>(std::min<long long>(std::max(30LL, x.significant_digits()), INT_MAX));
}

// The value at the variable's precision; true when it is exact.
bool toMpfr(mpfr_ptr out, const MAPM& x) {
  bool exact = mpfr_set_z(out, MagView(x).get(), MPFR_RNDN) == 0;
  const long long e = MAPMAccess::exp(x);
  if (e != 0) {
    Mpfr scale(mpfr_get_prec(out));
    exact = mpfr_ui_pow_ui(scale.get(), 10, static_cast<unsigned long>(e < 0 ? -e : e), MPFR_RNDN) == 0 && exact;
    exact = (e > 0 ? mpfr_mul(out, out, scale.get(), MPFR_RNDN) : mpfr_div(out, out, scale.get(), MPFR_RNDN)) == 0 &&
            exact;
  }
  if (x.sign() < 0) mpfr_neg(out, out, MPFR_RNDN);
  return exact;
}

// Relative error bound of an input conversion at `precision`.
void inputError(mpfr_ptr out, bool exact, mpfr_prec_t precision) {
  mpfr_set_ui_2exp(out, exact ? 0 : 1, 2 - precision, MPFR_RNDU);
}

// out += |a| · |b| · 2^shift, rounded up.
void addBound(mpfr_ptr out, mpfr_srcptr a, mpfr_srcptr b, long shift) {
  Mpfr t(64);
  mpfr_mul(t.get(), a, b, MPFR_RNDU);
  mpfr_abs(t.get(), t.get(), MPFR_RNDU);
  mpfr_mul_2si(t.get(), t.get(), shift, MPFR_RNDU);
  mpfr_add(out, out, t.get(), MPFR_RNDU);
}

// The rounding error of a result (none when MPFR reports it exact).
void addOutputError(mpfr_ptr err, mpfr_srcptr r, int ternary, mpfr_prec_t precision) {
  if (ternary == 0) return;
  Mpfr one(2);
  mpfr_set_ui(one.get(), 1, MPFR_RNDN);
  addBound(err, r, one.get(), 1 - precision);
}

// ±digits · 10^unitExp; up to 38 digits straight into an inline mantissa.
MAPM fromDigits(bool negative, const char* digits, std::size_t count, long long unitExp) {
  if (count <= 38) {
    u128 mag = 0;
    for (std::size_t i = 0; i < count; ++i) mag = mag * 10 + static_cast<unsigned>(digits[i] - '0');
    return MAPMAccess::make(negative ? -1 : 1, mag, unitExp);
  }
  std::string text(negative ? "-" : "");
  text.append(digits, count).append("E").append(std::to_string(unitExp));
  return MAPM(text.c_str());
}

// v rounded half away from zero to `digits` significant digits: the
// truncated digits plus one decide, since truncation never crosses a tie.
MAPM roundToDigits(mpfr_srcptr v, long long digits) {
  if (mpfr_zero_p(v)) return MAPM();
  mpfr_exp_t e = 0;
  const auto count = static_cast<std::size_t>(digits + 1);
  // MPFR writes the sign, the digits and a terminator into max(count + 2, 7) bytes.
  char shortText[96];
  std::string longText;
  char* text = shortText;
  if (count + 2 > sizeof shortText) {
    longText.resize(count + 2);
    text = &longText[0];
  }
  mpfr_get_str(text, &e, 10, count, v, MPFR_RNDZ);
  const bool negative = text[0] == '-';
  const char* first = text + (negative ? 1 : 0);
  const long long unitExp = static_cast<long long>(e) - digits;
  MAPM r = fromDigits(negative, first, count - 1, unitExp);
  if (first[count - 1] >= '5') r = r + MAPMAccess::make(negative ? -1 : 1, static_cast<u128>(1), unitExp);
  return r;
}

// Runs `step(precision, result, errorBound)` until the error interval around
// the result rounds to one value of `digits` significant digits.
template <class Step>
MAPM evaluate(long long digits, mpfr_prec_t precision, Step step) {
  WideExponentRange range;
  for (int attempt = 0;; ++attempt, precision *= 2) {
    Mpfr r(precision), err(64), lo(precision), hi(precision);
    mpfr_set_zero(err.get(), 1);
    step(precision, r.get(), err.get());
    if (attempt == kMaxAttempts) return roundToDigits(r.get(), digits);
    mpfr_sub(lo.get(), r.get(), err.get(), MPFR_RNDD);
    mpfr_add(hi.get(), r.get(), err.get(), MPFR_RNDU);
    MAPM low = roundToDigits(lo.get(), digits);
    if (low == roundToDigits(hi.get(), digits)) return low;
  }
}

MAPM limitResult(int sign, bool overflow) {
  return MAPMAccess::make(sign, static_cast<u128>(1), overflow ? kLimit + 1 : -(kLimit + 1));
}

// The limit result when r's exponent passes the limit, else r.
MAPM withinLimit(MAPM r) {
  const long long e = r.exponent();
  if (e > kLimit || e < -kLimit) return limitResult(r.sign(), e > 0);
  return r;
}

// An estimate of log10 |x| · y, close enough to compare with the limit.
double powerMagnitude(const MAPM& x, const MAPM& y) {
  const MAPM ax = x.abs();
  if (y.exponent() < 9) {
    const long long e = ax.exponent();
    const double lg = static_cast<double>(e) + std::log10(MAPMAccess::shifted(ax, -e).toDouble());
    return lg * y.toDouble();
  }
  // A huge y needs log10 |x| to a relative precision, which log1p keeps near 1.
  WideExponentRange range;
  Mpfr v(64), lg(64);
  const MAPM t = ax - 1;
  if (t.abs() < MAPM("0.5")) {
    toMpfr(v.get(), t);
    mpfr_log1p(lg.get(), v.get(), MPFR_RNDN);
    mpfr_log_ui(v.get(), 10, MPFR_RNDN);
    mpfr_div(lg.get(), lg.get(), v.get(), MPFR_RNDN);
  } else {
    toMpfr(v.get(), ax);
    mpfr_log10(lg.get(), v.get(), MPFR_RNDN);
  }
  toMpfr(v.get(), y);
  mpfr_mul(lg.get(), lg.get(), v.get(), MPFR_RNDN);
  return mpfr_get_d(lg.get(), MPFR_RNDN);
}

// x^y for an integer y by square and multiply, every step rounded to
// places + 8; a negative y takes the reciprocal at places.
MAPM powInteger(const MAPM& x, const MAPM& y, int places) {
  const int sign = x.sign() < 0 && y.is_odd() ? -1 : 1;
  if (x.abs() == MAPM(1)) return MAPM(sign);
  // Stopping here keeps every intermediate within the limit as well.
  const double magnitude = powerMagnitude(x, y);
  if (magnitude > static_cast<double>(kLimit + 2)) return limitResult(sign, true);
  if (magnitude < -static_cast<double>(kLimit + 2)) return limitResult(sign, false);
  Mpz n, scale;
  MAPMAccess::magnitude(y, n.get());
  mpz_mul(n.get(), n.get(), pow10Mpz(static_cast<unsigned long>(MAPMAccess::exp(y)), scale));
  const int working = places + 8;
  MAPM r(1), z(x);
  const std::size_t bits = mpz_sizeinbase(n.get(), 2);
  for (std::size_t i = 0;; ++i) {
    if (mpz_tstbit(n.get(), i) != 0) {
      r = (r * z).round(working);
      if (i + 1 == bits) break;
    }
    z = (z * z).round(working);
  }
  return withinLimit(y.sign() < 0 ? roundedQuotient(MAPM(1), r, places + 1LL, r.sign()) : r.round(places));
}

// sqrt, log, log10 and the functions below all return places + 1 digits.
long long digitsOf(int places) {
  return std::max(places, 0) + 1LL;
}

enum class Trig { Sin, Cos, Tan, Asin, Acos, Atan };

int applyTrig(Trig f, mpfr_ptr r, mpfr_srcptr x) {
  switch (f) {
    case Trig::Sin: return mpfr_sin(r, x, MPFR_RNDN);
    case Trig::Cos: return mpfr_cos(r, x, MPFR_RNDN);
    case Trig::Tan: return mpfr_tan(r, x, MPFR_RNDN);
    case Trig::Asin: return mpfr_asin(r, x, MPFR_RNDN);
    case Trig::Acos: return mpfr_acos(r, x, MPFR_RNDN);
    case Trig::Atan: return mpfr_atan(r, x, MPFR_RNDN);
  }
  VANTOR_UNREACHABLE(u"MAPM trigonometric function");
}

// |x · f'(x)|, the factor that turns x's relative error into f's absolute error.
void trigSensitivity(Trig f, const MAPM& x, mpfr_srcptr xv, mpfr_srcptr r, mpfr_ptr out) {
  mpfr_abs(out, xv, MPFR_RNDU);
  switch (f) {
    case Trig::Sin:
    case Trig::Cos:
      return;  // |cos| and |sin| are at most 1
    case Trig::Tan: {
      Mpfr t(64);
      mpfr_sqr(t.get(), r, MPFR_RNDU);
      mpfr_add_ui(t.get(), t.get(), 1, MPFR_RNDU);
      mpfr_mul(out, out, t.get(), MPFR_RNDU);
      return;
    }
    case Trig::Asin:
    case Trig::Acos: {
      // 1 − x² exactly, since x may sit right next to ±1.
      Mpfr t(64);
      toMpfr(t.get(), MAPM(1) - x * x);
      mpfr_sqrt(t.get(), t.get(), MPFR_RNDD);
      mpfr_div(out, out, t.get(), MPFR_RNDU);
      return;
    }
    case Trig::Atan:
      mpfr_set_ui(out, 1, MPFR_RNDU);
      return;
  }
  VANTOR_UNREACHABLE(u"MAPM trigonometric function");
}

MAPM trig(Trig f, const MAPM& x, int places) {
  const long long digits = digitsOf(places);
  const bool inverse = f == Trig::Asin || f == Trig::Acos || f == Trig::Atan;
  if (inverse && f != Trig::Atan && x.abs() > MAPM(1)) return MAPM();
  if (x.sign() == 0 && f != Trig::Acos) return MAPM(f == Trig::Cos ? 1 : 0);
  if (!inverse && x.exponent() > kLimit) return MAPM();
  // The absolute error of a large argument counts, so its integer digits are extra.
  const long long extra = inverse ? 0 : std::max(x.exponent() + 1, 0LL);
  return evaluate(digits, bitsFor(digits + 10 + extra), [&](mpfr_prec_t precision, mpfr_ptr r, mpfr_ptr err) {
    Mpfr xv(precision), eps(64), s(64);
    const bool exact = toMpfr(xv.get(), x);
    addOutputError(err, r, applyTrig(f, r, xv.get()), precision);
    if (exact) return;
    inputError(eps.get(), exact, precision);
    trigSensitivity(f, x, xv.get(), r, s.get());
    addBound(err, s.get(), eps.get(), 1);
  });
}

// log (base e, or base 10 when `decimal`) of x > 0.
MAPM logarithm(const MAPM& x, int places, bool decimal) {
  if (x.sign() <= 0 || x == MAPM(1)) return MAPM();
  const long long digits = digitsOf(places);
  const MAPM t = x - 1;
  // Near 1, log1p of the exact x − 1 keeps the relative precision.
  if (t.abs() < MAPM("0.5")) {
    return evaluate(digits, bitsFor(digits + 10), [&](mpfr_prec_t precision, mpfr_ptr r, mpfr_ptr err) {
      Mpfr tv(precision), eps(64), ln10(precision);
      inputError(eps.get(), toMpfr(tv.get(), t), precision);
      addOutputError(err, r, mpfr_log1p(r, tv.get(), MPFR_RNDN), precision);
      if (decimal) {
        // Three roundings: log1p, ln 10 and the quotient.
        mpfr_log_ui(ln10.get(), 10, MPFR_RNDN);
        mpfr_div(r, r, ln10.get(), MPFR_RNDN);
        addOutputError(err, r, 1, precision);
        addOutputError(err, r, 1, precision);
      }
      addBound(err, tv.get(), eps.get(), 2);  // |t / (1 + t)| ≤ 2 |t|
    });
  }
  // Otherwise the mantissa in [1, 10) and the exponent apart, the latter exact for log10.
  const long long e = x.exponent();
  const MAPM mantissa = MAPMAccess::shifted(x, -e);
  return evaluate(digits, bitsFor(digits + 10), [&](mpfr_prec_t precision, mpfr_ptr r, mpfr_ptr err) {
    Mpfr mv(precision), eps(64), part(precision), one(2);
    mpfr_set_ui(one.get(), 1, MPFR_RNDN);
    inputError(eps.get(), toMpfr(mv.get(), mantissa), precision);
    int ternary = decimal ? mpfr_log10(r, mv.get(), MPFR_RNDN) : mpfr_log(r, mv.get(), MPFR_RNDN);
    addOutputError(err, r, ternary, precision);
    addBound(err, eps.get(), one.get(), 1);
    if (decimal) {
      ternary = mpfr_add_si(r, r, static_cast<long>(e), MPFR_RNDN);
    } else {
      mpfr_log_ui(part.get(), 10, MPFR_RNDN);
      mpfr_mul_si(part.get(), part.get(), static_cast<long>(e), MPFR_RNDN);
      addOutputError(err, part.get(), 1, precision);
      addOutputError(err, part.get(), 1, precision);
      ternary = mpfr_add(r, r, part.get(), MPFR_RNDN);
    }
    addOutputError(err, r, ternary, precision);
  });
}

// x^y for x > 0 and a y that is not an integer.
MAPM realPower(const MAPM& x, const MAPM& y, int places) {
  const long long digits = digitsOf(places);
  const double magnitude = powerMagnitude(x, y);
  if (magnitude > static_cast<double>(kLimit + 2)) return limitResult(1, true);
  if (magnitude < -static_cast<double>(kLimit + 2)) return limitResult(1, false);
  // y · ln x scales the relative errors of both inputs.
  const long long extra = std::max(0LL, static_cast<long long>(std::log10(std::fabs(magnitude) * 2.31 + 1)) + 1);
  return withinLimit(
      evaluate(digits, bitsFor(digits + 10 + extra), [&](mpfr_prec_t precision, mpfr_ptr r, mpfr_ptr err) {
        Mpfr xv(precision), yv(precision), ex(64), ey(64), yl(64);
        inputError(ex.get(), toMpfr(xv.get(), x), precision);
        inputError(ey.get(), toMpfr(yv.get(), y), precision);
        addOutputError(err, r, mpfr_pow(r, xv.get(), yv.get(), MPFR_RNDN), precision);
        mpfr_log(yl.get(), xv.get(), MPFR_RNDU);
        mpfr_mul(yl.get(), yl.get(), yv.get(), MPFR_RNDU);
        mpfr_mul(ey.get(), ey.get(), yl.get(), MPFR_RNDU);
        mpfr_abs(ey.get(), ey.get(), MPFR_RNDU);
        mpfr_mul(ex.get(), ex.get(), yv.get(), MPFR_RNDU);
        mpfr_abs(ex.get(), ex.get(), MPFR_RNDU);
        mpfr_add(ex.get(), ex.get(), ey.get(), MPFR_RNDU);
        addBound(err, r, ex.get(), 1);
      }));
}

}  // namespace

// ---- powers and roots ------------------------------------------------------

MAPM MAPM::ipow(int n, int places) const {
  if (n == 0) return MAPM(1);
  if (sign_ == 0) return MAPM();
  return powInteger(*this, MAPM(n), std::max(places, 0));
}

MAPM MAPM::pow(const MAPM& y) const {
  return pow(y, std::max(defaultPlaces(*this), defaultPlaces(y)));
}

MAPM MAPM::pow(const MAPM& y, int places) const {
  if (y.sign_ == 0) return MAPM(1);
  if (sign_ == 0) return MAPM();
  places = std::max(places, 0);
  if (y.is_integer()) return powInteger(*this, y, places);
  // The logarithm of a negative number counts as 0, so exp(y · 0).
  if (sign_ < 0 || *this == MAPM(1)) return MAPM(1);
  return realPower(*this, y, places);
}

MAPM MAPM::sqrt() const {
  return sqrt(defaultPlaces(*this));
}

MAPM MAPM::sqrt(int places) const {
  if (sign_ <= 0) return MAPM();
  const long long digits = digitsOf(places);
  // √(m · 10^e) with e even, the radicand widened until its integer root has
  // one digit more than wanted; that digit then rounds exactly.
  Mpz n, root, scale;
  // Room for the widened radicand and its root from the start, so that no
  // step below grows them: at most (digits + 2) · 2 + 1 digits.
  const auto radicandBits = static_cast<mp_bitcnt_t>(
      static_cast<double>(std::max(significant_digits() + 1, 2 * digits + 5)) * kLog2Of10 + 64);
  mpz_realloc2(n.get(), radicandBits);
  mpz_realloc2(root.get(), radicandBits / 2 + 64);
  MAPMAccess::magnitude(*this, n.get());
  long long e = exp_;
  if ((e & 1) != 0) {
    mpz_mul_ui(n.get(), n.get(), 10);
    --e;
  }
  const auto radicandDigits = static_cast<long long>(mpz_sizeinbase(n.get(), 10));
  const long long widen = std::max(0LL, digits + 2 - (radicandDigits + 1) / 2);
  mpz_mul(n.get(), n.get(), pow10Mpz(static_cast<unsigned long>(2 * widen), scale));
  mpz_sqrt(root.get(), n.get());
  const MAPM r = MAPMAccess::make(1, root, e / 2 - widen);
  return r.round(static_cast<int>(digits - 1));
}

// ---- logarithms, exponentials, trigonometry ----------------------------------

MAPM MAPM::log() const {
  return log(defaultPlaces(*this));
}

MAPM MAPM::log(int places) const {
  return logarithm(*this, places, false);
}

MAPM MAPM::log10() const {
  return log10(defaultPlaces(*this));
}

MAPM MAPM::log10(int places) const {
  return logarithm(*this, places, true);
}

MAPM MAPM::exp() const {
  return exp(defaultPlaces(*this));
}

MAPM MAPM::exp(int places) const {
  if (sign_ == 0) return MAPM(1);
  // e^x passes 10^limit once x passes limit · ln 10.
  static const MAPM bound(static_cast<double>(kLimit + 2) * 2.302585092994046);
  if (abs() > bound) return limitResult(1, sign_ > 0);
  const long long digits = digitsOf(places);
  const long long extra = std::max(exponent() + 1, 0LL);
  return withinLimit(
      evaluate(digits, bitsFor(digits + 10 + extra), [&](mpfr_prec_t precision, mpfr_ptr r, mpfr_ptr err) {
        Mpfr xv(precision), eps(64), s(64);
        inputError(eps.get(), toMpfr(xv.get(), *this), precision);
        addOutputError(err, r, mpfr_exp(r, xv.get(), MPFR_RNDN), precision);
        mpfr_mul(s.get(), xv.get(), r, MPFR_RNDU);
        addBound(err, s.get(), eps.get(), 1);
      }));
}

MAPM MAPM::sin() const {
  return sin(defaultPlaces(*this));
}

MAPM MAPM::sin(int places) const {
  return trig(Trig::Sin, *this, places);
}

MAPM MAPM::cos() const {
  return cos(defaultPlaces(*this));
}

MAPM MAPM::cos(int places) const {
  return trig(Trig::Cos, *this, places);
}

MAPM MAPM::tan() const {
  return tan(defaultPlaces(*this));
}

MAPM MAPM::tan(int places) const {
  return trig(Trig::Tan, *this, places);
}

MAPM MAPM::asin() const {
  return asin(defaultPlaces(*this));
}

MAPM MAPM::asin(int places) const {
  return trig(Trig::Asin, *this, places);
}

MAPM MAPM::acos() const {
  return acos(defaultPlaces(*this));
}

MAPM MAPM::acos(int places) const {
  return trig(Trig::Acos, *this, places);
}

MAPM MAPM::atan() const {
  return atan(defaultPlaces(*this));
}

MAPM MAPM::atan(int places) const {
  return trig(Trig::Atan, *this, places);
}

const MAPM& MAPM::halfPi() {
  static const MAPM value(
      "1.570796326794896619231321691639751442098584699687552910487472296153908203143104499314017412671058534");
  return value;
}
