// A small HTTP/1.0 client over POSIX sockets: every connect, write and read
// waits in poll() against one deadline per step, which Xerces-C's own
// network accessor cannot be told to do.
#include <vantor/schema/NetworkSource.hpp>

#include <xercesc/util/BinMemInputStream.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLURL.hpp>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

// Fetches one resource over HTTP and hands it back as an input source held wholly in memory, or
// null with the reason in `failure`. `fetch` loops over redirects; each round calls `get`, which
// opens a connection, sends one request, reads up to the blank line after the head, and then reads
// the body until the server closes. A `Failure` thrown on the way is turned into the return value
// in `fetch`. The size limit is applied while the body is read and again once a chunked body is
// decoded.
XERCES_CPP_NAMESPACE_USE

namespace {

// The round counter starts at 0, so five redirects are followed and a sixth is refused, which
// makes six requests at most. The message in `fetch` spells the number out and must change with
// it.
constexpr int maxRedirects = 5;
constexpr std::size_t maxHeaderBytes = 64 * 1024;

// Converts unit by unit without decoding, so the text comes through unchanged for ASCII.
std::u16string widen(const std::string& text) {
  return std::u16string(text.begin(), text.end());
}

// Null gives an empty string, so `get` can pass in the parts of a URL as they come. A unit outside
// ASCII becomes one question mark.
std::string narrow(const XMLCh* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
  return out;
}

/// Says why the read stopped; caught in `fetch` only.
struct Failure {
  // A clause without capital or full stop, because callers put it after a colon.
  std::u16string why;
};

// Owns one non-blocking socket. `open` must have returned before `send` or `receive` is called.
// Copying is barred because two owners would close the same descriptor twice.
class Connection {
public:
  explicit Connection(unsigned timeoutMs) : timeout_(timeoutMs) {}
  ~Connection() {
    if (fd_ >= 0) close(fd_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Tries the host's addresses in order and keeps the first that connects. Each address has its
  // own time-out: at 5000 ms, three silent addresses take up to 15 seconds.
  void open(const std::string& host, unsigned short port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || found == nullptr)
      throw Failure{u"the host \"" + widen(host) + u"\" is not known"};
    // Frees the address list on the early returns as well as on the throw below.
    const std::unique_ptr<addrinfo, void (*)(addrinfo*)> guard(found, freeaddrinfo);
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
      // Non-blocking mode makes `connect`, `send` and `recv` return at once, which leaves the
      // waiting to `ready`.
      fd_ = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
      if (fd_ < 0) continue;
      if (connect(fd_, a->ai_addr, a->ai_addrlen) == 0) return;
      // Writability says that the attempt has ended, not that it succeeded; SO_ERROR holds the
      // outcome.
      if (errno == EINPROGRESS && ready(POLLOUT)) {
        int error = 0;
        socklen_t size = sizeof error;
        if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) return;
      }
      close(fd_);
      fd_ = -1;
    }
    throw Failure{u"no connection could be made to " + widen(host) + u":" + widen(std::to_string(port))};
  }

  // The kernel may take part of the text: if it accepts 120 of 200 bytes, the next round offers
  // the 80 from offset 120.
  void send(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
      // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE,
      // which by default ends the process.
      const ssize_t n = ::send(fd_, text.data() + done, text.size() - done, MSG_NOSIGNAL);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        if (!ready(POLLOUT)) throw late(u"take the request");
      } else {
        throw Failure{u"the connection was closed while the request was sent"};
      }
    }
  }

  /// Appends what arrives to `into`; false at the end of the stream.
  bool receive(std::string& into) {
    char buffer[16384];
    for (;;) {
      // Reads first and waits only when nothing is there. One call appends a single piece of at
      // most 16 KiB, so callers loop.
      const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      if (n > 0) {
        into.append(buffer, static_cast<std::size_t>(n));
        return true;
      }
      if (n == 0) return false;
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        throw Failure{u"the connection failed while the response was read"};
      if (!ready(POLLIN)) throw late(u"answer");
    }
  }

