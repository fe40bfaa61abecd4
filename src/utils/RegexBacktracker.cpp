// The backtracking regular-expression matcher, bounded in steps and interruptible.
#include "RegexBacktracker.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>

#include <algorithm>

namespace {

// Counted in steps: step() polls for an interrupt at step 4096, 8192 and so on, if the budget
// lasts that long.
constexpr std::size_t interruptEvery = 4096;

}  // namespace

RegexBacktracker::RegexBacktracker(const RegexProgram& program, const DynamicContext* context, std::size_t budget)
  : program_(program), context_(context), budget_(budget) {}

// run() resets the slots, registers and stack but not steps_, so one budget covers all the start
// positions a search tries. With a budget of 1000, step 1001 raises.
void RegexBacktracker::step() {
  if (++steps_ > budget_) {
    VANTOR_RAISE(DynamicErrorException, u"XPathRegex",
                 u"Matching the regular expression takes more backtracking steps than the configured limit allows "
                 u"[err:VANTOR]",
                 nullptr);
  }
  if (steps_ % interruptEvery == 0 && context_ != nullptr) context_->testInterrupt();
}

// The loop includes start == length, so a pattern that matches the empty string can still succeed
// at the very end. `slots` is written only on success.
bool RegexBacktracker::search(const XMLCh* text, std::size_t length, std::size_t from, std::vector<int>& slots) {
  for (std::size_t start = from; start <= length;) {
    if (run(text, length, start)) {
      slots = slots_;
      return true;
    }
    // An anchored program gets a single attempt, at `from`.
    if (program_.anchored || start == length) break;
    std::size_t width = 1;
    regex::codePointAt(text, length, start, width);
    start += width;
  }
  return false;
}

bool RegexBacktracker::backReference(const RegexInstruction& in, const XMLCh* text, std::size_t length,
                                     std::size_t& position) const {
  // Group n keeps its bounds in slots 2n and 2n + 1, so group 3 reads slots 6 and 7; -1 means
  // unset.
  const int start = slots_[2 * static_cast<std::size_t>(in.x)];
  const int end = slots_[2 * static_cast<std::size_t>(in.x) + 1];
  // A group that took no part matches the zero-length string.
  if (start < 0 || end < start) return true;
  std::size_t at = position;
  // Each side advances by its own width, since characters equal under case folding may differ in
  // code units. `position` changes only after the whole group has matched.
  for (std::size_t i = static_cast<std::size_t>(start); i < static_cast<std::size_t>(end);) {
    if (at >= length) return false;
    std::size_t width = 1;
    std::size_t ownWidth = 1;
    const XMLInt32 wanted = regex::codePointAt(text, static_cast<std::size_t>(end), i, width);
    const XMLInt32 found = regex::codePointAt(text, length, at, ownWidth);
    const bool same = in.op == RegexInstruction::BackReferenceFold ? regex::equalIgnoringCase(wanted, found)
                                                                    : wanted == found;
    if (!same) return false;
    i += width;
    at += ownWidth;
  }
  position = at;
  return true;
}

// Backtracking uses an explicit stack instead of recursion, so long texts do not deepen the call
// stack. On true, slots_ holds the captures of the successful path.
bool RegexBacktracker::run(const XMLCh* text, std::size_t length, std::size_t start) {
  slots_.assign(program_.slots(), -1);
  registers_.assign(program_.loopRegisters, -1);
  stack_.clear();
  std::int32_t pc = 0;
  std::size_t position = start;
  for (;;) {
    step();
    const RegexInstruction& in = program_.code[static_cast<std::size_t>(pc)];
    bool failed = false;
    switch (in.op) {
      case RegexInstruction::Char:
      case RegexInstruction::CharFold:
      case RegexInstruction::Class:
      case RegexInstruction::NotClass:
      case RegexInstruction::Any:
      case RegexInstruction::AnyButLineEnd: {
        std::size_t width = 1;
        // The length test comes first, so no character is read at the end of the text.
        failed = position >= length || !regex::takes(program_, in, regex::codePointAt(text, length, position, width));
        if (!failed) {
          position += width;
          ++pc;
        }
        break;
      }
      case RegexInstruction::Split:
        // Tries in.x first and keeps in.y for later: with x = 5 and y = 9, a failure after 5
        // resumes at 9 from this same position.
        stack_.push_back(Frame{Frame::branch, in.y, static_cast<std::int64_t>(position)});
        pc = in.x;
        break;
      case RegexInstruction::Jump:
        pc = in.x;
        break;
      case RegexInstruction::Save:
        // The old value is pushed before the overwrite, so backtracking past this point restores
        // the earlier capture.
        stack_.push_back(Frame{Frame::slot, in.x, slots_[static_cast<std::size_t>(in.x)]});
        slots_[static_cast<std::size_t>(in.x)] = static_cast<int>(position);
        ++pc;
        break;
      case RegexInstruction::TextStart:
      case RegexInstruction::TextEnd:
      case RegexInstruction::LineStart:
      case RegexInstruction::LineEnd:
        failed = !regex::holds(in, text, length, position);
        // Advancing after a failure does no harm, because resuming takes pc from a branch frame.
        ++pc;
        break;
      case RegexInstruction::BackReference:
      case RegexInstruction::BackReferenceFold:
        failed = !backReference(in, text, length, position);
        ++pc;
        break;
      case RegexInstruction::LoopEnter:
        // LoopCheck compares against this start position; the previous one is stacked so that
        // backtracking brings it back.
        stack_.push_back(Frame{Frame::reg, in.x, registers_[static_cast<std::size_t>(in.x)]});
        registers_[static_cast<std::size_t>(in.x)] = static_cast<std::int64_t>(position);
        ++pc;
        break;
      case RegexInstruction::LoopCheck:
        // An iteration that took nothing would repeat for ever: it fails instead.
        failed = registers_[static_cast<std::size_t>(in.x)] == static_cast<std::int64_t>(position);
        ++pc;
        break;
      case RegexInstruction::Match:
        return true;
    }
    if (!failed) continue;
    // Undoes slot and register changes, newest first, down to the latest branch, so the
    // alternative sees the state its Split saw. An empty stack means this start position has no
    // match.
    for (;;) {
      if (stack_.empty()) return false;
      const Frame frame = stack_.back();
      stack_.pop_back();
      if (frame.kind == Frame::slot) {
        slots_[static_cast<std::size_t>(frame.index)] = static_cast<int>(frame.value);
      } else if (frame.kind == Frame::reg) {
        registers_[static_cast<std::size_t>(frame.index)] = frame.value;
      } else {
        pc = frame.index;
        position = static_cast<std::size_t>(frame.value);
        break;
      }
    }
  }
}
