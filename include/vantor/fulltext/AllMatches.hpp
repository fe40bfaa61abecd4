// The match stream every full-text selection produces.
#pragma once

#include <vantor/exceptions/LocationInfo.hpp>
#include <vantor/fulltext/StringMatch.hpp>

#include <memory>

class DynamicContext;

/// A pull stream of matches, made on the general heap for one node and owned
/// by whatever consumes it (a stream owns its argument streams). A match is
/// a list of includes (the occurrences that make it up) and a list of
/// excludes (occurrences that disqualify it where they apply). The location
/// is the selection's that made the stream.
class AllMatches : public LocationInfo {
public:
  explicit AllMatches(const LocationInfo* location);
  virtual ~AllMatches();
  AllMatches(const AllMatches&) = delete;
  AllMatches& operator=(const AllMatches&) = delete;

  /// Moves to the next match: false when there is none, and on every call after that.
  virtual bool next(DynamicContext* context) = 0;
  /// The current match's lists, valid until the next `next`. Asking when no
  /// match is current (before the first `next` or after the last) is a
  /// programming error.
  virtual const StringMatches& getStringIncludes() = 0;
  virtual const StringMatches& getStringExcludes() = 0;
};

typedef std::unique_ptr<AllMatches> AllMatchesPtr;
