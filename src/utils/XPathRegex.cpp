// Compiles XPath regular expressions on Xerces-C's engine.
#include <vantor/utils/XPathRegex.hpp>

#include <vantor/exceptions/ExceptionKinds.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/ParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/regx/Match.hpp>
#include <xercesc/util/regx/RegularExpression.hpp>

#include <pthread.h>

#include <cstddef>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace {

bool isRegexSpace(XMLCh c) {
  return c == 0x9 || c == 0xA || c == 0xD || c == 0x20;
}

bool isDigit(XMLCh c) {
  return c >= u'0' && c <= u'9';
}

/// What the rewriting saw of the pattern's top level.
struct Shape {
  /// Where each top-level "|" stands in the rewritten text, and how many
  /// groups opened before it.
  std::vector<std::size_t> bars;
  std::vector<std::size_t> groupsBefore;
  std::size_t groups = 0;
  bool caret = false;
  bool backReference = false;
};

/// Copies `pattern` to `out`, without whitespace outside character classes
/// when `extended`, and checks that every back-reference names a group
/// closed before it. \NN takes its second digit only when at least NN groups
/// have opened by then, so "(a)\10" is group 1 followed by a "0".
void rewrite(const XMLCh* pattern, bool extended, XMLBuffer& out, MemoryManager* mm, Shape* shape = nullptr) {
  std::size_t classDepth = 0;
  std::size_t groupsOpened = 0;
  std::vector<std::size_t> open;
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
      // Xerces-C takes \0 for a reference to the whole match, and fails only once matching.
      if (classDepth == 0 && *p == u'0') throw ParseException(__FILE__, __LINE__, XMLExcepts::Parser_Parse2, mm);
      if (*p == 0 || classDepth > 0 || !isDigit(*p)) {
        out.append(c);
        if (*p != 0) out.append(*p++);
        continue;
      }
      std::size_t number = static_cast<std::size_t>(*p++ - u'0');
      for (;;) {
        const XMLCh* next = p;
        skipSpace(next);
        if (!isDigit(*next) || number * 10 + static_cast<std::size_t>(*next - u'0') > groupsOpened) break;
        number = number * 10 + static_cast<std::size_t>(*next - u'0');
        p = next + 1;
      }
      if (number >= closed.size() || !closed[number])
        throw ParseException(__FILE__, __LINE__, XMLExcepts::Parser_Parse2, mm);
      if (shape != nullptr) shape->backReference = true;
      XMLCh digits[24];
      XMLString::sizeToText(number, digits, 23, 10, mm);
      out.append(u'\\');
      out.append(digits);
      const XMLCh* next = p;
      skipSpace(next);
      // Xerces-C would read a digit that follows as part of the number.
      if (isDigit(*next)) {
        out.append(u'[');
        out.append(*next);
        out.append(u']');
        p = next + 1;
      }
      continue;
    }
    if (shape != nullptr && classDepth == 0) {
      if (c == u'^') shape->caret = true;
      if (c == u'|' && open.empty()) {
        shape->bars.push_back(out.getLen());
        shape->groupsBefore.push_back(groupsOpened);
      }
    }
    out.append(c);
    if (c == u'[') {
      ++classDepth;
    } else if (c == u']' && classDepth > 0) {
      --classDepth;
    } else if (classDepth == 0 && c == u'(' && *p != u'?') {
      open.push_back(++groupsOpened);
      closed.push_back(false);
    } else if (classDepth == 0 && c == u')' && !open.empty()) {
      closed[open.back()] = true;
      open.pop_back();
    }
  }
  if (shape != nullptr) shape->groups = groupsOpened;
}

// Xerces-C's options for `flags`: x is done by the rewriting, and "H" always added.
bool readFlags(const XMLCh* flags, XMLBuffer& options) {
  bool extended = false;
  for (const XMLCh* f = flags; *f != 0; ++f) {
    if (*f == u'x')
      extended = true;
    else
      options.append(*f);
  }
  options.append(u'H');
  return extended;
}

