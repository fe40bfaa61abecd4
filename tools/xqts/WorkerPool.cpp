// Forked workers fed job numbers through pipes, and the watchdog over their time, memory and deaths.
#include "WorkerPool.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <iostream>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t noJob = static_cast<std::size_t>(-1);
// A message is the outcome's kind, its text's length and the text.
constexpr std::size_t headerSize = 1 + sizeof(std::uint64_t);
// How often resident memory is looked at while a memory limit is set.
constexpr int memoryCheckMilliseconds = 200;
// The longest wait before processor time is looked at again.
constexpr double processorCheckSeconds = 1;

[[noreturn]] void raiseSystemError(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

bool writeAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool readAll(int fd, void* data, std::size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

/// The worker's side: answers job numbers until its input ends.
[[noreturn]] void serve(int input, int output, int log, const WorkerPool::Job& job) {
  std::uint64_t index = 0;
  while (readAll(input, &index, sizeof index)) {
    // The log then holds only this job's output, so a crash report is this job's.
    if (::ftruncate(log, 0) == 0) ::lseek(log, 0, SEEK_SET);
    const TestOutcome outcome = job(static_cast<std::size_t>(index));
    std::cout.flush();
    std::fflush(nullptr);
    const auto kind = static_cast<unsigned char>(outcome.kind);
    const std::uint64_t length = outcome.text.size();
    if (!writeAll(output, &kind, 1) || !writeAll(output, &length, sizeof length) ||
        !writeAll(output, outcome.text.data(), outcome.text.size()))
      break;
  }
  // No exit handlers: the library's and the sanitizers' belong to the calling process.
  ::_exit(0);
}

/// The line a dying worker wrote last, preferring a sanitizer's summary.
std::string lastWords(int log) {
  struct stat status;
  if (::fstat(log, &status) != 0 || status.st_size <= 0) return std::string();
  constexpr off_t tail = 16384;
  const off_t start = std::max<off_t>(0, status.st_size - tail);
  std::string text(static_cast<std::size_t>(status.st_size - start), '\0');
  const ssize_t n = ::pread(log, &text[0], text.size(), start);
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  std::string last;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(begin, end - begin);
    if (line.compare(0, 8, "SUMMARY:") == 0) return line;
    if (line.find_first_not_of(" \t\r") != std::string::npos) last = line;
    begin = end + 1;
  }
  constexpr std::size_t longest = 300;
  if (last.size() > longest) last.resize(longest);
  return last;
}

std::size_t residentBytes(pid_t pid) {
  std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
  std::size_t size = 0;
  std::size_t resident = 0;
  if (!(statm >> size >> resident)) return 0;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

/// The processor time (user and system) the process has used so far, in seconds; 0 when unknown.
double processorSeconds(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(file, stat);
  // The command name in parentheses may hold spaces; the fields after it are plain.
  const std::string::size_type close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 1));
  std::string skipped;
  // State to cmajflt come before utime and stime.
  for (int i = 0; i < 11; ++i) fields >> skipped;
  unsigned long long user = 0;
  unsigned long long system = 0;
  if (!(fields >> user >> system)) return 0;
  static const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
  return static_cast<double>(user + system) / ticks;
}

std::string describeExit(int status) {
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    return "the worker died of signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
  }
  if (WIFEXITED(status)) return "the worker exited with status " + std::to_string(WEXITSTATUS(status));
  return "the worker stopped";
}

/// Ignores SIGPIPE while it lives: a write to a worker that died must fail, not end the caller.
class IgnoreBrokenPipes {
public:
  IgnoreBrokenPipes() : previous_(std::signal(SIGPIPE, SIG_IGN)) {}
  ~IgnoreBrokenPipes() { std::signal(SIGPIPE, previous_); }
  IgnoreBrokenPipes(const IgnoreBrokenPipes&) = delete;
  IgnoreBrokenPipes& operator=(const IgnoreBrokenPipes&) = delete;

private:
  void (*previous_)(int);
};

struct Worker {
  pid_t pid = -1;
  int input = -1;
  int output = -1;
  int log = -1;
  std::size_t job = noJob;
  std::size_t served = 0;
  Clock::time_point started;
  /// The worker's processor time when its job started.
  double processorAtStart = 0;
  std::string received;
};

