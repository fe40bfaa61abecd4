// Stack room checks for nested function calls, from the bounds the thread
// library reports for the calling thread.
#include "CallStackGuard.hpp"

#include <vantor/exceptions/ExceptionKinds.hpp>

#include <pthread.h>

#include <cstddef>
#include <cstdint>

namespace {

/// Enough for the deepest stretch between two calls and for unwinding the
/// error; a quarter of a smaller stack.
constexpr std::uintptr_t largestMargin = 512 * 1024;

struct StackBounds {
  std::uintptr_t low = 0;
  std::uintptr_t margin = 0;
};

StackBounds readBounds() {
  StackBounds bounds;
#if defined(__GLIBC__)
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return bounds;
  void* address = nullptr;
  std::size_t size = 0;
  if (pthread_attr_getstack(&attributes, &address, &size) == 0 && size != 0) {
    bounds.low = reinterpret_cast<std::uintptr_t>(address);
    bounds.margin = size / 4 < largestMargin ? size / 4 : largestMargin;
  }
  pthread_attr_destroy(&attributes);
#endif
  return bounds;
}

}  // namespace

void CallStackGuard::check(const LocationInfo* location) {
  // A thread's stack never moves, so its bounds are read once per thread;
  // reading them for the main thread means parsing the process's memory map.
  thread_local const StackBounds bounds = readBounds();
  if (bounds.low == 0) return;
  // The frame address is the real stack even where a sanitizer moves locals elsewhere.
  const std::uintptr_t here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  if (here < bounds.low || here - bounds.low >= bounds.margin) return;
  VANTOR_RAISE(DynamicErrorException, u"XQUserFunctionInstance::createResult",
               u"Function calls are nested too deeply for the stack of this thread [err:VANTOR]", location);
}
