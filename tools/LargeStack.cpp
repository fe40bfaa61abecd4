// A thread with a large stack reserved without committing memory to it.
#include "LargeStack.hpp"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

struct Job {
  const std::function<int()>* work;
  int status;
};

void* runJob(void* argument) {
  Job* job = static_cast<Job*>(argument);
  job->status = (*job->work)();
  return nullptr;
}

/// The reserved stack, unmapped when the thread has finished with it.
class StackMapping {
public:
  explicit StackMapping(std::size_t size) : size_(size) {
    void* base = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK,
                      -1, 0);
    if (base == MAP_FAILED) return;
    base_ = base;
    // Running off the end faults at once instead of writing into a neighbour.
    mprotect(base_, static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), PROT_NONE);
  }
  ~StackMapping() {
    if (base_ != nullptr) munmap(base_, size_);
  }
  StackMapping(const StackMapping&) = delete;
  StackMapping& operator=(const StackMapping&) = delete;

  void* base() const { return base_; }
  std::size_t size() const { return size_; }

private:
  void* base_ = nullptr;
  std::size_t size_;
};

}  // namespace

int runOnLargeStack(const std::function<int()>& work) {
  StackMapping stack(largeStackSize);
  if (stack.base() == nullptr) return work();
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return work();
  Job job{&work, 0};
  pthread_t thread;
  const bool started = pthread_attr_setstack(&attributes, stack.base(), stack.size()) == 0 &&
                       pthread_create(&thread, &attributes, runJob, &job) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) return work();
  pthread_join(thread, nullptr);
  return job.status;
}