// Xerces-C's matcher recurses into a loop's body once per iteration and
// forgets, on backtracking, where an iteration began: a loop whose body can
// match the zero-length string can recurse without end. Such loops are
// rewritten so that every iteration consumes something, which leaves the set
// of strings matched and the numbering of groups as they are.
namespace loops {

constexpr std::size_t unbounded = std::numeric_limits<std::size_t>::max();
/// Deeper nesting of groups is refused: Xerces-C parses and matches it by recursion.
constexpr std::size_t deepestNesting = 1000;
/// A rewriting that would grow the pattern, or Xerces-C's program for it, past this is refused.
constexpr std::size_t longestRewriting = 1 << 16;

enum class Kind { plain, anchor, backReference, group };

struct Term {
  Kind kind = Kind::plain;
  std::u16string text;  // an atom as written, or a group's opening
  std::vector<std::vector<Term>> alternatives;
  std::size_t reference = 0;  // the group a back-reference names
  std::size_t min = 1;
  std::size_t max = 1;
  bool lazy = false;
  std::u16string quantifier;  // as written
};
using Sequence = std::vector<Term>;
using Alternatives = std::vector<Sequence>;

struct TooDeep {};
struct Refused {};

std::u16string quantifierText(std::size_t min, std::size_t max, bool lazy) {
  std::u16string text;
  if (min == 1 && max == 1) return text;
  const auto number = [](std::size_t n) {
    std::u16string digits;
    do {
      digits.insert(digits.begin(), static_cast<char16_t>(u'0' + n % 10));
      n /= 10;
    } while (n != 0);
    return digits;
  };
  if (min == 0 && max == 1)
    text = u"?";
  else if (min == 0 && max == unbounded)
    text = u"*";
  else if (min == 1 && max == unbounded)
    text = u"+";
  else if (min == max)
    text = u"{" + number(min) + u"}";
  else
    text = u"{" + number(min) + u"," + (max == unbounded ? std::u16string() : number(max)) + u"}";
  if (lazy) text += u'?';
  return text;
}

/// Reads the text the first rewriting gave; anything it does not know makes
/// `parse` fail, and the pattern then goes to Xerces-C as it is.
class Parser {
public:
  explicit Parser(const XMLCh* text) : p_(text) {}

  bool parse(Alternatives& out) {
    return alternatives(out, 0) && *p_ == 0;
  }

private:
  bool alternatives(Alternatives& out, std::size_t depth) {
    if (depth > deepestNesting) throw TooDeep();
    out.emplace_back();
    while (*p_ != 0 && *p_ != u')') {
      if (*p_ == u'|') {
        ++p_;
        out.emplace_back();
        continue;
      }
      Term term;
      if (!atom(term, depth) || !quantifier(term)) return false;
      out.back().push_back(std::move(term));
    }
    return true;
  }

  bool atom(Term& term, std::size_t depth) {
    const XMLCh* start = p_;
    const XMLCh c = *p_++;
    if (c == u'(') {
      term.kind = Kind::group;
      if (*p_ == u'?') {
        // Only "(?:" is known here; the other extensions stay with Xerces-C.
        if (p_[1] != u':') return false;
        p_ += 2;
      }
      term.text.assign(start, p_);
      if (!alternatives(term.alternatives, depth + 1) || *p_ != u')') return false;
      ++p_;
      return true;
    }
    if (c == u'[') {
      std::size_t classDepth = 1;
      while (classDepth > 0) {
        if (*p_ == 0) return false;
        if (*p_ == u'\\' && p_[1] != 0) {
          p_ += 2;
          continue;
        }
        if (*p_ == u'[') ++classDepth;
        if (*p_ == u']') --classDepth;
        ++p_;
      }
    } else if (c == u'\\') {
      const XMLCh e = *p_;
      if (e == 0) return false;
      ++p_;
      if (isDigit(e)) {
        term.kind = Kind::backReference;
        term.reference = static_cast<std::size_t>(e - u'0');
        for (; isDigit(*p_); ++p_) term.reference = term.reference * 10 + static_cast<std::size_t>(*p_ - u'0');
      } else if ((e == u'p' || e == u'P') && *p_ == u'{') {
        while (*p_ != 0 && *p_ != u'}') ++p_;
        if (*p_ == 0) return false;
        ++p_;
      } else if (e == u'A' || e == u'Z' || e == u'z' || e == u'b' || e == u'B' || e == u'<' || e == u'>') {
        term.kind = Kind::anchor;
      }
    } else if (c == u'^' || c == u'$') {
      term.kind = Kind::anchor;
    } else if (c == u')' || c == u'*' || c == u'+' || c == u'?' || c == u'{' || c == u'}') {
      return false;
    } else if (c >= 0xD800 && c <= 0xDBFF && *p_ >= 0xDC00 && *p_ <= 0xDFFF) {
      ++p_;
    }
    term.text.assign(start, p_);
    return true;
  }

