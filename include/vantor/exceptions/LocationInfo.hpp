// The position of a piece of query text: carried by expressions, results and errors.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

/// File (not owned; usually pooled in the query's arena), line and column.
/// Line 0 means no position is known.
class LocationInfo {
public:
  LocationInfo() = default;
  LocationInfo(const XMLCh* file, unsigned int line, unsigned int column)
    : file_(file), line_(line), column_(column) {}

  const XMLCh* getFile() const { return file_; }
  unsigned int getLine() const { return line_; }
  unsigned int getColumn() const { return column_; }

  void setLocationInfo(const XMLCh* file, unsigned int line, unsigned int column) {
    file_ = file;
    line_ = line;
    column_ = column;
  }
  /// Copies another position; null leaves this one unchanged.
  void setLocationInfo(const LocationInfo* o) {
    if (o != nullptr) setLocationInfo(o->file_, o->line_, o->column_);
  }

private:
  const XMLCh* file_ = nullptr;
  unsigned int line_ = 0;
  unsigned int column_ = 0;
};
