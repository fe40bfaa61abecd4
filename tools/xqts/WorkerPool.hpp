// Runs independent jobs in forked worker processes under a time and a memory limit each.
#pragma once

#include <vantor/harness/CatalogTestRunner.hpp>

#include <cstddef>
#include <functional>
#include <vector>

/// Workers are forked from the calling process, so they share its memory
/// as it stood (the job list included); each takes job numbers one at a
/// time. A job that uses more processor time than its limit, outlives the
/// wall-clock backstop or grows its worker past the memory limit is killed
/// with the worker, and a worker that dies takes
/// only its current job with it: either way that job's outcome (a TimeOut
/// for a time limit, a Failure otherwise) says what happened (with the last line the worker wrote to standard
/// error, where a sanitizer report ends), and a fresh worker carries on.
class WorkerPool {
public:
  struct Limits {
    /// Worker processes; 0 runs the jobs in the calling process, without limits.
    unsigned int workers = 1;
    /// Processor seconds (user and system) one job may use in its worker; 0
    /// for no limit. Counted in processor time, so a loaded machine, which
    /// only slows a job down, fails none.
    double seconds = 0;
    /// Wall-clock seconds one job may take, for a job that waits rather
    /// than computes; 0 for no limit.
    double wallSeconds = 0;
    /// Resident bytes a worker may reach; 0 for no limit.
    std::size_t memoryBytes = 0;
    /// Jobs after which a worker is replaced, so what it leaks or caches stays bounded; 0 for never.
    std::size_t jobsPerWorker = 0;
  };
  /// Runs one job; called in a worker. Whatever it raises ends the worker.
  using Job = std::function<TestOutcome(std::size_t index)>;
  /// Called in the calling process after each job with the number done.
  using Progress = std::function<void(std::size_t done, std::size_t total)>;

  explicit WorkerPool(const Limits& limits);

  /// The outcomes in job order. The calling process must run a single
  /// thread (it forks); standard output and error of the workers go to
  /// files of their own, not to the caller's streams.
  std::vector<TestOutcome> run(std::size_t jobCount, const Job& job, const Progress& progress = Progress()) const;

private:
  Limits limits_;
};
