// XPath regular expressions: read by Xerces-C's parser, mending where its
// syntax differs (the x flag, back-references to groups not yet closed), and
// matched by our own engines, which cannot run unbounded.
#pragma once

#include <xercesc/util/RefVectorOf.hpp>
#include <xercesc/util/XMemory.hpp>
#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class Match;
class MemoryManager;
XERCES_CPP_NAMESPACE_END

class DynamicContext;
struct RegexProgram;
struct ResourceLimits;

/// Patterns without back-references run on a linear-time matcher (all
/// threads of the program in step over the text); those with them on a
/// backtracker with a budget of steps from the limits (beyond 64 a
/// character of input), past which an implementation limit [err:VANTOR] is
/// raised. Both find what a backtracking matcher would: at the leftmost
/// position, the first alternative and the greedy or lazy choice of each
/// loop. Both call the context's interrupt test every few thousand steps.
class XPathRegex : public XERCES_CPP_NAMESPACE::XMemory {
public:
  /// A new expression for `pattern` under `flags` (not checked here: the
  /// callers raise their own flag errors), allocated from `mm` and owned by
  /// the caller. The x flag removes whitespace outside character classes
  /// only. A pattern Xerces-C's parser refuses, or a back-reference to a
  /// group that is not closed before it, raises Xerces-C's `ParseException`.
  /// Groups nested too deeply, or repetitions that would make the program
  /// larger than the limits allow, raise an implementation limit.
  static XPathRegex* compile(const XMLCh* pattern, const XMLCh* flags, const ResourceLimits& limits,
                             XERCES_CPP_NAMESPACE::MemoryManager* mm);
  ~XPathRegex();

  XPathRegex(const XPathRegex&) = delete;
  XPathRegex& operator=(const XPathRegex&) = delete;

  /// A copy allocated from `mm`, owned by the caller.
  XPathRegex* clone(XERCES_CPP_NAMESPACE::MemoryManager* mm) const;

  /// Whether the zero-length string matches.
  bool matchesEmpty() const;

  /// Whether it matches somewhere in `input`, the first match going to
  /// `match` unless that is null. `context` (null for none) is asked for interrupts.
  bool matches(const XMLCh* input, const DynamicContext* context, XERCES_CPP_NAMESPACE::Match* match = nullptr) const;

  /// Appends to `matches` the matches in `input`, one after the other, each
  /// with every group (a group that took no part at -1). A zero-length
  /// match moves the next search on by one character.
  void allMatches(const XMLCh* input, const DynamicContext* context,
                  XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::Match>& matches) const;

private:
  XPathRegex(XERCES_CPP_NAMESPACE::MemoryManager* mm, std::size_t backtrackingSteps);

  bool search(const XMLCh* text, std::size_t length, std::size_t from, std::vector<int>& slots,
              const DynamicContext* context) const;

  XERCES_CPP_NAMESPACE::MemoryManager* mm_;
  RegexProgram* program_ = nullptr;
  std::size_t backtrackingSteps_;
};
