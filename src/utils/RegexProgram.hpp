// A compiled regular expression: instructions over code points, shared by
// the linear matcher and the backtracking one.
#pragma once

#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

/// Storage from a Xerces-C memory manager, so that a program compiled into
/// a query's arena goes with the arena.
template <class T>
struct RegexAllocator {
  using value_type = T;
  explicit RegexAllocator(XERCES_CPP_NAMESPACE::MemoryManager* manager) noexcept : mm(manager) {}
  template <class U>
  RegexAllocator(const RegexAllocator<U>& other) noexcept : mm(other.mm) {}
  T* allocate(std::size_t n) { return static_cast<T*>(mm->allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t) noexcept { mm->deallocate(p); }
  template <class U>
  bool operator==(const RegexAllocator<U>& other) const noexcept { return mm == other.mm; }
  template <class U>
  bool operator!=(const RegexAllocator<U>& other) const noexcept { return mm != other.mm; }

  XERCES_CPP_NAMESPACE::MemoryManager* mm;
};

struct RegexInstruction {
  enum Op : std::uint8_t {
    Char,               ///< the code point `x`
    CharFold,           ///< `x` or a case variant of it
    Class,              ///< one of the `y` ranges from `x` in `ranges`
    NotClass,           ///< none of them
    Any,                ///< any character
    AnyButLineEnd,      ///< any but a line terminator
    Split,              ///< go on at `x`, else at `y`
    Jump,               ///< go on at `x`
    Save,               ///< capture slot `x` takes the position
    TextStart,
    TextEnd,
    LineStart,          ///< at the start, or after a newline that does not end the text
    LineEnd,            ///< at the end, or before a newline
    BackReference,      ///< the text group `x` took
    BackReferenceFold,  ///< that text, ignoring case
    LoopEnter,          ///< loop register `x` takes the position
    LoopCheck,          ///< fails when the position is still that of register `x`
    Match,
  };
  Op op;
  std::int32_t x;
  std::int32_t y;
};

/// Slots 2g and 2g + 1 hold the start and end of group g (0 the whole match).
struct RegexProgram {
  explicit RegexProgram(XERCES_CPP_NAMESPACE::MemoryManager* mm)
    : code(RegexAllocator<RegexInstruction>(mm)), ranges(RegexAllocator<XMLInt32>(mm)) {}

  std::vector<RegexInstruction, RegexAllocator<RegexInstruction>> code;
  /// Inclusive pairs of code points, each class's sorted and disjoint.
  std::vector<XMLInt32, RegexAllocator<XMLInt32>> ranges;
  std::size_t groups = 1;
  std::size_t loopRegisters = 0;
  bool backReferences = false;
  /// A match can only start at the start of the text.
  bool anchored = false;

  std::size_t slots() const { return 2 * groups; }
};

/// What the matchers share: reading the text by code point and the tests of one instruction.
namespace regex {

/// The code point at `position` and, through `width`, how many units it takes.
inline XMLInt32 codePointAt(const XMLCh* text, std::size_t length, std::size_t position, std::size_t& width) {
  const XMLCh unit = text[position];
  if (unit >= 0xD800 && unit <= 0xDBFF && position + 1 < length && text[position + 1] >= 0xDC00 &&
      text[position + 1] <= 0xDFFF) {
    width = 2;
    return 0x10000 + ((static_cast<XMLInt32>(unit) - 0xD800) << 10) + (text[position + 1] - 0xDC00);
  }
  width = 1;
  return unit;
}

/// What an instruction does: read a character, test the position, move
/// among instructions, compare with a group, or end a match.
enum class Role { consumes, asserts, moves, refers, matches };
Role roleOf(RegexInstruction::Op op);

/// Whether the consuming instruction `in` takes the code point `c`.
bool takes(const RegexProgram& program, const RegexInstruction& in, XMLInt32 c);

/// Whether the assertion `in` holds at `position`.
bool holds(const RegexInstruction& in, const XMLCh* text, std::size_t length, std::size_t position);

/// Whether two code points are equal ignoring case, as Xerces-C compares them.
bool equalIgnoringCase(XMLInt32 a, XMLInt32 b);

}  // namespace regex
