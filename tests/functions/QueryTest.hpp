// The fixture of the function tests that go through the facade: query text
// compiled over a context the test may prepare, a listener that records
// trace output, and short readers of results and plans.
#pragma once

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/MessageListener.hpp>
#include <vantor/simple-api/XQQuery.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vt {

/// Keeps every `trace` call as its label and the texts of its items.
class RecordingListener : public MessageListener {
public:
  struct Trace {
    std::string label;
    std::vector<std::string> items;
    /// The type name of each item.
    std::vector<std::string> types;
  };

  void warning(const XMLCh* message, const LocationInfo* location) override;
  void trace(const XMLCh* label, const Sequence& sequence, const LocationInfo* location,
             const DynamicContext* context) override;

  std::vector<Trace> traces;
};

class QueryTest : public ::testing::Test {
protected:
  using Texts = std::vector<std::string>;
  /// Prepares the static context before the text is parsed.
  using Setup = std::function<void(DynamicContext*)>;

  /// The query compiled over a new XQuery context that has `listener` and
  /// what `setup` did; the query owns the context.
  std::unique_ptr<XQQuery> compile(const char16_t* text, const Setup& setup = nullptr);
  /// The items of a run of `query` in a new dynamic context (given to
  /// `prepare` first), as texts.
  Texts run(const XQQuery& query, const Setup& prepare = nullptr);
  /// `compile` and `run`.
  Texts eval(const char16_t* text, const Setup& setup = nullptr);
  /// The plan of the compiled query's body.
  std::string plan(const char16_t* text, const Setup& setup = nullptr);

  RecordingListener listener;
};

}  // namespace vt
