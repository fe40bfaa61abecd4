// Where the vantor program writes a query's trace output and warnings: standard error.
#pragma once

#include <vantor/context/MessageListener.hpp>

#include <string>
#include <utility>

/// Writes each warning as "FILE:LINE:COLUMN: warning: MESSAGE" and each
/// trace (fn:trace, vantor:time) as "FILE:LINE:COLUMN: trace LABEL: ITEMS",
/// items as their text with a space between, one line per report. `queryName`
/// names a location that has no file.
class MessageWriter : public MessageListener {
public:
  explicit MessageWriter(std::string queryName) : queryName_(std::move(queryName)) {}
  ~MessageWriter() override;

  void warning(const XMLCh* message, const LocationInfo* location) override;
  void trace(const XMLCh* label, const Sequence& sequence, const LocationInfo* location,
             const DynamicContext* context) override;

private:
  std::string where(const LocationInfo* location) const;

  std::string queryName_;
};
