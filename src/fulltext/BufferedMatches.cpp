// The replay buffer of one conjunction argument.
#include "BufferedMatches.hpp"

#include <utility>

BufferedMatches::BufferedMatches(const LocationInfo* location, AllMatchesPtr matches)
  : AllMatches(location), matches_(std::move(matches)) {}

BufferedMatches::~BufferedMatches() = default;

bool BufferedMatches::next(DynamicContext* context) {
  if (pos_ < includes_.size()) {
    if (replay_) {
      replay_ = false;
      return true;
    }
    if (++pos_ < includes_.size()) return true;
  }
  if (matches_ == nullptr || !matches_->next(context)) {
    // A finished source is not asked again; the buffers stay for replays.
    matches_.reset();
    return false;
  }
  includes_.push_back(matches_->getStringIncludes());
  excludes_.push_back(matches_->getStringExcludes());
  pos_ = includes_.size() - 1;
  replay_ = false;
  return true;
}

void BufferedMatches::reset() {
  replay_ = true;
  pos_ = 0;
}
