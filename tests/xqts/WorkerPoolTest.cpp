// Worker processes under their limits: every job gets its own outcome, whatever the jobs around it do.
#include "WorkerPool.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

enum class Behaviour { Answer, Abort, Exit, Hang, Hog };

std::size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t size = 0;
  std::size_t resident = 0;
  statm >> size >> resident;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

TestOutcome behave(Behaviour behaviour, std::size_t index) {
  switch (behaviour) {
    case Behaviour::Answer:
      return {TestOutcome::Result, "job " + std::to_string(index)};
    case Behaviour::Abort:
      std::fputs("about to abort\n", stderr);
      std::abort();
    case Behaviour::Exit:
      ::_exit(3);
    case Behaviour::Hang:
      for (;;) ::pause();
    case Behaviour::Hog: {
      std::vector<char*> blocks;
      for (;;) {
        char* block = static_cast<char*>(std::malloc(16 << 20));
        std::memset(block, 1, 16 << 20);
        blocks.push_back(block);
        ::usleep(5000);
      }
    }
  }
  return {TestOutcome::Failure, "unknown behaviour"};
}

struct Expectation {
  Behaviour behaviour;
  TestOutcome::Kind kind;
  const char* textPart;
};

TEST(WorkerPool, EachJobGetsItsOwnOutcomeWhenOthersCrashHangOrGrow) {
  const Expectation jobs[] = {
      {Behaviour::Answer, TestOutcome::Result, "job 0"},
      {Behaviour::Abort, TestOutcome::Failure, "signal 6"},
      {Behaviour::Answer, TestOutcome::Result, "job 2"},
      {Behaviour::Hang, TestOutcome::Failure, "exceeded the time limit of 1 s"},
      {Behaviour::Answer, TestOutcome::Result, "job 4"},
      {Behaviour::Exit, TestOutcome::Failure, "exited with status 3"},
      {Behaviour::Hog, TestOutcome::Failure, "exceeded the memory limit"},
      {Behaviour::Answer, TestOutcome::Result, "job 7"},
      {Behaviour::Answer, TestOutcome::Result, "job 8"},
      {Behaviour::Answer, TestOutcome::Result, "job 9"},
  };
  const std::size_t count = sizeof jobs / sizeof jobs[0];
  WorkerPool::Limits limits;
  limits.workers = 3;
  limits.seconds = 1;
  limits.memoryBytes = residentBytes() + (256 << 20);
  // Replacing workers between jobs must lose none.
  limits.jobsPerWorker = 2;
  std::vector<std::size_t> progress;
  const std::vector<TestOutcome> outcomes = WorkerPool(limits).run(
      count, [&](std::size_t index) { return behave(jobs[index].behaviour, index); },
      [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(total, count);
        progress.push_back(done);
      });
  ASSERT_EQ(outcomes.size(), count);
  for (std::size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(outcomes[i].kind, jobs[i].kind);
    EXPECT_NE(outcomes[i].text.find(jobs[i].textPart), std::string::npos) << outcomes[i].text;
  }
  // What the dying worker wrote last comes with its failure.
  EXPECT_NE(outcomes[1].text.find("it last wrote: about to abort"), std::string::npos) << outcomes[1].text;
  ASSERT_EQ(progress.size(), count);
  for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(progress[i], i + 1);
}

TEST(WorkerPool, LongOutcomesArriveWhole) {
  WorkerPool::Limits limits;
  limits.workers = 2;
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