  bool quantifier(Term& term) {
    const XMLCh* start = p_;
    if (*p_ == u'*') {
      term.min = 0;
      term.max = unbounded;
      ++p_;
    } else if (*p_ == u'+') {
      term.max = unbounded;
      ++p_;
    } else if (*p_ == u'?') {
      term.min = 0;
      ++p_;
    } else if (*p_ == u'{') {
      ++p_;
      if (!number(term.min)) return false;
      term.max = term.min;
      if (*p_ == u',') {
        ++p_;
        term.max = unbounded;
        if (isDigit(*p_) && !number(term.max)) return false;
      }
      if (*p_ != u'}') return false;
      ++p_;
    } else {
      return true;
    }
    if (*p_ == u'?') {
      term.lazy = true;
      ++p_;
    }
    term.quantifier.assign(start, p_);
    return !(*p_ == u'*' || *p_ == u'+' || *p_ == u'?' || *p_ == u'{');
  }

  bool number(std::size_t& n) {
    if (!isDigit(*p_)) return false;
    n = 0;
    for (; isDigit(*p_); ++p_) {
      if (n > 100000000) return false;
      n = n * 10 + static_cast<std::size_t>(*p_ - u'0');
    }
    return true;
  }

  const XMLCh* p_;
};

class Mender {
public:
  /// Rewrites the loops of `pattern` that could iterate on a zero-length
  /// match; false when none needs it. Throws `Refused` where no rewriting
  /// keeps the groups, `TooDeep` for too deep a nesting.
  bool mend(Alternatives& pattern) {
    number(pattern);
    return mendLoops(pattern);
  }

private:
  // Which groups can match the zero-length string, for the back-references to them.
  void number(Alternatives& alternatives) {
    for (Sequence& sequence : alternatives) {
      for (Term& term : sequence) {
        if (term.kind != Kind::group) continue;
        std::size_t group = 0;
        if (term.text == u"(") {
          group = groupNullable_.size();
          groupNullable_.push_back(false);
        }
        number(term.alternatives);
        if (group != 0) groupNullable_[group] = nullable(term.alternatives);
      }
    }
  }

  bool nullableBody(const Term& term) const {
    switch (term.kind) {
      case Kind::plain:
        return false;
      case Kind::anchor:
        return true;
      case Kind::backReference:
        return term.reference >= groupNullable_.size() || groupNullable_[term.reference];
      case Kind::group:
        return nullable(term.alternatives);
    }
    return true;
  }

  bool nullable(const Term& term) const {
    return term.min == 0 || nullableBody(term);
  }

  bool nullable(const Sequence& sequence) const {
    for (const Term& term : sequence) {
      if (!nullable(term)) return false;
    }
    return true;
  }

  bool nullable(const Alternatives& alternatives) const {
    for (const Sequence& sequence : alternatives) {
      if (nullable(sequence)) return true;
    }
    return false;
  }

  static bool capturing(const Term& term) {
    if (term.kind != Kind::group) return false;
    if (term.text == u"(") return true;
    for (const Sequence& sequence : term.alternatives) {
      for (const Term& inner : sequence) {
        if (capturing(inner)) return true;
      }
    }
    return false;
  }

  bool mendLoops(Alternatives& alternatives) {
    bool changed = false;
    for (Sequence& sequence : alternatives) {
      for (Term& term : sequence) {
        if (term.kind == Kind::group && mendLoops(term.alternatives)) changed = true;
        if (term.max != unbounded || !nullableBody(term)) continue;
        changed = true;
        if (term.kind == Kind::anchor) {
          // Repeating a zero-width assertion adds nothing.
          term.min = term.min == 0 ? 0 : 1;
          term.max = 1;
        } else if (term.kind == Kind::group) {
          Alternatives body;
          nonEmpty(term.alternatives, body);
          // A body that matches only the zero-length string needs no loop.
          if (body.empty()) {
            term.max = 1;
          } else {
            term.alternatives = std::move(body);
          }
          // Being able to match the zero-length string, the body may be repeated zero times.
          term.min = 0;
        } else {
          throw Refused();
        }
        term.quantifier = quantifierText(term.min, term.max, term.lazy);
      }
    }
    return changed;
  }

