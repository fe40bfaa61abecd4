// The three-valued boolean of expression evaluation.
#pragma once

/// Null, False or True; compared by value. The three constants are
/// initialised as constants, before any other static initialiser runs.
class BoolResult {
public:
  static const BoolResult Null;
  static const BoolResult False;
  static const BoolResult True;

  /// False or True.
  explicit constexpr BoolResult(bool value) : value_(value ? 2 : 1) {}

  /// 0 for Null, 1 for False, 2 for True.
  constexpr int value() const { return value_; }
  constexpr bool operator==(const BoolResult& o) const { return value_ == o.value_; }
  constexpr bool operator!=(const BoolResult& o) const { return value_ != o.value_; }

private:
  constexpr BoolResult() : value_(0) {}

  int value_;
};
