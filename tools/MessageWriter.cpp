// The vantor program's message listener.
#include "MessageWriter.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/LocationInfo.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/utils/UTF8Str.hpp>

#include <cstdio>

// Writes a query's warnings and trace output to standard error, one fprintf per report, each led
// by the place that `where` works out from the location.
MessageWriter::~MessageWriter() = default;

// Falls back to queryName_ when there is no location or it names no file. A location without a
// file still adds its position, as in "q.xq:3:7".
std::string MessageWriter::where(const LocationInfo* location) const {
  std::string text = location != nullptr && location->getFile() != nullptr ? UTF8Str(location->getFile()).str()
                                                                           : queryName_;
  if (location != nullptr && location->getLine() != 0)
    text += ":" + std::to_string(location->getLine()) + ":" + std::to_string(location->getColumn());
  return text;
}

void MessageWriter::warning(const XMLCh* message, const LocationInfo* location) {
  std::fprintf(stderr, "%s: warning: %s\n", where(location).c_str(), UTF8Str(message).str());
}

void MessageWriter::trace(const XMLCh* label, const Sequence& sequence, const LocationInfo* location,
                          const DynamicContext* context) {
  std::string items;
  // The items are gathered first so that the whole report goes out in a single call.
  for (const Item::Ptr& item : sequence) {
    if (!items.empty()) items += ' ';
    // A node's text is its XML, a function item's its signature.
    items += UTF8Str(item->asString(context)).str();
  }
  std::fprintf(stderr, "%s: trace %s: %s\n", where(location).c_str(), UTF8Str(label).str(), items.c_str());
}
