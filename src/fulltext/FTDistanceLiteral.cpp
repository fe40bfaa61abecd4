// The distance filter over bounds known at compile time.
#include <vantor/fulltext/FTDistanceLiteral.hpp>

#include "FTDistanceMatches.hpp"
#include "FTPhraseMatches.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/fulltext/FTAnd.hpp>
#include <vantor/fulltext/FTContext.hpp>
#include <vantor/fulltext/FTOrder.hpp>
#include <vantor/fulltext/FTWord.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <utility>
#include <vector>

FTDistanceLiteral::FTDistanceLiteral(FTSelection* argument, FTRange::Type type, std::int64_t distance,
                                     std::int64_t distance2, FTUnit unit, XPath2MemoryManager* mm)
  : FTOption(DISTANCE_LITERAL, mm), type_(type), distance_(distance), distance2_(distance2), unit_(unit) {
  argument_ = argument;
}

FTDistanceLiteral::~FTDistanceLiteral() = default;

FTSelection* FTDistanceLiteral::optimize(FTContext* context) const {
  XPath2MemoryManager* mm = context->context->getMemoryManager();
  return optimizeFilter(context, [this, mm](FTSelection* argument) {
    return new (mm) FTDistanceLiteral(argument, type_, distance_, distance2_, unit_, mm);
  });
}

namespace {

/// The words of a phrase as the rewrite of constant strings builds it:
/// "exactly 0 words" over "ordered" over a conjunction of words alone.
/// Nothing for any other shape.
std::vector<const FTWord*> phraseWords(const FTDistanceLiteral& filter) {
  if (filter.getRangeType() != FTRange::EXACTLY || filter.getDistance() != 0 || filter.getUnit() != FTOption::WORDS)
    return {};
  const FTOrder* ordered = ftCastIf<FTOrder>(filter.getArgument());
  const FTAnd* all = ordered != nullptr ? ftCastIf<FTAnd>(ordered->getArgument()) : nullptr;
  if (all == nullptr) return {};
  std::vector<const FTWord*> words;
  for (FTSelection* arg : all->getArguments()) {
    const FTWord* word = ftCastIf<FTWord>(arg);
    if (word == nullptr) return {};
    words.push_back(word);
  }
  return words;
}

}  // namespace

AllMatchesPtr FTDistanceLiteral::execute(FTContext* context) const {
  const std::vector<const FTWord*> phrase = phraseWords(*this);
  if (!phrase.empty()) {
    // The same matches as the filters over the conjunction, without trying its combinations.
    auto matches = std::make_unique<FTPhraseMatches>(this);
    for (const FTWord* word : phrase) matches->addWord(word->getWord(), word->getCaseOption(), context);
    return matches;
  }
  return distanceMatches(this, type_, distance_, distance2_, unit_, argument_->execute(context));
}
