// The debugging fixtures: compiled queries and the recording listener.
#include "DebugFixture.hpp"

#include "support/TestSupport.hpp"

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/TupleNode.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/debug/BaseInteractiveDebugger.hpp>
#include <vantor/exceptions/LocationInfo.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/utils/XStr.hpp>

namespace vt {

// Compiles query text for debugger tests and reduces reported stack frames to short strings that
// are easy to compare. DebugQuery parses and creates its dynamic context on construction, so
// variables have to be bound before a run that reads them. RecordingListener appends each event
// and error to one list in order of arrival, which eventsOf then filters by frame label.
DebugQuery::DebugQuery(const std::string& text, unsigned int flags) {
  query.set(Vantor::parse(XStr(text.c_str()).str(), Vantor::createContext(), u"q.xq", flags));
  context.set(query->createDynamicContext());
}

void DebugQuery::bind(const char16_t* name, const std::vector<int>& values) {
  Sequence items(context->getMemoryManager());
  for (const int value : values) items.addItem(context->getItemFactory()->createInteger(value, context.get()));
  context->setExternalVariable(nullptr, name, Result(items));
}

std::string DebugQuery::read(Result& result) const {
  std::string text;
  // Pulls items one at a time; a null item marks the end.
  for (Item::Ptr item = result->next(context.get()); item.notNull(); item = result->next(context.get()))
    text += (text.empty() ? "" : " ") + utf8(item->asString(context.get()));
  return text;
}

std::string DebugQuery::run() const {
  Result result = execute();
  return read(result);
}

std::string RecordingListener::label(const StackFrame* frame) {
  const std::string element = BaseInteractiveDebugger::regexFind("<([A-Za-z]+)", frame->getQueryPlan(), 1);
  const LocationInfo* at = frame->getLocationInfo();
  return element + "@" + std::to_string(at->getLine()) + ":" + std::to_string(at->getColumn());
}

void RecordingListener::record(const char* event, const StackFrame* frame, const DynamicContext*) {
  // Runs before the report is stored, so the hook does not yet see it in reports.
  if (onReport) onReport(event, frame);
  reports.push_back(Report{event, label(frame), frame});
}

// Does not call onReport.
void RecordingListener::error(const XQException& error, const StackFrame* frame, const DynamicContext*) {
  errors.push_back(utf8(error.getReason()));
  reports.push_back(Report{"error", label(frame), frame});
}

std::vector<std::string> RecordingListener::eventsOf(const std::string& frame) const {
  std::vector<std::string> events;
  for (const Report& report : reports) {
    // Compares labels, so frames with equal element and position count as one.
    if (report.frame == frame) events.push_back(report.event);
  }
  return events;
}

}  // namespace vt