/// The caller's side of one run.
class Supervisor {
public:
  Supervisor(const WorkerPool::Limits& limits, std::size_t jobCount, const WorkerPool::Job& job,
             const WorkerPool::Progress& progress)
    : limits_(limits), job_(job), progress_(progress), workers_(limits.workers), outcomes_(jobCount) {}

  ~Supervisor() {
    for (Worker& worker : workers_) retire(worker);
  }
  Supervisor(const Supervisor&) = delete;
  Supervisor& operator=(const Supervisor&) = delete;

  std::vector<TestOutcome> run() {
    while (done_ < outcomes_.size()) {
      for (Worker& worker : workers_) feed(worker);
      wait();
      enforceLimits();
    }
    return std::move(outcomes_);
  }

private:
  void spawn(Worker& worker) {
    int down[2];
    int up[2];
    if (::pipe(down) != 0) raiseSystemError("pipe");
    if (::pipe(up) != 0) raiseSystemError("pipe");
    char name[] = "/tmp/vantor-xqts-worker-XXXXXX";
    const int log = ::mkstemp(name);
    if (log < 0) raiseSystemError("mkstemp");
    ::unlink(name);
    // Buffered output would be written twice, once by the worker.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) raiseSystemError("fork");
    if (pid == 0) {
      // A runaway case must not outlive a driver that was killed.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(0);
      ::close(down[1]);
      ::close(up[0]);
      // Another worker's pipe left open here would never see its end.
      for (Worker& other : workers_) {
        closeFd(other.input);
        closeFd(other.output);
        closeFd(other.log);
      }
      ::dup2(log, STDOUT_FILENO);
      ::dup2(log, STDERR_FILENO);
      serve(down[0], up[1], log, job_);
    }
    ::close(down[0]);
    ::close(up[1]);
    ::fcntl(up[0], F_SETFL, ::fcntl(up[0], F_GETFL) | O_NONBLOCK);
    worker.pid = pid;
    worker.input = down[1];
    worker.output = up[0];
    worker.log = log;
    worker.job = noJob;
    worker.served = 0;
    worker.received.clear();
  }

  void feed(Worker& worker) {
    if (next_ >= outcomes_.size() || (worker.pid >= 0 && worker.job != noJob)) return;
    // Replaced here, between jobs: a worker that left by itself could take a job with it.
    if (worker.pid >= 0 && limits_.jobsPerWorker != 0 && worker.served >= limits_.jobsPerWorker) retire(worker);
    if (worker.pid < 0) spawn(worker);
    ++worker.served;
    worker.job = next_++;
    worker.started = Clock::now();
    // Read while the worker waits for this number, so the time of its earlier jobs is left out.
    worker.processorAtStart = processorSeconds(worker.pid);
    const std::uint64_t index = worker.job;
    // A worker that died meanwhile shows up as the end of its output.
    writeAll(worker.input, &index, sizeof index);
  }

  int pollTimeout() const {
    int timeout = -1;
    const auto shorten = [&timeout](double seconds) {
      const int wait = static_cast<int>(std::max(0.0, std::min(seconds * 1000 + 1, 60000.0)));
      timeout = timeout < 0 ? wait : std::min(timeout, wait);
    };
    const Clock::time_point now = Clock::now();
    for (const Worker& worker : workers_) {
      if (worker.pid < 0 || worker.job == noJob) continue;
      if (limits_.memoryBytes != 0) shorten(memoryCheckMilliseconds / 1000.0);
      // A job uses processor time no faster than wall-clock time, unless it runs threads: hence the cap.
      if (limits_.seconds > 0)
        shorten(std::min(processorCheckSeconds,
                         limits_.seconds - (processorSeconds(worker.pid) - worker.processorAtStart)));
      if (limits_.wallSeconds > 0)
        shorten(limits_.wallSeconds - std::chrono::duration<double>(now - worker.started).count());
    }
    return timeout;
  }

  void wait() {
    std::vector<pollfd> fds;
    std::vector<Worker*> polled;
    for (Worker& worker : workers_) {
      if (worker.pid < 0) continue;
      fds.push_back({worker.output, POLLIN, 0});
      polled.push_back(&worker);
    }
    if (fds.empty()) return;
    if (::poll(fds.data(), fds.size(), pollTimeout()) < 0) {
      if (errno == EINTR) return;
      raiseSystemError("poll");
    }
    for (std::size_t i = 0; i < fds.size(); ++i)
      if (fds[i].revents != 0) drain(*polled[i]);
  }

