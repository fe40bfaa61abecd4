// Where the vantor program's query comes from: a file, standard input or the
// command line, with the encoding its version declaration names.
#pragma once

#include "CommandLine.hpp"

#include <stdexcept>
#include <string>

/// An input file that cannot be read; the message names it and the reason.
class InputError : public std::runtime_error {
public:
  explicit InputError(const std::string& message) : std::runtime_error(message) {}
};

/// The query's bytes as read, before decoding.
struct QuerySource {
  /// The name errors give: the file as written, "<stdin>" or "<query>".
  std::string name;
  std::string bytes;
  /// The encoding the version declaration names; empty for none (UTF-8,
  /// unless a byte-order mark says otherwise).
  std::string encoding;
  /// The file's URI, or the current directory's for standard input and -q.
  std::string baseURI;

  /// Raises `InputError` when the file cannot be read.
  static QuerySource read(const CommandLine& line);
};

/// The encoding named by a leading `xquery [version "..."] encoding "..."`
/// declaration (after white space and comments), or empty. Only text in an
/// ASCII-compatible encoding is looked at.
std::string declaredEncoding(const std::string& bytes);

/// The absolute file: URI of a path (relative to the current directory),
/// with every byte outside the unreserved set and "/" percent-encoded.
std::string fileURI(const std::string& path);
