// The match stream base.
#include <vantor/fulltext/AllMatches.hpp>

AllMatches::AllMatches(const LocationInfo* location) {
  setLocationInfo(location);
}

AllMatches::~AllMatches() = default;
