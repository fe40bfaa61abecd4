// A context for unit tests: the real static context over the test configuration.
#pragma once

#include <vantor/context/impl/XQContextImpl.hpp>

#include "support/TestConfiguration.hpp"

#include <functional>

namespace vt {

namespace detail {
/// Built before the context, which keeps a pointer to it.
struct TestConfigurationHolder {
  TestConfiguration testConfiguration;
};
}  // namespace detail

/// An `XQContextImpl` (XQuery, the global memory manager) over a
/// `TestConfiguration`, with a hook into its interrupt test. A test may
/// subclass it to answer an operation its own way.
class TestContext : private detail::TestConfigurationHolder, public XQContextImpl {
public:
  TestContext();
  ~TestContext() override;

  /// Called by every `testInterrupt`; it may throw to stop an evaluation.
  void setInterruptHook(std::function<void()> hook) { testConfiguration.interruptHook = std::move(hook); }
  unsigned int getInterruptCount() const { return static_cast<unsigned int>(testConfiguration.interruptTests); }
  /// The store that is the variable and global store of a fresh context.
  VarStoreImpl& getDefaultVariableStore() { return *DynamicContextBase::getDefaultVariableStore(); }
};

}  // namespace vt
