// Compiles XPath regular expressions on Xerces-C's engine.
#include <vantor/utils/XPathRegex.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/ParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/regx/RegularExpression.hpp>

#include <cstddef>
#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace {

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
}

}  // namespace

RegularExpression* XPathRegex::compile(const XMLCh* pattern, const XMLCh* flags, MemoryManager* mm) {
  XMLBuffer options(16, XMLPlatformUtils::fgMemoryManager);
  bool extended = false;
  for (const XMLCh* f = flags; *f != 0; ++f) {
    if (*f == u'x')
      extended = true;
    else
      options.append(*f);
  }
  options.append(u'H');
  XMLBuffer text(XMLString::stringLen(pattern) + 1, XMLPlatformUtils::fgMemoryManager);
  rewrite(pattern, extended, text, mm);
  return new (mm) RegularExpression(text.getRawBuffer(), options.getRawBuffer(), mm);
}
