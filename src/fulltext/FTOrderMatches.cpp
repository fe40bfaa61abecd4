// Order checks over the argument's matches, and the excludes that keep their place.
#include "FTOrderMatches.hpp"

#include <vantor/context/DynamicContext.hpp>

#include <cassert>
#include <cstddef>
#include <utility>

namespace {

/// Two includes out of order: the earlier in the query stands later in the text.
bool outOfOrder(const StringMatch& a, const StringMatch& b) {
  return (a.queryPos > b.queryPos && a.tokenInfo.position < b.tokenInfo.position) ||
         (a.queryPos < b.queryPos && a.tokenInfo.position > b.tokenInfo.position);
}

bool inOrder(const StringMatches& includes) {
  for (std::size_t i = 0; i < includes.size(); ++i)
    for (std::size_t j = i + 1; j < includes.size(); ++j)
      if (outOfOrder(includes[i], includes[j])) return false;
  return true;
}

/// An exclude stands in order with an include when it would not break the order beside it.
bool sameOrder(const StringMatch& e, const StringMatch& i) {
  return (e.queryPos < i.queryPos && e.tokenInfo.position <= i.tokenInfo.position) ||
         (e.queryPos >= i.queryPos && e.tokenInfo.position >= i.tokenInfo.position) || e.queryPos == i.queryPos;
}

}  // namespace

FTOrderMatches::FTOrderMatches(const LocationInfo* location, AllMatchesPtr argument)
  : AllMatches(location), arg_(std::move(argument)) {}

FTOrderMatches::~FTOrderMatches() = default;

bool FTOrderMatches::next(DynamicContext* context) {
  excludes_.clear();
  while (arg_ != nullptr) {
    if (!arg_->next(context)) {
      arg_.reset();
      return false;
    }
    if (inOrder(arg_->getStringIncludes())) return true;
    context->testInterrupt();
  }
  return false;
}

const StringMatches& FTOrderMatches::getStringIncludes() {
  assert(arg_ != nullptr && "arg_");
  return arg_->getStringIncludes();
}

const StringMatches& FTOrderMatches::getStringExcludes() {
  assert(arg_ != nullptr && "arg_");
  if (!excludes_.empty()) return excludes_;
  const StringMatches& includes = arg_->getStringIncludes();
  for (const StringMatch& e : arg_->getStringExcludes())
    for (const StringMatch& i : includes)
      if (sameOrder(e, i)) excludes_.push_back(e);
  return excludes_;
}
