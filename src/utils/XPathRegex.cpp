// Compiles XPath regular expressions on Xerces-C's engine.
#include <vantor/utils/XPathRegex.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/ParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/regx/Match.hpp>
#include <xercesc/util/regx/RegularExpression.hpp>

#include <cstddef>
#include <memory>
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
  const bool extended = readFlags(flags, options);
  XMLBuffer text(XMLString::stringLen(pattern) + 1, XMLPlatformUtils::fgMemoryManager);
  rewrite(pattern, extended, text, mm);
  return new (mm) RegularExpression(text.getRawBuffer(), options.getRawBuffer(), mm);
}

void XPathRegex::allMatches(const RegularExpression* regex, const XMLCh* pattern, const XMLCh* flags,
                            const XMLCh* input, RefVectorOf<Match>& matches) {
  MemoryManager* mm = XMLPlatformUtils::fgMemoryManager;
  const XMLSize_t length = XMLString::stringLen(input);
  XMLBuffer options(16, mm);
  const bool extended = readFlags(flags, options);
  XMLBuffer text(XMLString::stringLen(pattern) + 1, mm);
  Shape shape;
  rewrite(pattern, extended, text, mm, &shape);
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
