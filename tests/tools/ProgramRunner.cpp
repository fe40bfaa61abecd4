// A child process with its three standard streams on pipes.
#include "ProgramRunner.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs a program to its end and returns its output, its errors and its status. Three pipes are
// made before the fork; the child puts its ends on the standard streams, while the parent writes
// all the input, closes that pipe and then polls the two outputs until both end. Only then does it
// wait for the child.
struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    read = fds[0];
    write = fds[1];
  }
};

void closeFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

[[noreturn]] void execChild(const std::string& program, const std::vector<std::string>& args, Pipe& in, Pipe& out,
                            Pipe& err) {
  // The copies dup2 makes do not inherit close-on-exec, so just these three descriptors survive
  // execv.
  dup2(in.read, STDIN_FILENO);
  dup2(out.write, STDOUT_FILENO);
  dup2(err.write, STDERR_FILENO);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  // Reached only when execv fails; _exit skips the exit handlers and stream buffers copied from
  // the parent.
  _exit(127);
}

// Appends what the descriptor has; false once it is at its end.
bool drain(int fd, std::string& into) {
  char block[4096];
  const ssize_t n = read(fd, block, sizeof block);
  if (n > 0) into.append(block, static_cast<std::size_t>(n));
  return n > 0 || (n < 0 && errno == EINTR);
}

}  // namespace

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                      const std::string& interruptOnError) {
  Pipe in;
  Pipe out;
  Pipe err;
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) execChild(program, args, in, out, err);
  // While the parent held a write end open, the matching read end would never report its end.
  closeFd(in.read);
  closeFd(out.write);
  closeFd(err.write);

  // The inputs here are far smaller than a pipe's buffer, so this write cannot block.
  std::size_t written = 0;
  while (written < input.size()) {
    const ssize_t n = write(in.write, input.data() + written, input.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  closeFd(in.write);

  ProgramRun run;
  bool interrupted = interruptOnError.empty();
  pollfd fds[2] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      if (!drain(fds[i].fd, i == 0 ? run.out : run.err)) {
        close(fds[i].fd);
        // poll skips negative descriptors, so the finished stream drops out while the other is
        // still read.
        fds[i].fd = -1;
        --open;
      }
    }
    // Searches all the text so far, so a marker split between two reads is still found; the signal
    // goes out once.
    if (!interrupted && run.err.find(interruptOnError) != std::string::npos) {
      kill(child, SIGINT);
      interrupted = true;
    }
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by SIGINT, signal 2, gives 130, as in a shell.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}
