// The lazy result of analyze-string: the input cut into the stretches that
// match a regular expression and those between, each stretch evaluated in turn.
#pragma once

#include <vantor/context/RegexGroupStore.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/ResultImpl.hpp>

#include <xercesc/util/RefVectorOf.hpp>
#include <xercesc/util/regx/Match.hpp>

#include <cstddef>
#include <vector>

class XPath2MemoryManager;

/// Shared by the XSLT instruction and the extension function, which supply
/// the input, the pattern, the flags and what one stretch yields. The work
/// happens at the first `next`: flags other than i, m, s and x raise
/// XTDE1145, a pattern Xerces-C cannot read XTDE1140 and one that matches
/// the zero-length string XTDE1150 (all `ASTException`s at the result's
/// location), also for an empty input, which then yields nothing. While the
/// items of a stretch are pulled, this result is the context's group store,
/// so regex-group sees the current match; the previous store is back
/// between stretches and on every way out.
class AnalyzeStringResult : public ResultImpl, public RegexGroupStore {
public:
  explicit AnalyzeStringResult(const LocationInfo* location);
  ~AnalyzeStringResult() override;

  RefCountPointer<const Item> next(DynamicContext* context) override;
  /// Null for a negative index, outside a matching stretch, beyond the
  /// match's groups or for a group that took no part in the match;
  /// otherwise the group's text (0 the whole match), pooled.
  const XMLCh* getGroup(int index) const override;

  /// Whether group `index` of `match` took part in it, with its span when
  /// it did. Xerces-C leaves the positions of a group that took no part in
  /// a match as an earlier match set them, so a span outside the whole
  /// match's counts as none.
  static bool groupSpan(const XERCES_CPP_NAMESPACE::Match* match, int index, int& start, int& end);

  /// The three texts are read once, at the first `next`, and must stay
  /// valid as long as this result (pooled, for instance). The string to
  /// analyze; null counts as the zero-length string.
  virtual const XMLCh* getInput(DynamicContext* context) = 0;
  virtual const XMLCh* getPattern(DynamicContext* context) = 0;
  /// The zero-length string for no flags.
  virtual const XMLCh* getFlags(DynamicContext* context) = 0;
  /// What one stretch yields: `position` counts the stretches from 1 up to
  /// `count`, `isMatch` tells a matching stretch from one between matches.
  virtual Result getMatchResult(const XMLCh* substring, std::size_t position, std::size_t count, bool isMatch,
                                DynamicContext* context) = 0;

private:
  struct Segment {
    const XMLCh* text;
    /// Null for a stretch between matches.
    const XERCES_CPP_NAMESPACE::Match* match;
  };

  /// Finds the matches and lists the stretches; nothing is kept on failure.
  void analyze(DynamicContext* context);
  void addSegment(std::size_t start, std::size_t end, const XERCES_CPP_NAMESPACE::Match* match);

  bool analyzed_ = false;
  const XMLCh* input_ = nullptr;
  XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::Match> matches_;
  std::vector<Segment> segments_;
  std::size_t nextSegment_ = 0;
  const XERCES_CPP_NAMESPACE::Match* currentMatch_ = nullptr;
  XPath2MemoryManager* mm_ = nullptr;
  Result current_;
};
