// Compiles Xerces-C's regular-expression tokens into a program: repetitions
// spelt out, classes as sorted ranges, case-blind classes closed over case.
#include "RegexCompiler.hpp"

#include <xercesc/util/RefVectorOf.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/regx/RangeToken.hpp>
#include <xercesc/util/regx/Token.hpp>
#include <xercesc/util/regx/TokenFactory.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

// Turns a token tree into a flat list of instructions in two walks of the same shape. The first
// only counts, so that a pattern too deep or too large is refused before any code is written. The
// second appends the code; each token's instructions end by falling through to whatever comes
// next, and targets further ahead are patched once that place is known. Classes put their ranges
// in a separate table that instructions index. Both walks must agree on the x+ shortcut and on
// which loops are guarded, or the count no longer bounds the code.
XERCES_CPP_NAMESPACE_USE

namespace {

/// Past this the compiler's recursion could overrun the stack; the pattern's
/// own nesting is bounded before Xerces-C parses it.
constexpr std::size_t deepestToken = 4000;
/// Threads times capture slots: the linear matcher keeps that many positions per step.
constexpr std::size_t largestThreadState = std::size_t{1} << 25;
// Stands for "too many to count": sums and products stick here instead of wrapping round to a
// small number that would pass the limits.
constexpr std::size_t saturated = std::numeric_limits<std::size_t>::max();

std::size_t add(std::size_t a, std::size_t b) {
  return a > saturated - b ? saturated : a + b;
}

// The test for zero guards the division; no copies of anything cost nothing, as for the mandatory
// part of x{0,3}.
std::size_t times(std::size_t a, std::size_t n) {
  return n != 0 && a > saturated / n ? saturated : a * n;
}

// Xerces-C keeps a class's ranges private and offers no way to read them;
// access is not checked in an explicit instantiation, which gives it here.
template <typename Tag, typename Tag::type Member>
struct Expose {
  // Instantiating the template defines this function at namespace scope; a call finds it through
  // the tag argument, whose type also picks the overload.
  friend typename Tag::type member(Tag) { return Member; }
};
struct RangeValues {
  using type = XMLInt32* RangeToken::*;
  friend type member(RangeValues);
};
struct RangeCount {
  using type = unsigned int RangeToken::*;
  friend type member(RangeCount);
};
struct FactoryTokens {
  using type = RefVectorOf<Token>* TokenFactory::*;
  friend type member(FactoryTokens);
};
template struct Expose<RangeValues, &RangeToken::fRanges>;
template struct Expose<RangeCount, &RangeToken::fElemCount>;
template struct Expose<FactoryTokens, &TokenFactory::fTokens>;

using Ranges = std::vector<std::pair<XMLInt32, XMLInt32>>;

// Read only: the tokens of named classes are shared by every parser in the process.
Ranges rangesOf(const RangeToken* token) {
  Ranges ranges;
  const XMLInt32* values = token->*member(RangeValues());
  const unsigned int count = token->*member(RangeCount());
  // The count is of single values, not pairs, so a pair needs both i and i + 1 below it. A null
  // array gives no ranges.
  for (unsigned int i = 0; values != nullptr && i + 1 < count; i += 2) ranges.emplace_back(values[i], values[i + 1]);
  std::sort(ranges.begin(), ranges.end());
  Ranges merged;
  for (const auto& range : ranges) {
    // Ranges that merely touch are joined too: 97-102 and 103-122 become 97-122. After the sort
    // only the last merged range can meet the next one.
    if (!merged.empty() && range.first <= merged.back().second + 1) {
      // The larger end is kept because a range may lie inside the one before: 10-50 followed by
      // 20-30 stays 10-50.
      merged.back().second = std::max(merged.back().second, range.second);
    } else {
      merged.push_back(range);
    }
  }
  return merged;
}

std::size_t codePoints(const XMLCh* text) {
  std::size_t count = 0;
  for (std::size_t i = 0; text[i] != 0; ++i) {
    // The second half of a surrogate pair is not counted, while a lone surrogate is. This agrees
    // with regex::codePointAt, by which the string is later emitted.
    if (!(text[i] >= 0xDC00 && text[i] <= 0xDFFF && i > 0 && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF)) ++count;
  }
  return count;
}

bool isClosure(const Token* token) {
  return token->getTokenType() == Token::T_CLOSURE || token->getTokenType() == Token::T_NONGREEDYCLOSURE;
}

// Xerces-C writes x+ as x followed by x*, the same token twice; spelling
// that out would double the program at every nesting of "+".
bool isPlus(const Token* first, const Token* second) {
  // The body is compared by pointer, so only the very same token counts as x+; an equal but
  // separate token is compiled in full.
  return isClosure(second) && second->getMin() <= 0 && second->getMax() < 0 && second->getChild(0) == first;
}

}  // namespace

