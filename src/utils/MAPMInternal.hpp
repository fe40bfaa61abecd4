// Private view of MAPM's storage, shared by its arithmetic and its functions.
#pragma once

#include <vantor/utils/MAPM.hpp>

#include <xercesc/util/XercesDefs.hpp>

#include <gmp.h>

#include <cstring>
#include <new>

static_assert(GMP_LIMB_BITS == 64, "the inline mantissa is two 64-bit limbs");
static_assert(sizeof(__mpz_struct) <= 16 && alignof(__mpz_struct) <= 8, "a GMP integer fits the inline store");

__extension__ using u128 = unsigned __int128;

/// An owned GMP integer: initialised empty (no allocation), cleared on exit.
class Mpz {
public:
  Mpz() { mpz_init(z_); }
  explicit Mpz(mpz_srcptr v) { mpz_init_set(z_, v); }
  ~Mpz() { mpz_clear(z_); }
  Mpz(const Mpz&) = delete;
  Mpz& operator=(const Mpz&) = delete;

  mpz_ptr get() { return z_; }
  mpz_srcptr get() const { return z_; }

private:
  mpz_t z_;
};

// Everything here is hidden: calls inside the library then bypass the symbol table.

/// 10^n: a cached value for small n, else computed into `scratch`.
[[gnu::visibility("hidden")]] mpz_srcptr pow10Mpz(unsigned long n, Mpz& scratch);

struct [[gnu::visibility("hidden")]] MAPMAccess {
  static bool isBig(const MAPM& x) { return x.big_; }
  static u128 small(const MAPM& x) {
    u128 v;
    std::memcpy(&v, x.store_, sizeof v);
    return v;
  }
  static mpz_srcptr big(const MAPM& x) { return std::launder(reinterpret_cast<const __mpz_struct*>(x.store_)); }
  static mpz_ptr big(MAPM& x) { return std::launder(reinterpret_cast<__mpz_struct*>(x.store_)); }
  static long long exp(const MAPM& x) { return x.exp_; }
  static int sign(const MAPM& x) { return x.sign_; }

  /// The value sign · mag · 10^exp, normalised (trailing zeros moved into the exponent).
  static MAPM make(int sign, u128 mag, long long exp);
  /// As above from a GMP magnitude (≥ 0), which is left empty or unchanged.
  static MAPM make(int sign, Mpz& mag, long long exp);

  /// Digits of the magnitude (1 for zero).
  static long long digits(const MAPM& x);
  /// x · 10^by (|by| small against the exponent range).
  static MAPM shifted(const MAPM& x, long long by);
  /// Sets `out` to the magnitude.
  static void magnitude(const MAPM& x, mpz_ptr out);
};

/// A read-only GMP integer over a value's magnitude that allocates nothing.
class MagView {
public:
  explicit MagView(const MAPM& x) {
    if (MAPMAccess::isBig(x)) {
      ptr_ = MAPMAccess::big(x);
      return;
    }
    const u128 m = MAPMAccess::small(x);
    limbs_[0] = static_cast<mp_limb_t>(m);
    limbs_[1] = static_cast<mp_limb_t>(m >> 64);
    ptr_ = mpz_roinit_n(view_, limbs_, limbs_[1] != 0 ? 2 : (limbs_[0] != 0 ? 1 : 0));
  }
  MagView(const MagView&) = delete;
  MagView& operator=(const MagView&) = delete;

  mpz_srcptr get() const { return ptr_; }

private:
  mp_limb_t limbs_[2];
  mpz_t view_;
  mpz_srcptr ptr_;
};

/// |a / b| rounded half away from zero to `digits` significant digits, with `sign`.
[[gnu::visibility("hidden")]] MAPM roundedQuotient(const MAPM& a, const MAPM& b, long long digits, int sign);

/// Raises the overflow error of an exact result that no caller could hold.
[[noreturn, gnu::visibility("hidden")]] void raiseNumericOverflow(const XMLCh* operation);
