// The linear-time regular-expression matcher over a compiled program.
#include "RegexPikeMatcher.hpp"

#include <vantor/context/DynamicContext.hpp>

#include <algorithm>
#include <utility>

namespace {

/// Threads advanced between two interrupt tests.
constexpr std::size_t interruptEvery = 4096;

}  // namespace

RegexPikeMatcher::RegexPikeMatcher(const RegexProgram& program, const DynamicContext* context)
  : program_(program), context_(context) {
  for (Threads* threads : {&current_, &next_}) threads->mark.assign(program.code.size(), 0);
  scratch_.resize(program.slots());
  std::vector<std::int32_t> walk{0};
  std::vector<bool> seen(program.code.size(), false);
  while (!walk.empty()) {
    const std::int32_t pc = walk.back();
    walk.pop_back();
    if (seen[static_cast<std::size_t>(pc)]) continue;
    seen[static_cast<std::size_t>(pc)] = true;
    const RegexInstruction& in = program.code[static_cast<std::size_t>(pc)];
    const regex::Role role = regex::roleOf(in.op);
    if (role == regex::Role::consumes) {
      starts_.push_back(pc);
    } else if (role != regex::Role::moves) {
      // A match that can start at an assertion, or be empty, can start anywhere.
      starts_.clear();
      return;
    } else if (in.op == RegexInstruction::Split) {
      walk.push_back(in.y);
      walk.push_back(in.x);
    } else if (in.op == RegexInstruction::Jump) {
      walk.push_back(in.x);
    } else {
      walk.push_back(pc + 1);
    }
  }
}

bool RegexPikeMatcher::mayStart(XMLInt32 c) const {
  if (starts_.empty()) return true;
  for (std::int32_t pc : starts_) {
    if (regex::takes(program_, program_.code[static_cast<std::size_t>(pc)], c)) return true;
  }
  return false;
}

void RegexPikeMatcher::clear(Threads& threads) {
  threads.pcs.clear();
  threads.slots.clear();
  if (++threads.generation == 0) {
    std::fill(threads.mark.begin(), threads.mark.end(), 0);
    threads.generation = 1;
  }
}

// Follows jumps, splits, saves and assertions from `pc` at `position`; each
// instruction that reads a character (or the match) becomes a thread, in
// the order a backtracker would reach it. An instruction already reached at
// this position by a thread of higher priority is not reached again.
void RegexPikeMatcher::add(Threads& threads, std::int32_t pc, const XMLCh* text, std::size_t length,
                           std::size_t position, int* slots) {
  const std::size_t slotCount = program_.slots();
  pending_.clear();
  pending_.push_back(Pending{pc, -1, 0});
  while (!pending_.empty()) {
    const Pending step = pending_.back();
    pending_.pop_back();
    if (step.slot >= 0) {
      slots[step.slot] = step.value;
      continue;
    }
    for (std::int32_t at = step.pc;;) {
      if (threads.mark[static_cast<std::size_t>(at)] == threads.generation) break;
      threads.mark[static_cast<std::size_t>(at)] = threads.generation;
      const RegexInstruction& in = program_.code[static_cast<std::size_t>(at)];
      if (in.op == RegexInstruction::Jump) {
        at = in.x;
      } else if (in.op == RegexInstruction::Split) {
        pending_.push_back(Pending{in.y, -1, 0});
        at = in.x;
      } else if (in.op == RegexInstruction::Save) {
        pending_.push_back(Pending{-1, in.x, slots[in.x]});
        slots[in.x] = static_cast<int>(position);
        ++at;
      } else if (in.op == RegexInstruction::LoopEnter || in.op == RegexInstruction::LoopCheck) {
        ++at;
      } else if (regex::roleOf(in.op) == regex::Role::asserts) {
        if (!regex::holds(in, text, length, position)) break;
        ++at;
      } else {
        threads.pcs.push_back(at);
        threads.slots.insert(threads.slots.end(), slots, slots + slotCount);
        break;
      }
    }
  }
}

bool RegexPikeMatcher::search(const XMLCh* text, std::size_t length, std::size_t from, std::vector<int>& slots) {
  const std::size_t slotCount = program_.slots();
  clear(current_);
  bool matched = false;
  for (std::size_t position = from;;) {
    // With no thread alive, the text up to a character that can start a match is skipped.
    while (current_.pcs.empty() && !matched && !starts_.empty() && position < length) {
      std::size_t width = 0;
      if (mayStart(regex::codePointAt(text, length, position, width))) break;
      position += width;
    }
    if (!matched && (!program_.anchored || position == 0)) {
      std::fill(scratch_.begin(), scratch_.end(), -1);
      add(current_, 0, text, length, position, scratch_.data());
    }
    if (current_.pcs.empty() && (matched || program_.anchored || position >= length)) break;
    const bool atEnd = position >= length;
    std::size_t width = 0;
    const XMLInt32 c = atEnd ? 0 : regex::codePointAt(text, length, position, width);
    clear(next_);
    for (std::size_t t = 0; t < current_.pcs.size(); ++t) {
      const RegexInstruction& in = program_.code[static_cast<std::size_t>(current_.pcs[t])];
      int* threadSlots = current_.slots.data() + t * slotCount;
      if (in.op == RegexInstruction::Match) {
        slots.assign(threadSlots, threadSlots + slotCount);
        matched = true;
        // Threads after this one have lower priority: the match stands against them.
        break;
      }
      if (!atEnd && regex::takes(program_, in, c))
        add(next_, current_.pcs[t] + 1, text, length, position + width, threadSlots);
    }
    work_ += current_.pcs.size() + 1;
    if (work_ >= interruptEvery) {
      work_ = 0;
      if (context_ != nullptr) context_->testInterrupt();
    }
    std::swap(current_, next_);
    if (atEnd) break;
    position += width;
  }
  return matched;
}