void RegexCompiler::compile(const Token* tree, std::size_t groups, bool backReferences, const Options& options,
                            TokenFactory* factory, RegexProgram& program) {
  program.groups = groups;
  program.backReferences = backReferences;
  RegexCompiler compiler(options, factory, program);
  // The three extra instructions are the two saves around the whole match and the final Match.
  const std::size_t total = add(compiler.size(tree, 0), 3);
  // With 10 groups there are 20 slots, so the second bound allows 33554432 / 20, or 1677721
  // instructions, whatever largestProgram says.
  if (total > options.largestProgram || times(total, program.slots()) > largestThreadState) throw TooLarge();
  program.code.reserve(total);
  compiler.put(RegexInstruction::Save, 0);
  compiler.emit(tree, 0);
  compiler.put(RegexInstruction::Save, 1);
  compiler.put(RegexInstruction::Match);
  // Instruction 0 is the opening Save, so 1 is the first of the pattern. The test errs on the side
  // of false: ^a|^b begins with a Split and is not marked, which costs speed but no match.
  program.anchored = program.code[1].op == RegexInstruction::TextStart;
}

bool RegexCompiler::guarded(const Token* body) const {
  // Only the backtracker needs to stop a loop whose body matched nothing;
  // the linear matcher never visits an instruction twice at one position.
  return program_.backReferences && const_cast<Token*>(body)->getMinLength() == 0;
}

// A guarded loop adds Split, LoopEnter, LoopCheck and Jump, an unguarded star Split and Jump. An
// unguarded plus needs just the Split, so for it the result is one too high.
std::size_t RegexCompiler::loopSize(const Token* body, std::size_t bodySize) const {
  return add(bodySize, guarded(body) ? 4 : 2);
}

// The depth is tested here alone; emit descends the same way and relies on this walk having gone
// first.
std::size_t RegexCompiler::size(const Token* token, std::size_t depth) const {
  if (depth > deepestToken) throw TooDeep();
  switch (token->getTokenType()) {
    case Token::T_CHAR:
    case Token::T_RANGE:
    case Token::T_NRANGE:
    case Token::T_DOT:
    case Token::T_ANCHOR:
    case Token::T_BACKREFERENCE:
      return 1;
    case Token::T_EMPTY:
      return 0;
    case Token::T_STRING:
      return codePoints(token->getString());
    case Token::T_PAREN:
      return add(size(token->getChild(0), depth + 1), token->getNoParen() > 0 ? 2 : 0);
    case Token::T_CONCAT: {
      std::size_t total = 0;
      for (XMLSize_t i = 0; i < token->size(); ++i) {
        if (i + 1 < token->size() && isPlus(token->getChild(i), token->getChild(i + 1))) {
          total = add(total, loopSize(token->getChild(i), size(token->getChild(i), depth + 1)));
          ++i;
          continue;
        }
        total = add(total, size(token->getChild(i), depth + 1));
      }
      return total;
    }
    case Token::T_UNION: {
      // Each alternative but the last costs a Split and a Jump: a|b|c takes 3 + 4 = 7. The test
      // for an empty union keeps the unsigned subtraction from wrapping.
      std::size_t total = token->size() > 0 ? 2 * (token->size() - 1) : 0;
      for (XMLSize_t i = 0; i < token->size(); ++i) total = add(total, size(token->getChild(i), depth + 1));
      return total;
    }
    case Token::T_CLOSURE:
    case Token::T_NONGREEDYCLOSURE: {
      const Token* body = token->getChild(0);
      const std::size_t one = size(body, depth + 1);
      const std::size_t min = token->getMin() > 0 ? static_cast<std::size_t>(token->getMin()) : 0;
      if (token->getMax() < 0) return add(times(one, min), loopSize(body, one));
      const std::size_t max = static_cast<std::size_t>(token->getMax());
      // For x{2,5} with a body of one instruction this is 2 mandatory copies plus 3 optional ones
      // of 2 each, 8 in all.
      return add(times(one, min), times(add(one, 1), max > min ? max - min : 0));
    }
  }
  // Token kinds not listed above end here, which matters because emit would pass over them without
  // a word.
  throw TooLarge();
}

