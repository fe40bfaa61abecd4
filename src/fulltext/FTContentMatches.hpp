// The content filter's streams: an occurrence marked to stand first or last.
#pragma once

#include <vantor/fulltext/AllMatches.hpp>

/// Passes on the argument's matches that have includes, with a copy of the
/// includes in which one is marked; the containment checks the mark. The
/// excludes are the argument's. The argument is deleted when it runs out.
class FTContentMatches : public AllMatches {
public:
  FTContentMatches(const LocationInfo* location, AllMatchesPtr argument);
  ~FTContentMatches() override;

  bool next(DynamicContext* context) override;
  const StringMatches& getStringIncludes() override { return includes_; }
  const StringMatches& getStringExcludes() override;

protected:
  /// Marks the include that must stand at the node's edge.
  virtual void mark(StringMatches& includes) const = 0;

private:
  AllMatchesPtr arg_;
  StringMatches includes_;
};

/// "at start": the first include in position order (the first listed among
/// equals) must be the node's first token.
class FTContentAtStartMatches : public FTContentMatches {
public:
  using FTContentMatches::FTContentMatches;
  ~FTContentAtStartMatches() override;

protected:
  void mark(StringMatches& includes) const override;
};

/// "at end": the last include in position order (the first listed among
/// equals) must be the node's last token.
class FTContentAtEndMatches : public FTContentMatches {
public:
  using FTContentMatches::FTContentMatches;
  ~FTContentAtEndMatches() override;

protected:
  void mark(StringMatches& includes) const override;
};
