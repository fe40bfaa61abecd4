// The linear-time matcher: every thread of the program advances in step over
// the text, so no pattern takes more than program size times text length.
#pragma once

#include "RegexProgram.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

class DynamicContext;

class RegexPikeMatcher {
public:
  /// `context` (null for none) is asked for interrupts as the text is read.
  RegexPikeMatcher(const RegexProgram& program, const DynamicContext* context);

  /// The first match starting at `from` or later, the one a backtracking
  /// matcher would find there; its slots go to `slots` (-1 for a group that
  /// took no part). The program must have no back-references.
  bool search(const XMLCh* text, std::size_t length, std::size_t from, std::vector<int>& slots);

private:
  struct Threads {
    std::vector<std::int32_t> pcs;
    std::vector<int> slots;
    std::vector<std::uint32_t> mark;
    std::uint32_t generation = 0;
  };
  /// A step of the closure walk: follow `pc`, or put `value` back into slot `slot`.
  struct Pending {
    std::int32_t pc;
    std::int32_t slot;
    int value;
  };

  void clear(Threads& threads);
  /// Whether a match may start with `c`; true when the start is not known.
  bool mayStart(XMLInt32 c) const;
  void add(Threads& threads, std::int32_t pc, const XMLCh* text, std::size_t length, std::size_t position,
           int* slots);

  const RegexProgram& program_;
  const DynamicContext* context_;
  Threads current_;
  Threads next_;
  std::vector<Pending> pending_;
  std::vector<int> scratch_;
  /// The instructions that read the first character of a match, when no
  /// match can be empty or start at an assertion; else empty.
  std::vector<std::int32_t> starts_;
  std::size_t work_ = 0;
};
