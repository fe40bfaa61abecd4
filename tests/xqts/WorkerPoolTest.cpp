// Worker processes under their limits: every job gets its own outcome, whatever the jobs around it do.
#include "WorkerPool.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// The ways a job can act. Answer, Doze and Work come back with a result; the others never return,
// so the pool has to make up their outcome.
enum class Behaviour { Answer, Abort, Exit, Hang, Doze, Work, Spin, Hog };

// The second number in statm is the resident size in pages, hence the multiplication by the page
// size. Where the file cannot be read the result is 0.
std::size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t size = 0;
  std::size_t resident = 0;
  statm >> size >> resident;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Acts out one behaviour inside whichever process runs the job. The index goes into the text of a
// result, so an outcome filed under the wrong job is noticed.
TestOutcome behave(Behaviour behaviour, std::size_t index) {
  switch (behaviour) {
    case Behaviour::Answer:
      return {TestOutcome::Result, "job " + std::to_string(index)};
    case Behaviour::Abort:
      // The crash test expects this line to be quoted in the failure, so it must be written before
      // the abort, which ends in signal 6.
      std::fputs("about to abort\n", stderr);
      std::abort();
    case Behaviour::Exit:
      ::_exit(3);
    case Behaviour::Hang:
      // Waiting uses no processor time, so only the wall-clock limit can end this job. The loop is
      // needed because pause returns after a handled signal.
      for (;;) ::pause();
    case Behaviour::Doze:
      ::usleep(1500000);
      // Reached after 1.5 s asleep, longer than the 1 s of processor time allowed, but with almost
      // none of it used.
      return {TestOutcome::Result, "awake " + std::to_string(index)};
    case Behaviour::Work: {
      // Six tenths of a second of processor time.
      const std::clock_t start = std::clock();
      while (std::clock() - start < CLOCKS_PER_SEC * 6 / 10) {
      }
      return {TestOutcome::Result, "worked " + std::to_string(index)};
    }
    case Behaviour::Spin: {
      // Volatile makes each turn a visible effect; without it the compiler could assume that the
      // endless loop ends and drop it.
      volatile unsigned long turns = 0;
      for (;;) ++turns;
    }
    case Behaviour::Hog: {
      // Up to 4 GiB, then it waits: a missed limit ends in the time limit, not in the machine's memory.
      std::vector<char*> blocks;
      for (int i = 0; i < 256; ++i) {
        char* block = static_cast<char*>(std::malloc(16 << 20));
        // Memory that is only allocated need not be resident. Writing to every block makes it
        // count, and the short sleep after each one spreads the growth over time, so that a limit
        // can be noticed on the way.
        std::memset(block, 1, 16 << 20);
        blocks.push_back(block);
        ::usleep(20000);
      }
      for (;;) ::pause();
    }
  }
  // No listed behaviour gets here; it gives the function a return value for any other value of the
  // enum.
  return {TestOutcome::Failure, "unknown behaviour"};
}

// One job and what should come of it. The text need only contain textPart, so messages may say
// more around it.
struct Expectation {
  Behaviour behaviour;
  TestOutcome::Kind kind;
  const char* textPart;
};

// Runs the jobs through a new pool, job i acting as jobs[i] says. The progress function has to run
// in the calling process, because numbers pushed in a worker would land in that worker's own copy
// of the vector.
std::vector<TestOutcome> runJobs(const std::vector<Expectation>& jobs, const WorkerPool::Limits& limits,
                                 std::vector<std::size_t>* progress = nullptr) {
  return WorkerPool(limits).run(
      jobs.size(), [&](std::size_t index) { return behave(jobs[index].behaviour, index); },
      [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(total, jobs.size());
        if (progress != nullptr) progress->push_back(done);
      });
}

// Outcomes are matched by position, so they must come back in job order and not in the order of
// finishing. The size is checked first because the loop indexes both vectors.
void expectOutcomes(const std::vector<Expectation>& jobs, const std::vector<TestOutcome>& outcomes) {
  ASSERT_EQ(outcomes.size(), jobs.size());
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(outcomes[i].kind, jobs[i].kind);
    EXPECT_NE(outcomes[i].text.find(jobs[i].textPart), std::string::npos) << outcomes[i].text;
  }
}

