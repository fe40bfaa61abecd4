// The local file behind a file: URI, and the safe writing of a DOM node to
// it: a temporary beside the target, renamed over it once complete.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMNode;
XERCES_CPP_NAMESPACE_END

/// Every failure raises `ASTException` from "XercesURIResolver::putDocument"
/// without a location; the caller adds the update's.
class DocumentFile {
public:
  /// Parses `uri`; false when its scheme is not `file`. Otherwise sets
  /// `path` to the decoded path (UTF-8) and `text` to the URI's full text.
  /// A URI that does not parse, a host other than empty or localhost, a
  /// dangling per-cent escape and a NUL or control character in the decoded
  /// path raise the bad-document-URI error.
  static bool resolve(const XMLCh* uri, std::string& path, std::u16string& text);
  /// Raises unless the directory of `path` exists and is writable and
  /// `path` is not a directory.
  static void checkDirectory(const std::string& path, const std::u16string& text);
  /// Serialises `node` into a new temporary file beside `path` (with the
  /// mode of the file it will replace) and returns its name; nothing is left
  /// behind on failure.
  static std::string writeTemporary(const XERCES_CPP_NAMESPACE::DOMNode* node, const std::string& path,
                                    const std::u16string& text);
  /// Renames `temporary` over `path`; on failure removes the temporary and
  /// returns the system's reason, else an empty string.
  static std::u16string replace(const std::string& temporary, const std::string& path);
  /// The file a symbolic link at `path` leads to, else `path`: a document
  /// written through a link replaces the linked file, not the link.
  static std::string realTarget(const std::string& path);
  /// Removes a temporary that is no longer wanted.
  static void discard(const std::string& temporary);

  [[noreturn]] static void raiseWriteFailure(const std::u16string& text, const std::u16string& cause);
};