private:
  /// Whether `events` came before the time-out; a signal does not restart it.
  bool ready(short events) const {
    // The end is fixed before the loop: with 5000 ms, a signal after 2000 ms leaves about 3000 ms
    // for the next `poll`.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{fd_, events, 0};
      // Clamped at 0 because `poll` takes a negative time as no time-out at all.
      const int n = poll(&p, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
      // An error or hang-up on the socket counts as ready too; the caller's next socket call then
      // meets it.
      if (n >= 0 || errno != EINTR) return n > 0;
    }
  }

  // Completes a phrase: "answer" with 5000 gives "the server did not answer within 5000 ms".
  Failure late(const char16_t* what) const {
    return Failure{u"the server did not " + std::u16string(what) + u" within " + widen(std::to_string(timeout_)) +
                   u" ms"};
  }

  unsigned timeout_;
  // -1 means no socket. `open` restores it after each failed address, so the destructor does not
  // close a descriptor again.
  int fd_ = -1;
};

struct Response {
  int status = 0;
  std::string reason;
  std::string location;
  bool chunked = false;
  std::string body;
};

// Changes ASCII letters alone, so header names compare the same in every locale.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  // For a lone carriage return the last position is npos, and npos + 1 wraps to 0, which gives an
  // empty string.
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::u16string tooLarge(std::uint64_t limit) {
  return u"it is larger than the limit of " + widen(std::to_string(limit)) + u" bytes";
}

Response parseHead(const std::string& head) {
  Response response;
  std::size_t lineEnd = head.find("\r\n");
  const std::string statusLine = head.substr(0, lineEnd);
  if (statusLine.compare(0, 5, "HTTP/") != 0 || statusLine.find(' ') == std::string::npos)
    throw Failure{u"the server's answer is not HTTP"};
  const std::size_t codeStart = statusLine.find(' ') + 1;
  for (std::size_t i = codeStart; i < codeStart + 3; ++i) {
    if (i >= statusLine.size() || statusLine[i] < '0' || statusLine[i] > '9')
      throw Failure{u"the server's answer is not HTTP"};
    response.status = response.status * 10 + (statusLine[i] - '0');
  }
  // The loop has proved that three digits are there, so this start is at most the line's length,
  // and a line without a reason gives an empty one.
  response.reason = trimmed(statusLine.substr(codeStart + 3));
  while (lineEnd != std::string::npos && lineEnd + 2 < head.size()) {
    const std::size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string name = lower(trimmed(line.substr(0, colon)));
    const std::string value = trimmed(line.substr(colon + 1));
    // Of several Location lines the last one counts, while one chunked coding is enough to set the
    // flag.
    if (name == "location") response.location = value;
    if (name == "transfer-encoding" && lower(value).find("chunked") != std::string::npos) response.chunked = true;
  }
  return response;
}

// Servers may chunk even an HTTP/1.0 answer.
std::string unchunked(const std::string& body) {
  std::string out;
  // `at` is the start of a size line. In "4\r\nWiki\r\n0\r\n" the first line ends at 1, the data
  // runs from 3 to 6, and `at` moves to 1 + 2 + 4 + 2 = 9, the final 0.
  std::size_t at = 0;
  for (;;) {
    const std::size_t lineEnd = body.find("\r\n", at);
    if (lineEnd == std::string::npos) throw Failure{u"the server's chunked answer is cut short"};
    std::size_t size = 0;
    std::size_t i = at;
    for (; i < lineEnd && std::isxdigit(static_cast<unsigned char>(body[i])); ++i) {
      // Tested before multiplying, so with a 64-bit size neither the next step nor the sum below
      // can wrap.
      if (size > (std::size_t{1} << 40)) throw Failure{u"the server's chunked answer is malformed"};
      // Setting bit 0x20 folds capitals to small letters: "1F" gives 1, then 1 * 16 + 15 = 31.
      size = size * 16 + static_cast<std::size_t>(std::isdigit(static_cast<unsigned char>(body[i]))
                                                      ? body[i] - '0'
                                                      : (body[i] | 0x20) - 'a' + 10);
    }
    if (i == at) throw Failure{u"the server's chunked answer is malformed"};
    // The zero chunk ends the body; whatever follows it is ignored, as is an extension after a
    // size.
    if (size == 0) return out;
    if (lineEnd + 2 + size > body.size()) throw Failure{u"the server's chunked answer is cut short"};
    out.append(body, lineEnd + 2, size);
    at = lineEnd + 2 + size + 2;
  }
}

