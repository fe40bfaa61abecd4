// The pass-through of a positional filter's stream.
#include "FTFilterMatches.hpp"

#include <vantor/context/DynamicContext.hpp>

#include <cassert>
#include <utility>

FTFilterMatches::FTFilterMatches(const LocationInfo* location, AllMatchesPtr argument)
  : AllMatches(location), arg_(std::move(argument)) {}

FTFilterMatches::~FTFilterMatches() = default;

bool FTFilterMatches::next(DynamicContext* context) {
  excludes_.clear();
  while (arg_ != nullptr) {
    // An argument may yield very many matches: let a long search be stopped.
    context->testInterrupt();
    if (!arg_->next(context)) {
      arg_.reset();
      return false;
    }
    if (passes(arg_->getStringIncludes())) return true;
  }
  return false;
}

const StringMatches& FTFilterMatches::getStringIncludes() {
  assert(arg_ != nullptr && "arg_");
  return arg_->getStringIncludes();
}

const StringMatches& FTFilterMatches::getStringExcludes() {
  assert(arg_ != nullptr && "arg_");
  if (excludes_.empty()) selectExcludes(arg_->getStringIncludes(), arg_->getStringExcludes(), excludes_);
  return excludes_;
}