TEST(WorkerPool, EachJobGetsItsOwnOutcomeWhenOthersCrashOrHang) {
  const std::vector<Expectation> jobs = {
      {Behaviour::Answer, TestOutcome::Result, "job 0"},
      {Behaviour::Abort, TestOutcome::Failure, "signal 6"},
      {Behaviour::Answer, TestOutcome::Result, "job 2"},
      {Behaviour::Hang, TestOutcome::TimeOut, "took more than 2 s of wall-clock time"},
      {Behaviour::Answer, TestOutcome::Result, "job 4"},
      {Behaviour::Exit, TestOutcome::Failure, "exited with status 3"},
      {Behaviour::Answer, TestOutcome::Result, "job 6"},
      {Behaviour::Answer, TestOutcome::Result, "job 7"},
  };
  WorkerPool::Limits limits;
  limits.workers = 3;
  limits.seconds = 1;
  limits.wallSeconds = 2;
  // Replacing workers between jobs must lose none.
  limits.jobsPerWorker = 2;
  // Counts finished jobs, not job numbers: it must run from 1 to 8 in steps of one, whatever order
  // the jobs end in and however they end.
  std::vector<std::size_t> progress;
  const std::vector<TestOutcome> outcomes = runJobs(jobs, limits, &progress);
  expectOutcomes(jobs, outcomes);
  // What the dying worker wrote last comes with its failure.
  EXPECT_NE(outcomes[1].text.find("it last wrote: about to abort"), std::string::npos) << outcomes[1].text;
  ASSERT_EQ(progress.size(), jobs.size());
  for (std::size_t i = 0; i < jobs.size(); ++i) EXPECT_EQ(progress[i], i + 1);
}

TEST(WorkerPool, TheTimeLimitCountsProcessorTimeNotWaiting) {
  // A job slowed down by a busy machine waits as the dozing one does; only computing counts.
  // One worker: the processor time of its earlier jobs is not the next one's.
  const std::vector<Expectation> jobs = {
      {Behaviour::Work, TestOutcome::Result, "worked 0"},
      {Behaviour::Work, TestOutcome::Result, "worked 1"},
      {Behaviour::Doze, TestOutcome::Result, "awake 2"},
      {Behaviour::Spin, TestOutcome::TimeOut, "exceeded the time limit of 1 s"},
      {Behaviour::Answer, TestOutcome::Result, "job 4"},
  };
  WorkerPool::Limits limits;
  // The two working jobs use 0.6 s each in the same process. Counted together they would be 1.2 s
  // and break the limit of 1 s, so the second passes only if the count starts afresh.
  limits.workers = 1;
  limits.seconds = 1;
  // Wide enough for the dozing job, so that the spinning one is stopped by its processor time.
  limits.wallSeconds = 20;
  expectOutcomes(jobs, runJobs(jobs, limits));
}

TEST(WorkerPool, AJobThatGrowsPastTheMemoryLimitFailsAlone) {
  const std::vector<Expectation> jobs = {
      {Behaviour::Hog, TestOutcome::Failure, "exceeded the memory limit"},
      {Behaviour::Answer, TestOutcome::Result, "job 1"},
  };
  WorkerPool::Limits limits;
  // With a single worker, job 1 can be answered only if the pool goes on after the first job has
  // been stopped.
  limits.workers = 1;
  limits.seconds = 120;
  // The limit is set above what this process already occupies, since a worker forked from it may
  // start at a similar size. The 128 MiB of room equals eight of the job's 16 MiB blocks.
  limits.memoryBytes = residentBytes() + (128 << 20);
  expectOutcomes(jobs, runJobs(jobs, limits));
}

TEST(WorkerPool, LongOutcomesArriveWhole) {
  WorkerPool::Limits limits;
  limits.workers = 2;
  // One MiB is more than a Linux pipe holds by default. The index comes after it, so an outcome
  // cut short or mixed with another would fail the comparison.
  const std::string big(1 << 20, 'x');
  const std::vector<TestOutcome> outcomes = WorkerPool(limits).run(4, [&](std::size_t index) {
    return TestOutcome{TestOutcome::Error, big + std::to_string(index)};
  });
  ASSERT_EQ(outcomes.size(), 4u);
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    EXPECT_EQ(outcomes[i].kind, TestOutcome::Error);
    EXPECT_EQ(outcomes[i].text, big + std::to_string(i));
  }
}

TEST(WorkerPool, NoWorkersRunsTheJobsInTheCallingProcess) {
  WorkerPool::Limits limits;
  limits.workers = 0;
  // A forked worker would have another process id and so report a failure, which makes the id a
  // test of where the job ran.
  const pid_t caller = ::getpid();
  const std::vector<TestOutcome> outcomes = WorkerPool(limits).run(3, [&](std::size_t index) {
    return TestOutcome{::getpid() == caller ? TestOutcome::Result : TestOutcome::Failure, std::to_string(index)};
  });
  ASSERT_EQ(outcomes.size(), 3u);
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    EXPECT_EQ(outcomes[i].kind, TestOutcome::Result);
    EXPECT_EQ(outcomes[i].text, std::to_string(i));
  }
}

}  // namespace