// Gives back an index rather than a reference, since appending may move the code; callers use it
// to patch targets later.
std::size_t RegexCompiler::put(RegexInstruction::Op op, std::int32_t x, std::int32_t y) {
  program_.code.push_back(RegexInstruction{op, x, y});
  return program_.code.size() - 1;
}

void RegexCompiler::emit(const Token* token, std::size_t depth) {
  switch (token->getTokenType()) {
    case Token::T_CHAR:
      put(options_.ignoreCase ? RegexInstruction::CharFold : RegexInstruction::Char, token->getChar());
      return;
    case Token::T_STRING: {
      const XMLCh* text = token->getString();
      const std::size_t length = XMLString::stringLen(text);
      for (std::size_t i = 0; i < length;) {
        std::size_t width = 1;
        const XMLInt32 c = regex::codePointAt(text, length, i, width);
        put(options_.ignoreCase ? RegexInstruction::CharFold : RegexInstruction::Char, c);
        i += width;
      }
      return;
    }
    case Token::T_RANGE:
    case Token::T_NRANGE:
      emitClass(token);
      return;
    case Token::T_DOT:
      put(options_.dotAll ? RegexInstruction::Any : RegexInstruction::AnyButLineEnd);
      return;
    case Token::T_ANCHOR:
      if (token->getChar() == u'^') {
        put(options_.multiLine ? RegexInstruction::LineStart : RegexInstruction::TextStart);
      } else {
        put(options_.multiLine ? RegexInstruction::LineEnd : RegexInstruction::TextEnd);
      }
      return;
    case Token::T_BACKREFERENCE:
      put(options_.ignoreCase ? RegexInstruction::BackReferenceFold : RegexInstruction::BackReference,
          token->getReferenceNo());
      return;
    case Token::T_EMPTY:
      return;
    case Token::T_PAREN: {
      const std::int32_t group = token->getNoParen();
      // Group 3 writes slots 6 and 7; slots 0 and 1 belong to the whole match. Copies of a
      // repeated group share its slots, so a later iteration overwrites an earlier one.
      if (group > 0) put(RegexInstruction::Save, 2 * group);
      emit(token->getChild(0), depth + 1);
      if (group > 0) put(RegexInstruction::Save, 2 * group + 1);
      return;
    }
    case Token::T_CONCAT:
      emitConcat(token, depth);
      return;
    case Token::T_UNION:
      emitUnion(token, depth);
      return;
    case Token::T_CLOSURE:
    case Token::T_NONGREEDYCLOSURE:
      emitClosure(token, depth);
      return;
  }
}

void RegexCompiler::emitConcat(const Token* token, std::size_t depth) {
  for (XMLSize_t i = 0; i < token->size(); ++i) {
    if (i + 1 < token->size() && isPlus(token->getChild(i), token->getChild(i + 1))) {
      emitPlus(token->getChild(i), token->getChild(i + 1)->getTokenType() == Token::T_CLOSURE, depth);
      ++i;
      continue;
    }
    emit(token->getChild(i), depth + 1);
  }
}

// Each alternative is tried before the ones after it.
void RegexCompiler::emitUnion(const Token* token, std::size_t depth) {
  // Jumps out of finished alternatives, whose common target is known only after the last one. For
  // a|b the code is 0: Split 1,3; 1: a; 2: Jump 4; 3: b.
  std::vector<std::size_t> exits;
  for (XMLSize_t i = 0; i < token->size(); ++i) {
    const bool last = i + 1 == token->size();
    std::size_t split = 0;
    if (!last) split = put(RegexInstruction::Split, here() + 1);
    emit(token->getChild(i), depth + 1);
    if (last) break;
    exits.push_back(put(RegexInstruction::Jump));
    program_.code[split].y = here();
  }
  for (std::size_t exit : exits) program_.code[exit].x = here();
}

