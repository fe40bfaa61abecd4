// Helpers shared by the test suites: text conversion, error codes, a failing memory manager.
#pragma once

#include <vantor/exceptions/XQException.hpp>

#include <xercesc/framework/MemoryManager.hpp>

#include <cstddef>
#include <functional>
#include <string>

namespace vt {

/// UTF-8 copy of an XMLCh string ("" for null), for assertions.
std::string utf8(const XMLCh* s);
std::u16string u16(const XMLCh* s);

/// Runs `f` and returns the W3C code of the XQException it raises ("" when
/// it raises none, "?" when the reason carries no code).
std::string errorCode(const std::function<void()>& f);
/// The reason text of the XQException `f` raises, "" when none.
std::string errorReason(const std::function<void()>& f);
/// The operation named by the XQException `f` raises, "" when none.
std::string errorOperation(const std::function<void()>& f);

/// Everything an XQException carried, for checking class, code, text,
/// operation and query position in one assertion.
struct RaisedError {
  bool raised = false;
  std::string type;
  std::string operation;
  std::string reason;
  std::string code;  // "" without " [err:...]"
  unsigned int line = 0;
  unsigned int column = 0;
};
/// Runs `f` and records the XQException it raises (`raised` false for none).
RaisedError raised(const std::function<void()>& f);

/// Raises an internal error "<who> does not support <operation>", for test doubles.
[[noreturn]] void raiseUnsupported(const XMLCh* who, const XMLCh* operation);

/// Runs `work` on a new thread with a stack of `bytes` and waits for it.
void runWithStack(std::size_t bytes, const std::function<void()>& work);

/// Path of a file under tests/data.
std::string dataPath(const std::string& relative);

/// A Xerces-C memory manager over the heap that fails its Nth allocation
/// (counting from 1; 0 never fails) and counts live blocks.
class FailingMemoryManager : public XERCES_CPP_NAMESPACE::MemoryManager {
public:
  explicit FailingMemoryManager(std::size_t failAt = 0) : failAt_(failAt) {}
  XERCES_CPP_NAMESPACE::MemoryManager* getExceptionMemoryManager() override;
  void* allocate(XMLSize_t size) override;
  void deallocate(void* p) override;

  void failAt(std::size_t n) {
    failAt_ = n;
    count_ = 0;
  }
  std::size_t live() const { return live_; }

private:
  std::size_t failAt_;
  std::size_t count_ = 0;
  std::size_t live_ = 0;
};

}  // namespace vt
