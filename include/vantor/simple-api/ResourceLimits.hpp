// The bounds the library puts on untrusted documents and runaway queries.
#pragma once

#include <cstddef>
#include <cstdint>

class StaticContext;

/// Each limit, when passed, raises an error with a code that names it. The
/// defaults are meant to be safe for input from anyone while leaving every
/// real document and query room; a configuration moves them for its contexts.
struct ResourceLimits {
  /// Where external DTD subsets and external entities may come from; the
  /// network only when `network` is on as well. A resolver of the
  /// application's (see `DocumentCache::setXMLEntityResolver`) is asked first.
  enum class ExternalEntities {
    off,    ///< none is read: a document that names one is refused
    local,  ///< files only (file: URIs and paths)
  };

  /// Entity references a document may expand (Xerces-C's security manager).
  std::size_t entityExpansions = 50000;
  /// Characters of replacement text the expanded entities of one document
  /// may add up to, reckoned as expansions times the longest internal entity.
  std::size_t entityText = std::size_t{8} << 20;
  /// Elements nested deeper than this are refused, in documents read and in trees written.
  std::size_t documentDepth = 10000;
  /// Bytes of a resource read whole (fn:unparsed-text, a document).
  std::uint64_t resourceSize = std::uint64_t{1} << 30;
  ExternalEntities externalEntities = ExternalEntities::local;
  /// Whether documents, DTDs, entities, schemas and unparsed text may be read
  /// over plain HTTP; off, anything that names the network is refused.
  bool network = false;
  /// Milliseconds a network connection, and each write or read on it, may wait.
  unsigned networkTimeout = 10000;
  /// Instructions a compiled regular expression may have (its repetitions spelt out).
  std::size_t regexProgramSize = 100000;
  /// Steps the backtracking matcher (patterns with back-references) may take
  /// for one call, beyond an allowance of 64 per character of input.
  std::size_t regexBacktrackingSteps = 5000000;

  /// The limits of `context`'s configuration; the defaults for null.
  static const ResourceLimits& of(const StaticContext* context);
};