  // The alternatives matching what `alternatives` matches but the zero-length string.
  void nonEmpty(const Alternatives& alternatives, Alternatives& out) const {
    for (const Sequence& sequence : alternatives) {
      if (nullable(sequence))
        nonEmpty(sequence, out);
      else
        out.push_back(sequence);
    }
  }

  // A nonempty match of terms that can all match the zero-length string
  // starts with a nonempty match of one of them, all before it being empty.
  // That repeats the terms after it, so it is done only without groups.
  void nonEmpty(const Sequence& sequence, Alternatives& out) const {
    if (sequence.size() > 1) {
      for (const Term& term : sequence) {
        if (capturing(term)) throw Refused();
      }
    }
    for (std::size_t i = 0; i < sequence.size(); ++i) {
      Term first;
      if (!nonEmpty(sequence[i], first)) {
        if (capturing(sequence[i])) throw Refused();
        continue;
      }
      Sequence alternative;
      alternative.push_back(std::move(first));
      alternative.insert(alternative.end(), sequence.begin() + static_cast<std::ptrdiff_t>(i) + 1, sequence.end());
      out.push_back(std::move(alternative));
    }
  }

  // `term` matching only nonempty strings, false when it matches only the zero-length one.
  bool nonEmpty(const Term& term, Term& out) const {
    if (term.max == 0) return false;
    switch (term.kind) {
      case Kind::anchor:
        return false;
      case Kind::backReference:
        if (nullableBody(term)) throw Refused();
        break;
      case Kind::plain:
        break;
      case Kind::group:
        out = term;
        if (nullable(term.alternatives)) {
          out.alternatives.clear();
          nonEmpty(term.alternatives, out.alternatives);
          if (out.alternatives.empty()) return false;
        }
        // With a body that can match the zero-length string, B{n,m} matches what B{0,m} does.
        out.min = 1;
        out.quantifier = quantifierText(out.min, out.max, out.lazy);
        return true;
    }
    out = term;
    out.min = 1;
    out.quantifier = quantifierText(out.min, out.max, out.lazy);
    return true;
  }

  std::vector<bool> groupNullable_ = std::vector<bool>(1, false);
};

// About the size of Xerces-C's program for `alternatives`, which copies
// the body of a loop once for each repetition it must or may make.
std::size_t weight(const Alternatives& alternatives) {
  std::size_t total = 0;
  for (const Sequence& sequence : alternatives) {
    for (const Term& term : sequence) {
      std::size_t one = term.kind == Kind::group ? 1 + weight(term.alternatives) : 1;
      std::size_t copies = 1;
      if (term.max != unbounded)
        copies = term.max;
      else if (term.min > 0)
        copies = term.min + 1;
      total += one * (copies == 0 ? 1 : copies);
      if (total > longestRewriting) return total;
    }
  }
  return total;
}

void print(const Alternatives& alternatives, std::u16string& out) {
  for (std::size_t i = 0; i < alternatives.size(); ++i) {
    if (i > 0) out += u'|';
    for (const Term& term : alternatives[i]) {
      out += term.text;
      if (term.kind == Kind::group) {
        print(term.alternatives, out);
        out += u')';
      }
      out += term.quantifier;
    }
  }
}

}  // namespace loops

void raiseLimit(const XMLCh* reason) {
  VANTOR_RAISE(DynamicErrorException, u"XPathRegex", reason, nullptr);
}

