// Reading the vantor program's query and naming files as URIs.
#include "QuerySource.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

// Loads the query's bytes from the command line, standard input or a file, and gives them a name
// for messages and a base URI. DeclarationScanner then looks through the front of the bytes for an
// encoding declared there. QuerySource::read ties these steps together, and a failed read or open
// is raised as InputError.
std::string readStream(std::FILE* file, const std::string& name) {
  std::string bytes;
  char block[1 << 16];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) != 0;) bytes.append(block, n);
  if (std::ferror(file)) throw InputError("cannot read " + name + ": " + std::strerror(errno));
  return bytes;
}

std::string readFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw InputError("cannot open query file '" + path + "': " + std::strerror(errno));
  std::string bytes;
  try {
    bytes = readStream(file, "query file '" + path + "'");
  } catch (const InputError&) {
    // A FILE* has no destructor to close it, so it is closed before the error goes on.
    std::fclose(file);
    throw;
  }
  std::fclose(file);
  return bytes;
}

std::string currentDirectory() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return "/";
  return buffer;
}

std::string currentDirectoryURI() {
  std::string uri = fileURI(currentDirectory());
  // Without the final slash a relative URI would replace the directory's own name: "a.xml" against
  // "/home/u" resolves to "/home/a.xml". The root already ends in one.
  if (uri.back() != '/') uri += '/';
  return uri;
}

/// Walks the front of a query for the version declaration.
class DeclarationScanner {
public:
  // Keeps a reference, so the text must outlive the scanner.
  explicit DeclarationScanner(const std::string& text) : s_(text) {}

  // Follows the form: xquery version "1.0" encoding "UTF-8", where the version part may be absent.
  // Returns an empty string as soon as the text departs from it.
  std::string encoding() {
    if (s_.compare(0, 3, "\xEF\xBB\xBF") == 0) p_ = 3;
    skipIgnorable();
    if (!keyword("xquery")) return "";
    skipIgnorable();
    if (keyword("version")) {
      skipIgnorable();
      // literal() returns an empty string both for "" and for no literal; the flag tells them
      // apart.
      if (literal().empty() && !lastWasLiteral_) return "";
      skipIgnorable();
    }
    if (!keyword("encoding")) return "";
    skipIgnorable();
    return literal();
  }

private:
  static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  static bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
  }

  // White space and (: nested :) comments.
  void skipIgnorable() {
    // Goes round again after each comment, as more space or another comment may follow. In "(: a
    // (: b :) c :)" the depth runs 1, 2, 1, 0. An unclosed comment uses up the text.
    for (;;) {
      while (p_ < s_.size() && isSpace(s_[p_])) ++p_;
      if (s_.compare(p_, 2, "(:") != 0) return;
      int depth = 0;
      while (p_ < s_.size()) {
        if (s_.compare(p_, 2, "(:") == 0) {
          ++depth;
          p_ += 2;
        } else if (s_.compare(p_, 2, ":)") == 0) {
          p_ += 2;
          if (--depth == 0) break;
        } else {
          ++p_;
        }
      }
    }
  }

  bool keyword(const char* word) {
    const std::size_t n = std::strlen(word);
    if (s_.compare(p_, n, word) != 0) return false;
    // Refuses a longer word that merely begins with the keyword, such as "versions", and leaves p_
    // where it was.
    if (p_ + n < s_.size() && isNameChar(s_[p_ + n])) return false;
    p_ += n;
    return true;
  }

  std::string literal() {
    lastWasLiteral_ = false;
    if (p_ >= s_.size() || (s_[p_] != '"' && s_[p_] != '\'')) return "";
    const char quote = s_[p_];
    // Only the same kind of quote closes the literal. If there is none, p_ does not move.
    const std::size_t close = s_.find(quote, p_ + 1);
    if (close == std::string::npos) return "";
    std::string value = s_.substr(p_ + 1, close - p_ - 1);
    p_ = close + 1;
    lastWasLiteral_ = true;
    return value;
  }

  const std::string& s_;
  std::size_t p_ = 0;
  bool lastWasLiteral_ = false;
};

}  // namespace

std::string declaredEncoding(const std::string& bytes) {
  return DeclarationScanner(bytes).encoding();
}

// Escapes byte by byte, so a space becomes %20 and a UTF-8 character becomes one escape per byte.
// A relative path is put behind the current directory; "." and ".." steps are kept as they are.
std::string fileURI(const std::string& path) {
  const std::string absolute = !path.empty() && path[0] == '/' ? path : currentDirectory() + "/" + path;
  static const char hex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const char ch : absolute) {
    // Unsigned, because a negative char shifted right would index outside `hex`.
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      uri += ch;
      continue;
    }
    uri += '%';
    uri += hex[c >> 4];
    uri += hex[c & 0xF];
  }
  return uri;
}

QuerySource QuerySource::read(const CommandLine& line) {
  QuerySource source;
  if (line.haveQueryText) {
    source.name = "<query>";
    source.bytes = line.queryText;
    source.baseURI = currentDirectoryURI();
    // Returns before declaredEncoding, so an encoding declared inside the -q text is not looked
    // up.
    return source;
  } else if (line.queryFile == "-") {
    source.name = "<stdin>";
    source.bytes = readStream(stdin, "standard input");
    source.baseURI = currentDirectoryURI();
  } else {
    source.name = line.queryFile;
    source.bytes = readFile(line.queryFile);
    source.baseURI = fileURI(line.queryFile);
  }
  source.encoding = declaredEncoding(source.bytes);
  return source;
}
