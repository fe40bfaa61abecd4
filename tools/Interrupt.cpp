// SIGINT handling of the vantor program.
#include "Interrupt.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/debug/InteractiveDebugger.hpp>

#include <csignal>
#include <cstring>

#include <unistd.h>

namespace {

// Signal handlers can reach only statics; these two are the program's whole shared state.
volatile std::sig_atomic_t interrupted = 0;
char fileToRemove[4096];

extern "C" void onInterrupt(int) {
  if (interrupted != 0) {
    // The query did not reach an interrupt test in time: leave no temporary file behind.
    if (fileToRemove[0] != 0) unlink(fileToRemove);
    _exit(130);
  }
  interrupted = 1;
}

}  // namespace

InterruptibleConfiguration::~InterruptibleConfiguration() = default;

void InterruptibleConfiguration::testInterrupt() {
  if (debugContext_ == nullptr) {
    checkInterrupt();
    return;
  }
  if (interrupted == 0) return;
  interrupted = 0;
  if (InteractiveDebugger* debugger = dynamic_cast<InteractiveDebugger*>(debugContext_->getDebugListener()))
    debugger->interrupted();
}

InterruptibleDOMConfiguration::~InterruptibleDOMConfiguration() = default;

void InterruptibleDOMConfiguration::testInterrupt() {
  checkInterrupt();
}

void installInterruptHandler() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = onInterrupt;
  // A read of standard input (the debugger's commands) goes on after the signal.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

bool interruptRequested() {
  return interrupted != 0;
}

void checkInterrupt() {
  if (interrupted != 0) throw QueryInterrupted();
}

void setFileToRemoveOnInterrupt(const char* path) {
  // Cleared first, so a signal meanwhile never sees half a name.
  fileToRemove[0] = 0;
  if (path == nullptr || std::strlen(path) >= sizeof fileToRemove) return;
  std::memcpy(fileToRemove + 1, path + 1, std::strlen(path));
  fileToRemove[0] = path[0];
}