/// `pattern` under `flags` as Xerces-C is to read it, with its options.
void translate(const XMLCh* pattern, const XMLCh* flags, XMLBuffer& text, XMLBuffer& options, MemoryManager* mm,
               Shape* shape = nullptr) {
  rewrite(pattern, readFlags(flags, options), text, mm);
  const XMLCh* raw = text.getRawBuffer();
  bool repeats = false;
  for (const XMLCh* p = raw; *p != 0 && !repeats; ++p) repeats = *p == u'(' || *p == u'*' || *p == u'+' || *p == u'{';
  if (repeats) {
    try {
      loops::Alternatives tree;
      loops::Parser parser(raw);
      if (parser.parse(tree) && loops::Mender().mend(tree)) {
        if (loops::weight(tree) > loops::longestRewriting) throw loops::Refused();
        std::u16string mended;
        loops::print(tree, mended);
        if (mended.size() > loops::longestRewriting) throw loops::Refused();
        text.set(reinterpret_cast<const XMLCh*>(mended.c_str()));
      }
    } catch (const loops::TooDeep&) {
      raiseLimit(u"The regular expression nests its groups too deeply [err:VANTOR]");
    } catch (const loops::Refused&) {
      raiseLimit(
          u"The regular expression repeats a group that can match the zero-length string in a way this "
          u"implementation cannot match [err:VANTOR]");
    }
  }
  if (shape != nullptr) {
    XMLBuffer whole(text.getLen() + 1, mm);
    rewrite(text.getRawBuffer(), false, whole, mm, shape);
    text.set(whole.getRawBuffer());
  }
}

struct Alternative {
  std::unique_ptr<RegularExpression> regex;
  std::size_t firstGroup = 0;
  Match next;
  bool found = false;
  bool done = false;
};

}  // namespace

RegularExpression* XPathRegex::compile(const XMLCh* pattern, const XMLCh* flags, MemoryManager* mm) {
  XMLBuffer options(16, XMLPlatformUtils::fgMemoryManager);
  XMLBuffer text(XMLString::stringLen(pattern) + 1, XMLPlatformUtils::fgMemoryManager);
  translate(pattern, flags, text, options, mm);
  return new (mm) RegularExpression(text.getRawBuffer(), options.getRawBuffer(), mm);
}

namespace {

/// Inputs up to this long are matched on the calling thread's stack.
constexpr XMLSize_t longestOnCallerStack = 2048;
/// Helper threads reserve this and the stack for their input; pages are only
/// committed as the matcher's recursion reaches them.
constexpr std::size_t helperStackBase = std::size_t{64} << 20;
/// Beyond this a match is refused rather than risk the matcher overflowing.
constexpr std::size_t largestHelperStack = std::size_t{4} << 30;
/// Assumed for a pattern not at hand.
constexpr std::size_t unknownStackPerCharacter = 1024;

struct Job {
  const std::function<void()>* work;
  std::exception_ptr error;
};

void* runJob(void* argument) {
  Job* job = static_cast<Job*>(argument);
  try {
    (*job->work)();
  } catch (...) {
    job->error = std::current_exception();
  }
  return nullptr;
}

}  // namespace

std::size_t XPathRegex::stackPerCharacter(const XMLCh* pattern) {
  if (pattern == nullptr) return unknownStackPerCharacter;
  // Xerces-C iterates a loop over a single character or class, but recurses
  // about a hundred bytes for each iteration of a group and each union
  // inside it (measured: 440 bytes a character for "(a|b)*").
  std::size_t groups = 0;
  std::size_t bars = 0;
  std::size_t classDepth = 0;
  for (const XMLCh* p = pattern; *p != 0; ++p) {
    if (*p == u'\\') {
      if (p[1] != 0) ++p;
    } else if (*p == u'[') {
      ++classDepth;
    } else if (*p == u']' && classDepth > 0) {
      --classDepth;
    } else if (classDepth == 0 && *p == u'(') {
      ++groups;
    } else if (classDepth == 0 && *p == u'|') {
      ++bars;
    }
  }
  if (groups == 0) return 0;
  return 64 * (1 + groups) + 512 * bars;
}

void XPathRegex::withStackFor(XMLSize_t length, std::size_t perCharacter, const std::function<void()>& work) {
  if (length <= longestOnCallerStack || perCharacter == 0) {
    work();
    return;
  }
  const std::size_t room = (largestHelperStack - helperStackBase) / perCharacter;
  if (length > room)
    raiseLimit(u"The input is too long for this regular expression in this implementation [err:VANTOR]");
  Job job{&work, nullptr};
  pthread_attr_t attributes;
  bool started = pthread_attr_init(&attributes) == 0;
  pthread_t thread;
  if (started) {
    started = pthread_attr_setstacksize(&attributes, helperStackBase + length * perCharacter) == 0 &&
              pthread_create(&thread, &attributes, runJob, &job) == 0;
    pthread_attr_destroy(&attributes);
  }
  if (!started) raiseLimit(u"No stack could be reserved to match a regular expression [err:VANTOR]");
  pthread_join(thread, nullptr);
  if (job.error) std::rethrow_exception(job.error);
}

