// Compiles XPath regular expressions through Xerces-C's parser into a program
// of our own, and finds matches with the linear matcher or the backtracker.
#include <vantor/utils/XPathRegex.hpp>

#include "RegexBacktracker.hpp"
#include "RegexCompiler.hpp"
#include "RegexPikeMatcher.hpp"
#include "RegexProgram.hpp"

#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/simple-api/ResourceLimits.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/ParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/regx/Match.hpp>
#include <xercesc/util/regx/RegularExpression.hpp>
#include <xercesc/util/regx/RegxParser.hpp>
#include <xercesc/util/regx/Token.hpp>
#include <xercesc/util/regx/TokenFactory.hpp>

#include <cstddef>
#include <new>
#include <vector>

// Compiles a pattern with its flags and runs searches over UTF-16 text. Compilation rewrites the
// pattern, has Xerces-C parse it into a token tree, and translates that tree into the program the
// object owns. Each search builds a matcher on that program: the backtracker, with a step budget,
// if there are back-references, otherwise the Pike matcher. Matchers report offsets in a slot
// vector, which is copied into Match objects for callers that need them.
XERCES_CPP_NAMESPACE_USE

namespace {

/// Deeper nesting of groups is refused: Xerces-C's parser recurses for each.
constexpr std::size_t deepestNesting = 1000;

// Thrown by rewrite and caught in compile, which raises the dynamic error once the scan has been
// left.
struct TooDeep {};

bool isRegexSpace(XMLCh c) {
  return c == 0x9 || c == 0xA || c == 0xD || c == 0x20;
}

bool isDigit(XMLCh c) {
  return c >= u'0' && c <= u'9';
}

/// Copies `pattern` to `out`, without whitespace outside character classes
/// when `extended`, and checks that every back-reference names a group
/// closed before it. \NN takes its second digit only when at least NN groups
/// have opened by then, so "(a)\10" is group 1 followed by a "0".
void rewrite(const XMLCh* pattern, bool extended, XMLBuffer& out, MemoryManager* mm) {
  // A depth instead of a flag, because class subtraction nests brackets, as in "[a-z-[aeiou]]".
  std::size_t classDepth = 0;
  std::size_t groupsOpened = 0;
  std::vector<std::size_t> open;
  // Indexed by group number. Entry 0 stays false as a placeholder, so group 1 sits at index 1.
  std::vector<bool> closed(1, false);
  const auto skipSpace = [&](const XMLCh*& p) {
    if (extended && classDepth == 0)
      while (isRegexSpace(*p)) ++p;
  };
  for (const XMLCh* p = pattern; *p != 0;) {
    const XMLCh c = *p++;
    if (extended && classDepth == 0 && isRegexSpace(c)) continue;
    if (c == u'\\') {
      skipSpace(p);
      // Xerces-C takes \0 for a reference to the whole match.
      if (classDepth == 0 && *p == u'0') throw ParseException(__FILE__, __LINE__, XMLExcepts::Parser_Parse2, mm);
      // An escape is copied as a pair, so "\(" and "\[" change neither the group count nor the
      // class depth. A backslash at the end is copied alone and left to the parser.
      if (*p == 0 || classDepth > 0 || !isDigit(*p)) {
        out.append(c);
        if (*p != 0) out.append(*p++);
        continue;
      }
      std::size_t number = static_cast<std::size_t>(*p++ - u'0');
      for (;;) {
        const XMLCh* next = p;
        skipSpace(next);
        // With eleven groups opened, "\11" gives 1 * 10 + 1 = 11, which is within the count, so
        // the second digit is taken; with ten it is left for the text after the reference.
        if (!isDigit(*next) || number * 10 + static_cast<std::size_t>(*next - u'0') > groupsOpened) break;
        number = number * 10 + static_cast<std::size_t>(*next - u'0');
        p = next + 1;
      }
      // Opened is not enough: in "(a\1)" group 1 is still open at the reference, so the pattern is
      // refused.
      if (number >= closed.size() || !closed[number])
        throw ParseException(__FILE__, __LINE__, XMLExcepts::Parser_Parse2, mm);
      XMLCh digits[24];
      XMLString::sizeToText(number, digits, 23, 10, mm);
      out.append(u'\\');
      out.append(digits);
      const XMLCh* next = p;
      skipSpace(next);
      // Xerces-C would read a digit that follows as part of the number.
      if (isDigit(*next)) {
        // Wrapping the digit in a class ends the number, so "(a)\10" is written as "(a)\1[0]".
        out.append(u'[');
        out.append(*next);
        out.append(u']');
        p = next + 1;
      }
      continue;
    }
    out.append(c);
    if (c == u'[') {
      ++classDepth;
    } else if (c == u']' && classDepth > 0) {
      --classDepth;
    } else if (classDepth == 0 && c == u'(' && *p != u'?') {
      // Groups are numbered by their opening parenthesis, and "(?" takes no number. The stack
      // holds those still open, so the limit applies to nesting and not to the total.
      open.push_back(++groupsOpened);
      closed.push_back(false);
      if (open.size() > deepestNesting) throw TooDeep();
    } else if (classDepth == 0 && c == u')' && !open.empty()) {
      // A closing parenthesis ends the innermost open group. One without a partner is only copied,
      // for the parser to judge.
      closed[open.back()] = true;
      open.pop_back();
    }
  }
}

[[noreturn]] void raiseLimit(const XMLCh* reason) {
  VANTOR_RAISE(DynamicErrorException, u"XPathRegex", reason, nullptr);
}

// Group g has its start in slot 2g and its end in slot 2g + 1: slots 0, 3, 1, 2 give the whole
// match at 0 to 3 and group 1 at 1 to 2.
void copyMatch(const std::vector<int>& slots, Match& match) {
  const int groups = static_cast<int>(slots.size() / 2);
  match.setNoGroups(groups);
  for (int g = 0; g < groups; ++g) {
    match.setStartPos(g, slots[2 * static_cast<std::size_t>(g)]);
    match.setEndPos(g, slots[2 * static_cast<std::size_t>(g) + 1]);
  }
}

/// Appends the matches of `matcher` in `text` to `matches`, one after the other.
template <class Matcher>
void findAll(Matcher& matcher, const XMLCh* text, std::size_t length, RefVectorOf<Match>& matches) {
  std::vector<int> slots;
  // The position may equal length, so that an empty match at the very end is still found.
  for (std::size_t position = 0; position <= length;) {
    if (!matcher.search(text, length, position, slots)) return;
    auto* match = new Match(XMLPlatformUtils::fgMemoryManager);
    matches.addElement(match);
    copyMatch(slots, *match);
    const std::size_t start = static_cast<std::size_t>(slots[0]);
    const std::size_t end = static_cast<std::size_t>(slots[1]);
    if (end > start) {
      position = end;
      continue;
    }
    // After an empty match the search must move on or it would find the same one forever. It steps
    // over a whole code point, so it does not resume inside a surrogate pair: from 3 to 4, or to 5
    // past a pair.
    if (end >= length) return;
    std::size_t width = 1;
    regex::codePointAt(text, length, end, width);
    position = end + width;
  }
}

}  // namespace

