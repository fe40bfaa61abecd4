// The tests of single instructions that both regular-expression matchers share.
#include "RegexProgram.hpp"

#include <vantor/exceptions/ExceptionKinds.hpp>

#include <xercesc/util/XMLString.hpp>

#include <algorithm>

// Answers, without keeping any state, what one instruction says about a character or a position. A
// matcher first sorts an instruction by its role, then asks takes for those that read a character
// and holds for those that test a position. Characters are compared as whole code points, split
// into UTF-16 units only for Xerces-C's case-blind comparison.
XERCES_CPP_NAMESPACE_USE

namespace {

// Xerces-C's line terminators, which "." does not match without the s flag.
bool isLineEnd(XMLInt32 c) {
  return c == 0x0A || c == 0x0D || c == 0x2028 || c == 0x2029;
}

// A binary search, which needs the ranges sorted and disjoint. With 48-57 and 97-122, the value 60
// is below the second and above the first, so the search closes with no range found.
bool inRanges(const RegexProgram& program, const RegexInstruction& in, XMLInt32 c) {
  const XMLInt32* first = program.ranges.data() + 2 * static_cast<std::size_t>(in.x);
  std::size_t low = 0;
  std::size_t high = static_cast<std::size_t>(in.y);
  while (low < high) {
    const std::size_t middle = (low + high) / 2;
    if (c < first[2 * middle]) {
      high = middle;
    } else if (c > first[2 * middle + 1]) {
      low = middle + 1;
    } else {
      return true;
    }
  }
  return false;
}

// The buffer must hold two units. 0x1F600 leaves 0xF600 above the base, giving 0xD83D and 0xDE00.
std::size_t toUnits(XMLInt32 c, XMLCh* units) {
  if (c < 0x10000) {
    units[0] = static_cast<XMLCh>(c);
    return 1;
  }
  units[0] = static_cast<XMLCh>(0xD800 + ((c - 0x10000) >> 10));
  units[1] = static_cast<XMLCh>(0xDC00 + ((c - 0x10000) & 0x3FF));
  return 2;
}

}  // namespace

bool regex::equalIgnoringCase(XMLInt32 a, XMLInt32 b) {
  if (a == b) return true;
  XMLCh first[2];
  XMLCh second[2];
  const std::size_t length = toUnits(a, first);
  // Code points of different unit lengths are unequal, and the comparison below needs one common
  // length.
  if (toUnits(b, second) != length) return false;
  return XMLString::compareNIString(first, second, length) == 0;
}

regex::Role regex::roleOf(RegexInstruction::Op op) {
  switch (op) {
    case RegexInstruction::Char:
    case RegexInstruction::CharFold:
    case RegexInstruction::Class:
    case RegexInstruction::NotClass:
    case RegexInstruction::Any:
    case RegexInstruction::AnyButLineEnd:
      return Role::consumes;
    case RegexInstruction::TextStart:
    case RegexInstruction::TextEnd:
    case RegexInstruction::LineStart:
    case RegexInstruction::LineEnd:
      return Role::asserts;
    case RegexInstruction::Split:
    case RegexInstruction::Jump:
    case RegexInstruction::Save:
    case RegexInstruction::LoopEnter:
    case RegexInstruction::LoopCheck:
      return Role::moves;
    case RegexInstruction::BackReference:
    case RegexInstruction::BackReferenceFold:
      return Role::refers;
    case RegexInstruction::Match:
      return Role::matches;
  }
  // A new instruction must be given a role above, or it ends up here.
  VANTOR_UNREACHABLE(u"regex::roleOf: unknown instruction");
}

bool regex::takes(const RegexProgram& program, const RegexInstruction& in, XMLInt32 c) {
  if (in.op == RegexInstruction::Char) return c == in.x;
  if (in.op == RegexInstruction::CharFold) return equalIgnoringCase(c, in.x);
  if (in.op == RegexInstruction::Class) return inRanges(program, in, c);
  if (in.op == RegexInstruction::NotClass) return !inRanges(program, in, c);
  if (in.op == RegexInstruction::Any) return true;
  return in.op == RegexInstruction::AnyButLineEnd && !isLineEnd(c);
}

bool regex::holds(const RegexInstruction& in, const XMLCh* text, std::size_t length, std::size_t position) {
  if (in.op == RegexInstruction::TextStart) return position == 0;
  if (in.op == RegexInstruction::TextEnd) return position == length;
  // Position 0 is tested first, so text[position - 1] is never read before the start. In "a\n"
  // this fails at 2, while LineEnd holds at both 1 and 2.
  if (in.op == RegexInstruction::LineStart) return position == 0 || (position < length && text[position - 1] == u'\n');
  // The end is tested before the unit at the position is read.
  return in.op == RegexInstruction::LineEnd && (position == length || text[position] == u'\n');
}
