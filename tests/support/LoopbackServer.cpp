/*
 * Listens on a loopback port chosen by the system and plays back canned responses from a
 * background thread. The constructor binds, learns the port and then starts the thread, which
 * handles one connection at a time. The destructor wakes that thread and joins it before closing
 * the socket.
 */
#include "support/LoopbackServer.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vt {

LoopbackServer::LoopbackServer(std::vector<std::string> responses) : responses_(std::move(responses)) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // Port 0 in the zeroed address asks for a free port, and getsockname() reads back which one was
  // given.
  if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd_, 8) != 0 ||
      getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ADD_FAILURE() << "no loopback socket";
    return;
  }
  port_ = ntohs(address.sin_port);
  // Without a thread, the listen backlog still completes connections, so clients wait for an
  // answer.
  if (!responses_.empty()) thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
  // Wakes an accept() still waiting for a client that never came.
  shutdown(fd_, SHUT_RDWR);
  if (thread_.joinable()) thread_.join();
  close(fd_);
}

std::string LoopbackServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackServer::serve() {
  for (const std::string& response : responses_) {
    const int client = accept(fd_, nullptr, nullptr);
    if (client < 0) return;
    std::string request;
    char buffer[4096];
    // Reading stops at the blank line that ends the headers.
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    std::size_t done = 0;
    while (done < response.size()) {
      // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer
      // into an error instead of SIGPIPE.
      const ssize_t n = send(client, response.data() + done, response.size() - done, MSG_NOSIGNAL);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    close(client);
  }
}

}  // namespace vt