Response get(const XMLURL& url, const ResourceLimits& limits) {
  const std::string host = narrow(url.getHost());
  const unsigned short port = url.getPortNum() != 0 ? static_cast<unsigned short>(url.getPortNum()) : 80;
  std::string target = narrow(url.getPath());
  if (target.empty()) target = "/";
  if (url.getQuery() != nullptr && *url.getQuery() != 0) target += "?" + narrow(url.getQuery());
  // A space or line break here would end the request target or header line early and change the
  // request.
  for (const char c : target + host) {
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) throw Failure{u"the URL holds a space or control character"};
  }

  Connection connection(limits.networkTimeout);
  connection.open(host, port);
  // No content length is read from the answer, so the end of the body is the server closing the
  // connection, which this request asks for.
  connection.send("GET " + target + " HTTP/1.0\r\nHost: " + host + (port != 80 ? ":" + std::to_string(port) : "") +
                  "\r\nUser-Agent: Vantor\r\nAccept: */*\r\nConnection: close\r\n\r\n");
  std::string data;
  std::size_t headEnd = std::string::npos;
  while (headEnd == std::string::npos) {
    if (!connection.receive(data)) throw Failure{u"the server closed the connection without an answer"};
    // Searches from the start again, so a blank line split between two reads is still found.
    headEnd = data.find("\r\n\r\n");
    if (headEnd == std::string::npos && data.size() > maxHeaderBytes)
      throw Failure{u"the server's answer has a head over 64 KiB"};
  }
  // Two bytes more keep the last header's line break; four skip the blank line too, and what came
  // after it begins the body.
  Response response = parseHead(data.substr(0, headEnd + 2));
  response.body = data.substr(headEnd + 4);
  // A chunked body carries a little framing beyond its content.
  const std::uint64_t cap = limits.resourceSize + (response.chunked ? limits.resourceSize / 8 + 4096 : 0);
  // Stops once the cap is passed instead of reading on. With a limit of 1,000,000 bytes, a chunked
  // body has a cap of 1,000,000 + 125,000 + 4096 = 1,129,096.
  while (response.body.size() <= cap && connection.receive(response.body)) {
  }
  if (response.body.size() > cap) throw Failure{tooLarge(limits.resourceSize)};
  if (response.chunked) response.body = unchunked(response.body);
  // Needed after decoding, since content within the cap for framing can still exceed the limit
  // itself.
  if (response.body.size() > limits.resourceSize) throw Failure{tooLarge(limits.resourceSize)};
  return response;
}

}  // namespace

// The caller owns the source returned. `failure` is written only when the result is null.
NetworkSource* NetworkSource::fetch(const XMLURL& start, const ResourceLimits& limits, std::u16string& failure) {
  try {
    XMLURL url(start);
    for (int redirect = 0;; ++redirect) {
      // Tested in every round, so a redirect cannot lead to another protocol.
      if (url.getProtocol() != XMLURL::HTTP) throw Failure{u"only http: URLs are read over the network"};
      Response response = get(url, limits);
      // A 304, or a redirect status without a Location, falls through and is reported as an
      // unexpected status.
      if (response.status >= 300 && response.status < 400 && response.status != 304 && !response.location.empty()) {
        if (redirect == maxRedirects) throw Failure{u"the server redirected it more than 5 times"};
        const std::u16string location = widen(response.location);
        XMLURL next(url.getMemoryManager());
        if (!next.setURL(url.getURLText(), location.c_str(), next) || next.isRelative())
          throw Failure{u"the server redirected it to a malformed URL"};
        url = next;
        continue;
      }
      if (response.status != 200) {
        throw Failure{u"the server answered " + widen(std::to_string(response.status)) +
                      (response.reason.empty() ? u"" : u" " + widen(response.reason))};
      }
      NetworkSource* source = new NetworkSource(std::move(response.body));
      // Names the URL reached after redirects, so relative references in the content resolve
      // against the place it came from.
      source->setSystemId(url.getURLText());
      return source;
    }
  } catch (const Failure& f) {
    failure = f.why;
    return nullptr;
  }
}

// The stream reads `bytes_` in place without a copy, so this source must outlive it.
BinInputStream* NetworkSource::makeStream() const {
  return new (getMemoryManager()) BinMemInputStream(reinterpret_cast<const XMLByte*>(bytes_.data()), bytes_.size(),
                                                    BinMemInputStream::BufOpt_Reference, getMemoryManager());
}