  void drain(Worker& worker) {
    char buffer[65536];
    bool ended = false;
    for (;;) {
      const ssize_t n = ::read(worker.output, buffer, sizeof buffer);
      if (n > 0) {
        worker.received.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      ended = n == 0 || errno != EAGAIN;
      break;
    }
    takeMessage(worker);
    if (!ended) return;
    if (worker.job == noJob) {
      retire(worker);
      return;
    }
    int status = 0;
    ::waitpid(worker.pid, &status, 0);
    worker.pid = -1;
    fail(worker, TestOutcome::Failure, describeExit(status));
  }

  void takeMessage(Worker& worker) {
    if (worker.job == noJob || worker.received.size() < headerSize) return;
    std::uint64_t length = 0;
    std::memcpy(&length, worker.received.data() + 1, sizeof length);
    if (worker.received.size() < headerSize + length) return;
    TestOutcome& outcome = outcomes_[worker.job];
    outcome.kind = static_cast<TestOutcome::Kind>(static_cast<unsigned char>(worker.received[0]));
    outcome.text = worker.received.substr(headerSize, static_cast<std::size_t>(length));
    worker.received.clear();
    worker.job = noJob;
    finished();
  }

  void enforceLimits() {
    const Clock::time_point now = Clock::now();
    for (Worker& worker : workers_) {
      if (worker.pid < 0 || worker.job == noJob) continue;
      if (limits_.seconds > 0 && processorSeconds(worker.pid) - worker.processorAtStart > limits_.seconds) {
        kill(worker, TestOutcome::TimeOut, "the case exceeded the time limit of " + seconds(limits_.seconds) + " s");
        continue;
      }
      if (limits_.wallSeconds > 0 && now - worker.started > std::chrono::duration<double>(limits_.wallSeconds)) {
        kill(worker, TestOutcome::TimeOut,
             "the case took more than " + seconds(limits_.wallSeconds) + " s of wall-clock time");
        continue;
      }
      if (limits_.memoryBytes != 0 && residentBytes(worker.pid) > limits_.memoryBytes)
        kill(worker, TestOutcome::Failure,
             "the case exceeded the memory limit of " + std::to_string(limits_.memoryBytes >> 20) + " MiB");
    }
  }

  static std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
  }

  void kill(Worker& worker, TestOutcome::Kind kind, const std::string& why) {
    ::kill(worker.pid, SIGKILL);
    int status = 0;
    ::waitpid(worker.pid, &status, 0);
    worker.pid = -1;
    fail(worker, kind, why);
  }

  /// Records the failure (or the time-out) of the worker's job; the worker is already gone.
  void fail(Worker& worker, TestOutcome::Kind kind, const std::string& why) {
    std::string text = "Killed: " + why;
    const std::string words = lastWords(worker.log);
    if (!words.empty()) text += "; it last wrote: " + words;
    outcomes_[worker.job] = {kind, text};
    worker.job = noJob;
    retire(worker);
    finished();
  }

  /// Closes the worker's pipes and waits for it; a worker without input ends by itself.
  void retire(Worker& worker) {
    closeFd(worker.input);
    closeFd(worker.output);
    closeFd(worker.log);
    if (worker.pid >= 0) {
      int status = 0;
      ::waitpid(worker.pid, &status, 0);
    }
    worker.pid = -1;
    worker.received.clear();
  }

  void finished() {
    ++done_;
    if (progress_) progress_(done_, outcomes_.size());
  }

  const WorkerPool::Limits& limits_;
  const WorkerPool::Job& job_;
  const WorkerPool::Progress& progress_;
  std::vector<Worker> workers_;
  std::vector<TestOutcome> outcomes_;
  std::size_t next_ = 0;
  std::size_t done_ = 0;
};

}  // namespace

WorkerPool::WorkerPool(const Limits& limits) : limits_(limits) {}

std::vector<TestOutcome> WorkerPool::run(std::size_t jobCount, const Job& job, const Progress& progress) const {
  if (limits_.workers == 0) {
    std::vector<TestOutcome> outcomes;
    outcomes.reserve(jobCount);
    for (std::size_t index = 0; index < jobCount; ++index) {
      outcomes.push_back(job(index));
      if (progress) progress(index + 1, jobCount);
    }
    return outcomes;
  }
  const IgnoreBrokenPipes guard;
  Supervisor supervisor(limits_, jobCount, job, progress);
  return supervisor.run();
}
