// Ctrl-C for the vantor program: the first SIGINT asks the running query to
// stop at its next interrupt test, a second one ends the process at once.
#pragma once

#include <vantor/fastxdm/FastXDMConfiguration.hpp>
#include <vantor/xerces/XercesConfiguration.hpp>

/// Raised by the interrupt test once SIGINT has arrived. It is no query
/// error, so the library lets it through untouched to the program.
struct QueryInterrupted {};

class DynamicContext;

/// The default configuration (the compact store) with an interrupt test that
/// raises `QueryInterrupted` after SIGINT.
class InterruptibleConfiguration : public FastXDMConfiguration {
public:
  ~InterruptibleConfiguration() override;
  void testInterrupt() override;

  /// While it lives, SIGINT stops no query: the interactive debugger
  /// listening on `context` (not owned) shows where the evaluation is and
  /// reads commands, on the evaluating thread, and the evaluation goes on.
  class Debugging {
  public:
    Debugging(InterruptibleConfiguration& configuration, const DynamicContext* context)
      : configuration_(configuration) {
      configuration_.debugContext_ = context;
    }
    ~Debugging() { configuration_.debugContext_ = nullptr; }
    Debugging(const Debugging&) = delete;
    Debugging& operator=(const Debugging&) = delete;

  private:
    InterruptibleConfiguration& configuration_;
  };

private:
  const DynamicContext* debugContext_ = nullptr;
};

/// The DOM configuration, which applies updates, with the same interrupt test.
class InterruptibleDOMConfiguration : public XercesConfiguration {
public:
  ~InterruptibleDOMConfiguration() override;
  void testInterrupt() override;
};

/// Installs the SIGINT handler. Call once, before anything is parsed.
void installInterruptHandler();

/// Whether SIGINT has arrived.
bool interruptRequested();

/// Raises `QueryInterrupted` if SIGINT has arrived; for the program's own
/// steps between the library's calls (reading a document, say).
void checkInterrupt();

/// The file a second SIGINT removes before it ends the process (the output's
/// temporary file), or null for none. The text is copied; it must be shorter
/// than 4096 bytes to be kept.
void setFileToRemoveOnInterrupt(const char* path);
