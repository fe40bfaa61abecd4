// The lazy result of analyze-string.
#include <vantor/ast/AnalyzeStringResult.hpp>

#include <vantor/context/AutoRegexGroupStoreReset.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/simple-api/ResourceLimits.hpp>
#include <vantor/utils/XPathRegex.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/ParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

// Splits an input string into matching and non-matching segments and evaluates a result for each
// in turn. The first call of next runs analyze, which fetches input, pattern and flags, finds all
// matches and lists the segments in input order. After that, next drains the result of one segment
// before asking getMatchResult for the following one. While a segment is evaluated this object
// serves as the regex group store, and getGroup answers from the match of that segment.
XERCES_CPP_NAMESPACE_USE

namespace {

const XMLCh operation[] = u"AnalyzeStringResult::next";
const XMLCh emptyMatch[] = u"The pattern matches the zero-length string [err:XTDE1150]";

// Empty flags pass, and repeated letters do too; "iq" fails at the q.
bool validFlags(const XMLCh* flags) {
  for (; *flags != 0; ++flags) {
    if (*flags != u'i' && *flags != u'm' && *flags != u's' && *flags != u'x') return false;
  }
  return true;
}

}  // namespace

// The vector owns the matches, so the Match pointers held by the segments and currentMatch_ stay
// valid as long as matches_ keeps its elements.
AnalyzeStringResult::AnalyzeStringResult(const LocationInfo* location)
  : ResultImpl(location), matches_(10, /*adoptElems=*/true) {}

AnalyzeStringResult::~AnalyzeStringResult() = default;

void AnalyzeStringResult::analyze(DynamicContext* context) {
  mm_ = context->getMemoryManager();
  const XMLCh* input = getInput(context);
  // A null input counts as the empty string, which gives no segments and so an empty result.
  if (input == nullptr) input = XMLUni::fgZeroLenString;
  const XMLCh* pattern = getPattern(context);
  const XMLCh* flags = getFlags(context);
  if (flags == nullptr) flags = XMLUni::fgZeroLenString;
  if (!validFlags(flags))
    VANTOR_RAISE(ASTException, operation, u"Invalid regular expression flags [err:XTDE1145].", this);

  try {
    const AutoDelete<XPathRegex> regex(
        XPathRegex::compile(pattern, flags, ResourceLimits::of(context), XMLPlatformUtils::fgMemoryManager));
    // Refused before matching, since a zero-length match would give a segment without text.
    if (regex->matchesEmpty()) VANTOR_RAISE(ASTException, operation, emptyMatch, this);
    regex->allMatches(input, context, matches_);
  } catch (const ParseException& e) {
    XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
    reason.set(u"Invalid regular expression: ");
    reason.append(e.getMessage());
    reason.append(u" [err:XTDE1140]");
    VANTOR_RAISE(ASTException, operation, reason.getRawBuffer(), this);
  } catch (const XMLException& e) {
    // analyzed_ is still false here, so matches found before the failure must not remain for
    // another attempt.
    matches_.removeAllElements();
    if (e.getCode() == XMLExcepts::Regex_RepPatMatchesZeroString)
      VANTOR_RAISE(ASTException, operation, emptyMatch, this);
    XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
    reason.set(u"The regular expression could not be matched: ");
    reason.append(e.getMessage());
    reason.append(u" [err:XTDE1140]");
    VANTOR_RAISE(ASTException, operation, reason.getRawBuffer(), this);
  }

  input_ = input;
  std::size_t position = 0;
  // Text between matches becomes segments with a null match. For "a1b22" and the pattern \d+, the
  // matches 1-2 and 3-5 give "a", "1", "b" and "22"; position ends at 5, the length, so no tail is
  // added.
  for (XMLSize_t i = 0; i < matches_.size(); ++i) {
    const Match* match = matches_.elementAt(i);
    const std::size_t start = static_cast<std::size_t>(match->getStartPos(0));
    const std::size_t end = static_cast<std::size_t>(match->getEndPos(0));
    if (position < start) addSegment(position, start, nullptr);
    addSegment(start, end, match);
    position = end;
  }
  const std::size_t length = XMLString::stringLen(input);
  if (position < length) addSegment(position, length, nullptr);
  analyzed_ = true;
}

void AnalyzeStringResult::addSegment(std::size_t start, std::size_t end, const Match* match) {
  segments_.push_back(Segment{mm_->getPooledString(input_ + start, static_cast<unsigned int>(end - start)), match});
}

RefCountPointer<const Item> AnalyzeStringResult::next(DynamicContext* context) {
  if (!analyzed_) analyze(context);
  for (;;) {
    {
      // Set on every pull, not just at creation, because a lazy result may ask for groups only
      // when its items are read.
      const AutoRegexGroupStoreReset groups(context, this);
      const RefCountPointer<const Item> item = current_->next(context);
      if (item.notNull()) return item;
    }
    context->testInterrupt();
    if (nextSegment_ >= segments_.size()) return RefCountPointer<const Item>();
    const Segment& segment = segments_[nextSegment_++];
    // Must be set before getMatchResult, which may already read groups of this segment.
    currentMatch_ = segment.match;
    const AutoRegexGroupStoreReset groups(context, this);
    // nextSegment_ has been advanced, so it is the one-based position: the first of four segments
    // gets 1 and 4.
    current_ = getMatchResult(segment.text, nextSegment_, segments_.size(), segment.match != nullptr, context);
  }
}

// Null in a non-matching segment and for a group without a usable span; a group that matched
// nothing between two characters gives an empty string.
const XMLCh* AnalyzeStringResult::getGroup(int index) const {
  if (currentMatch_ == nullptr) return nullptr;
  int start = 0;
  int end = 0;
  if (!groupSpan(currentMatch_, index, start, end)) return nullptr;
  return mm_->getPooledString(input_ + start, static_cast<unsigned int>(end - start));
}

// Index 0 is the whole match. A group that took no part, with a start of -1, fails the first
// comparison, and a span reaching outside the whole match is refused too.
bool AnalyzeStringResult::groupSpan(const Match* match, int index, int& start, int& end) {
  if (index < 0 || index >= match->getNoGroups()) return false;
  start = match->getStartPos(index);
  end = match->getEndPos(index);
  return start >= match->getStartPos(0) && end >= start && end <= match->getEndPos(0);
}
