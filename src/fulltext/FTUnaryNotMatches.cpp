// The negation's stream: the operand drained into one match with the lists swapped.
#include "FTUnaryNotMatches.hpp"

#include <vantor/context/DynamicContext.hpp>

#include <utility>

FTUnaryNotMatches::FTUnaryNotMatches(const LocationInfo* location, AllMatchesPtr argument)
  : AllMatches(location), arg_(std::move(argument)) {}

FTUnaryNotMatches::~FTUnaryNotMatches() = default;

bool FTUnaryNotMatches::next(DynamicContext* context) {
  if (!first_) {
    includes_.clear();
    excludes_.clear();
    return false;
  }
  first_ = false;
  bool empty = false;
  if (arg_ != nullptr) {
    while (arg_->next(context)) {
      const StringMatches& includes = arg_->getStringIncludes();
      const StringMatches& excludes = arg_->getStringExcludes();
      empty = empty || (includes.empty() && excludes.empty());
      excludes_.insert(excludes_.end(), includes.begin(), includes.end());
      includes_.insert(includes_.end(), excludes.begin(), excludes.end());
      context->testInterrupt();
    }
    arg_.reset();
  }
  // An operand match of no occurrences holds unconditionally: nothing negates it.
  if (empty) {
    includes_.clear();
    excludes_.clear();
  }
  return !empty;
}