void RegexCompiler::emitClosure(const Token* token, std::size_t depth) {
  const Token* body = token->getChild(0);
  const bool greedy = token->getTokenType() == Token::T_CLOSURE;
  const int min = std::max(token->getMin(), 0);
  for (int i = 0; i < min; ++i) emit(body, depth + 1);
  if (token->getMax() < 0) {
    emitStar(body, greedy, depth);
    return;
  }
  // x{n,m}: each optional copy skips to the end, as nested optionals would.
  std::vector<std::size_t> skips;
  // Greedy x{1,3} becomes 0: x; 1: Split 2,5; 2: x; 3: Split 4,5; 4: x. These copies need no
  // guard, as their number is finite.
  for (int i = min; i < token->getMax(); ++i) {
    skips.push_back(put(RegexInstruction::Split, here() + 1));
    emit(body, depth + 1);
  }
  for (std::size_t skip : skips) {
    RegexInstruction& split = program_.code[skip];
    if (greedy) {
      split.y = here();
    } else {
      // A lazy repetition prefers to leave, so the body's address moves to second place; it must
      // be copied before x is overwritten.
      split.y = split.x;
      split.x = here();
    }
  }
}

std::int32_t RegexCompiler::enterLoop(const Token* body) {
  if (!guarded(body)) return -1;
  // Every guarded loop emitted takes a fresh register, even when the same body is spelt out
  // several times, so nested loops and copies don't disturb each other.
  const std::int32_t reg = static_cast<std::int32_t>(program_.loopRegisters++);
  put(RegexInstruction::LoopEnter, reg);
  return reg;
}

// With a guard the layout is 0: Split 1,5; 1: LoopEnter; 2: body; 3: LoopCheck; 4: Jump 0. The
// jump returns to the Split, so the register is set anew on each pass.
void RegexCompiler::emitStar(const Token* body, bool greedy, std::size_t depth) {
  const std::int32_t loop = here();
  const std::size_t split = put(RegexInstruction::Split);
  const std::int32_t reg = enterLoop(body);
  emit(body, depth + 1);
  if (reg >= 0) put(RegexInstruction::LoopCheck, reg);
  put(RegexInstruction::Jump, loop);
  program_.code[split].x = greedy ? loop + 1 : here();
  program_.code[split].y = greedy ? here() : loop + 1;
}

// The body comes first and the choice after it: unguarded, 0: x; 1: Split 0,2.
void RegexCompiler::emitPlus(const Token* body, bool greedy, std::size_t depth) {
  const std::int32_t loop = here();
  const std::int32_t reg = enterLoop(body);
  emit(body, depth + 1);
  const std::size_t split = put(RegexInstruction::Split);
  std::int32_t again = loop;
  // The check lies only on the way back to the body, so a first pass that matched nothing can
  // still leave the loop successfully.
  if (reg >= 0) {
    again = here();
    put(RegexInstruction::LoopCheck, reg);
    put(RegexInstruction::Jump, loop);
  }
  program_.code[split].x = greedy ? again : here();
  program_.code[split].y = greedy ? here() : again;
}

void RegexCompiler::emitClass(const Token* token) {
  const bool negated = token->getTokenType() == Token::T_NRANGE;
  const auto known = classes_.find(token);
  if (known != classes_.end()) {
    // The ranges are stored as listed and the opcode carries the negation.
    put(negated ? RegexInstruction::NotClass : RegexInstruction::Class, known->second.first, known->second.second);
    return;
  }
  const RangeToken* range = static_cast<const RangeToken*>(token);
  Ranges ranges = rangesOf(range);
  // A category or a multi-character escape on its own (\p{Lu}, \w) is a
  // token shared by every parser, not one of this parse's: those keep
  // their characters under the i flag, as classes written out do not.
  RefVectorOf<Token>* own = factory_->*member(FactoryTokens());
  // A token absent from this factory's own list counts as named, as does any token when there is
  // no list.
  const bool named = own == nullptr || !own->containsElement(const_cast<Token*>(token));
  if (options_.ignoreCase && !named && !ranges.empty()) {
    // Closed over case on a copy: Xerces-C caches the closure on the token.
    RangeToken* copy = factory_->createRange();
    for (const auto& r : ranges) copy->addRange(r.first, r.second);
    copy->sortRanges();
    copy->compactRanges();
    ranges = rangesOf(copy->getCaseInsensitiveToken(factory_));
  }
  // Counted in pairs, not values: after 6 stored values the next class starts at 3.
  const std::int32_t first = static_cast<std::int32_t>(program_.ranges.size() / 2);
  for (const auto& r : ranges) {
    program_.ranges.push_back(r.first);
    program_.ranges.push_back(r.second);
  }
  const std::int32_t count = static_cast<std::int32_t>(ranges.size());
  // An empty class is kept with a count of 0, so Class takes nothing and NotClass takes any
  // character.
  classes_.emplace(token, std::make_pair(first, count));
  put(negated ? RegexInstruction::NotClass : RegexInstruction::Class, first, count);
}