XPathRegex::XPathRegex(MemoryManager* mm, std::size_t backtrackingSteps)
  : mm_(mm), backtrackingSteps_(backtrackingSteps) {
  // Built by placement in the manager's memory, so the destructor has to destroy it explicitly and
  // return the memory to the same manager.
  program_ = new (mm->allocate(sizeof(RegexProgram))) RegexProgram(mm);
}

XPathRegex::~XPathRegex() {
  program_->~RegexProgram();
  mm_->deallocate(program_);
}

XPathRegex* XPathRegex::compile(const XMLCh* pattern, const XMLCh* flags, const ResourceLimits& limits,
                                MemoryManager* mm) {
  RegexCompiler::Options options;
  options.largestProgram = limits.regexProgramSize;
  bool extended = false;
  int parserOptions = 0;
  // Flags may come in any order or repeat. The x flag is handled by rewrite alone and is not
  // passed to the parser.
  for (const XMLCh* f = flags; *f != 0; ++f) {
    if (*f == u'i') {
      options.ignoreCase = true;
      parserOptions |= static_cast<int>(RegularExpression::IGNORE_CASE);
    } else if (*f == u's') {
      options.dotAll = true;
      parserOptions |= static_cast<int>(RegularExpression::SINGLE_LINE);
    } else if (*f == u'm') {
      options.multiLine = true;
      parserOptions |= static_cast<int>(RegularExpression::MULTIPLE_LINE);
    } else if (*f == u'x') {
      extended = true;
    }
  }
  MemoryManager* scratch = XMLPlatformUtils::fgMemoryManager;
  XMLBuffer text(XMLString::stringLen(pattern) + 1, scratch);
  try {
    rewrite(pattern, extended, text, scratch);
  } catch (const TooDeep&) {
    raiseLimit(u"The regular expression nests its groups too deeply [err:VANTOR]");
  }
  // The token tree belongs to this factory, which must therefore outlive the compilation below.
  TokenFactory factory(scratch);
  RegxParser parser(scratch);
  parser.setTokenFactory(&factory);
  const Token* tree = parser.parse(text.getRawBuffer(), parserOptions);

  // Created only after parsing, so a ParseException from rewrite or the parser leaves no object to
  // delete.
  XPathRegex* regex = new (mm) XPathRegex(mm, limits.regexBacktrackingSteps);
  try {
    RegexCompiler::compile(tree, static_cast<std::size_t>(parser.getNoParen()), parser.hasBackReferences(), options,
                           &factory, *regex->program_);
  } catch (const RegexCompiler::TooLarge&) {
    // Deletion comes first because raiseLimit does not return.
    delete regex;
    raiseLimit(u"The regular expression repeats more than this implementation can match [err:VANTOR]");
  } catch (const RegexCompiler::TooDeep&) {
    delete regex;
    raiseLimit(u"The regular expression nests its groups too deeply [err:VANTOR]");
  }
  return regex;
}

