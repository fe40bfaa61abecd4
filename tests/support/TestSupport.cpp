// Helpers shared by the test suites.
#include "support/TestSupport.hpp"

#include <vantor/utils/UTF8Str.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdlib>
#include <new>

// Gives the suites text conversion, captured errors, an allocator that can fail and a thread with
// a chosen stack size. The error helpers run a callable and catch XQException only, so other
// exceptions pass through to the caller. errorCode() and raised() both take the code out of the
// reason text with codeOf().
XERCES_CPP_NAMESPACE_USE

namespace vt {

std::string utf8(const XMLCh* s) {
  return UTF8Str(s).str();
}

std::u16string u16(const XMLCh* s) {
  return s == nullptr ? std::u16string() : std::u16string(s);
}

std::string errorReason(const std::function<void()>& f) {
  try {
    f();
  } catch (const XQException& e) {
    return utf8(e.getReason());
  }
  return "";
}

std::string errorOperation(const std::function<void()>& f) {
  try {
    f();
  } catch (const XQException& e) {
    return utf8(e.getOperation());
  }
  return "";
}

namespace {

// The code of " [err:CODE]" in a reason, "" when there is none.
std::string codeOf(const std::string& reason) {
  // Searches from the end, so the last code wins if the text quotes another one earlier.
  const std::size_t start = reason.rfind("[err:");
  if (start == std::string::npos) return "";
  const std::size_t end = reason.find(']', start);
  // Skips the 5 characters of "[err:". In "bad [err:XPTY0004]" start is 4 and end is 17, so 8
  // characters are taken from index 9.
  return reason.substr(start + 5, end - start - 5);
}

}  // namespace

std::string errorCode(const std::function<void()>& f) {
  try {
    f();
  } catch (const XQException& e) {
    const std::string code = codeOf(utf8(e.getReason()));
    return code.empty() ? "?" : code;
  }
  return "";
}

RaisedError raised(const std::function<void()>& f) {
  RaisedError out;
  try {
    f();
  } catch (const XQException& e) {
    out.raised = true;
    out.type = utf8(e.getType());
    out.operation = utf8(e.getOperation());
    out.reason = utf8(e.getReason());
    out.code = codeOf(out.reason);
    out.line = e.getQueryLine();
    out.column = e.getQueryColumn();
  }
  return out;
}

void raiseUnsupported(const XMLCh* who, const XMLCh* operation) {
  XMLBuffer what(127, XMLPlatformUtils::fgMemoryManager);
  what.append(who);
  what.append(u" does not support ");
  what.append(operation);
  vantorRaiseInternal(what.getRawBuffer(), __FILE__, __LINE__);
}

std::string dataPath(const std::string& relative) {
  const char* root = std::getenv("VANTOR_TEST_DATA");
  return std::string(root != nullptr ? root : "tests/data") + "/" + relative;
}

MemoryManager* FailingMemoryManager::getExceptionMemoryManager() {
  // Exceptions get their memory from the global manager, so building one neither counts as an
  // allocation here nor fails.
  return XMLPlatformUtils::fgMemoryManager;
}

void* FailingMemoryManager::allocate(XMLSize_t size) {
  // Throws before anything is allocated, so live_ stays right. With failAt_ at 3 the third call
  // throws and the fourth succeeds, because count_ has moved past it.
  if (failAt_ != 0 && ++count_ == failAt_) throw OutOfMemoryException();
  void* p = ::operator new(size);
  ++live_;
  return p;
}

void FailingMemoryManager::deallocate(void* p) {
  // Null was never counted as a live block, so it must not lower live_.
  if (p == nullptr) return;
  --live_;
  ::operator delete(p);
}

void runWithStack(std::size_t bytes, const std::function<void()>& work) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
  pthread_t thread;
  auto run = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  // The thread gets a pointer to the caller's work, not a copy; this holds because the join below
  // waits for the thread to finish.
  ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

}  // namespace vt
