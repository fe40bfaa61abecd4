// A dynamic context for evaluating constant parts of a query while it is compiled.
#pragma once

class DynamicContext;
class StaticContext;

/// Owns a dynamic context made from `context` on the process-wide memory
/// manager, whose values are allocated from the static context's memory
/// manager so that they live as long as the query. It sees the static
/// context's namespaces and other static information; it is deleted with
/// the holder, also when an exception passes.
class CompileTimeContext {
public:
  explicit CompileTimeContext(const StaticContext* context);
  ~CompileTimeContext();
  CompileTimeContext(const CompileTimeContext&) = delete;
  CompileTimeContext& operator=(const CompileTimeContext&) = delete;

  DynamicContext* get() const { return context_; }
  DynamicContext* operator->() const { return context_; }

private:
  DynamicContext* context_;
};