// Copies the program into storage of the given manager, leaving the clone independent of the
// original's memory. The fields are copied one by one, so a field added to RegexProgram must be
// added here too.
XPathRegex* XPathRegex::clone(MemoryManager* mm) const {
  XPathRegex* copy = new (mm) XPathRegex(mm, backtrackingSteps_);
  RegexProgram& program = *copy->program_;
  program.code.assign(program_->code.begin(), program_->code.end());
  program.ranges.assign(program_->ranges.begin(), program_->ranges.end());
  program.groups = program_->groups;
  program.loopRegisters = program_->loopRegisters;
  program.backReferences = program_->backReferences;
  program.anchored = program_->anchored;
  return copy;
}

bool XPathRegex::search(const XMLCh* text, std::size_t length, std::size_t from, std::vector<int>& slots,
                        const DynamicContext* context) const {
  if (program_->backReferences) {
    // The step budget grows with the text: a base of 1000 and 10 units allow 1640 steps.
    RegexBacktracker matcher(*program_, context, backtrackingSteps_ + 64 * length);
    return matcher.search(text, length, from, slots);
  }
  RegexPikeMatcher matcher(*program_, context);
  return matcher.search(text, length, from, slots);
}

bool XPathRegex::matchesEmpty() const {
  std::vector<int> slots;
  return search(u"", 0, 0, slots, nullptr);
}

// The pattern may match anywhere in the input. On failure the Match object is left untouched.
bool XPathRegex::matches(const XMLCh* input, const DynamicContext* context, Match* match) const {
  std::vector<int> slots;
  if (!search(input, XMLString::stringLen(input), 0, slots, context)) return false;
  if (match != nullptr) copyMatch(slots, *match);
  return true;
}

// One matcher serves the whole run, and each search gets the full input with a start position, so
// the offsets refer to the input itself.
void XPathRegex::allMatches(const XMLCh* input, const DynamicContext* context, RefVectorOf<Match>& matches) const {
  const std::size_t length = XMLString::stringLen(input);
  if (program_->backReferences) {
    RegexBacktracker matcher(*program_, context, backtrackingSteps_ + 64 * length);
    findAll(matcher, input, length, matches);
    return;
  }
  RegexPikeMatcher matcher(*program_, context);
  findAll(matcher, input, length, matches);
}
