// The matcher for patterns with back-references, which no linear matcher
// can take: a backtracker with an explicit stack and a budget of steps.
#pragma once

#include "RegexProgram.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

class DynamicContext;

class RegexBacktracker {
public:
  /// `context` (null for none) is asked for interrupts; past `budget` steps
  /// for one search an implementation limit is raised.
  RegexBacktracker(const RegexProgram& program, const DynamicContext* context, std::size_t budget);

  /// As `RegexPikeMatcher::search`, for any program.
  bool search(const XMLCh* text, std::size_t length, std::size_t from, std::vector<int>& slots);

private:
  /// A choice to come back to, or a slot or loop register to put back on the way.
  struct Frame {
    enum Kind : std::uint8_t { branch, slot, reg } kind;
    std::int32_t index;
    std::int64_t value;
  };

  bool run(const XMLCh* text, std::size_t length, std::size_t start);
  bool backReference(const RegexInstruction& in, const XMLCh* text, std::size_t length, std::size_t& position) const;
  void step();

  const RegexProgram& program_;
  const DynamicContext* context_;
  std::size_t budget_;
  std::size_t steps_ = 0;
  std::vector<int> slots_;
  std::vector<std::int64_t> registers_;
  std::vector<Frame> stack_;
};