bool XPathRegex::matches(const RegularExpression* regex, const XMLCh* pattern, const XMLCh* input, Match* match) {
  bool matched = false;
  withStackFor(XMLString::stringLen(input), stackPerCharacter(pattern), [&] {
    matched = match == nullptr ? regex->matches(input, XMLPlatformUtils::fgMemoryManager)
                               : regex->matches(input, match, XMLPlatformUtils::fgMemoryManager);
  });
  return matched;
}

void XPathRegex::allMatches(const RegularExpression* regex, const XMLCh* pattern, const XMLCh* flags,
                            const XMLCh* input, RefVectorOf<Match>& matches) {
  withStackFor(XMLString::stringLen(input), stackPerCharacter(pattern),
               [&] { findAll(regex, pattern, flags, input, matches); });
}

void XPathRegex::findAll(const RegularExpression* regex, const XMLCh* pattern, const XMLCh* flags,
                         const XMLCh* input, RefVectorOf<Match>& matches) {
  MemoryManager* mm = XMLPlatformUtils::fgMemoryManager;
  const XMLSize_t length = XMLString::stringLen(input);
  XMLBuffer options(16, mm);
  XMLBuffer text(XMLString::stringLen(pattern) + 1, mm);
  Shape shape;
  translate(pattern, flags, text, options, mm, &shape);
  // Xerces-C reads "^" at the position a search starts from, so such
  // patterns cannot be searched from the middle of the input.
  if (shape.bars.empty() || shape.caret || shape.backReference) {
    regex->allMatches(input, 0, length, &matches, mm);
    return;
  }

  const XMLCh* whole = text.getRawBuffer();
  const std::size_t wholeLength = text.getLen();
  std::vector<Alternative> alternatives(shape.bars.size() + 1);
  std::size_t start = 0;
  for (std::size_t i = 0; i < alternatives.size(); ++i) {
    const std::size_t end = i < shape.bars.size() ? shape.bars[i] : wholeLength;
    XMLBuffer part(end - start + 1, mm);
    if (end > start) part.append(whole + start, end - start);
    alternatives[i].regex.reset(new RegularExpression(part.getRawBuffer(), options.getRawBuffer(), mm));
    alternatives[i].firstGroup = i == 0 ? 0 : shape.groupsBefore[i - 1];
    start = end + 1;
  }
  const int count = static_cast<int>(shape.groups) + 1;

  XMLSize_t position = 0;
  while (position <= length) {
    Alternative* best = nullptr;
    for (Alternative& alternative : alternatives) {
      if (alternative.done) continue;
      // An earlier search's match still stands when it starts here or later.
      if (!alternative.found || static_cast<XMLSize_t>(alternative.next.getStartPos(0)) < position) {
        alternative.found = alternative.regex->matches(input, position, length, &alternative.next, mm);
        if (!alternative.found) {
          alternative.done = true;
          continue;
        }
      }
      if (best == nullptr || alternative.next.getStartPos(0) < best->next.getStartPos(0)) best = &alternative;
    }
    if (best == nullptr) break;
    const int groupsOfBest = best->next.getNoGroups();
    auto* match = new Match(mm);
    match->setNoGroups(count);
    for (int g = 0; g < count; ++g) {
      match->setStartPos(g, -1);
      match->setEndPos(g, -1);
    }
    match->setStartPos(0, best->next.getStartPos(0));
    match->setEndPos(0, best->next.getEndPos(0));
    for (int g = 1; g < groupsOfBest; ++g) {
      const int at = static_cast<int>(best->firstGroup) + g;
      match->setStartPos(at, best->next.getStartPos(g));
      match->setEndPos(at, best->next.getEndPos(g));
    }
    matches.addElement(match);
    const XMLSize_t end = static_cast<XMLSize_t>(best->next.getEndPos(0));
    position = end > static_cast<XMLSize_t>(best->next.getStartPos(0)) ? end : end + 1;
  }
}
