// A server on the loopback interface, for tests of what the library reads
// over the network: it accepts connections and either never answers or
// gives its canned responses in turn.
#pragma once

#include <string>
#include <thread>
#include <vector>

namespace vt {

class LoopbackServer {
public:
  /// With no responses the server accepts connections and never answers;
  /// otherwise each connection, in turn, reads one request and gets the next
  /// response, written as it stands (status line, headers and body).
  explicit LoopbackServer(std::vector<std::string> responses = {});
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  /// "http://127.0.0.1:PORT" followed by `path`.
  std::string url(const std::string& path = "/x") const;

private:
  void serve();

  int fd_ = -1;
  unsigned short port_ = 0;
  std::vector<std::string> responses_;
  std::thread thread_;
};

}  // namespace vt
