// The base of every query error, and the one macro that raises them.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

class LocationInfo;

/// A query error: its kind, reason (ending with " [err:CODE]" where a W3C
/// code applies), raising operation, query position and raising source line.
/// Every string is an owned copy on Xerces-C's global memory manager, so an
/// error outlives the query and arena that raised it.
class XQException {
public:
  /// `location` may be null; then the error has no query position yet.
  XQException(const XMLCh* type, const XMLCh* operation, const XMLCh* reason, const LocationInfo* location,
              const char* sourceFile, unsigned int sourceLine);
  /// For syntax errors of the lexer and parser: type "XQException", operation "XQuery".
  XQException(const XMLCh* reason, const XMLCh* queryFile, unsigned int queryLine, unsigned int queryColumn,
              const char* sourceFile, unsigned int sourceLine);
  XQException(const XQException& o);
  XQException& operator=(const XQException&) = delete;
  virtual ~XQException();

  const XMLCh* getType() const { return type_; }
  const XMLCh* getReason() const { return reason_; }
  const XMLCh* getOperation() const { return operation_; }
  const char* getSourceFile() const { return sourceFile_; }
  unsigned int getSourceLine() const { return sourceLine_; }
  const XMLCh* getQueryFile() const { return queryFile_; }
  unsigned int getQueryLine() const { return queryLine_; }
  unsigned int getQueryColumn() const { return queryColumn_; }

  /// Replaces the query file (copied; null stays null) and sets line and column.
  void setXQueryPosition(const XMLCh* file, unsigned int line, unsigned int column);
  /// As above from a location; null changes nothing.
  void setXQueryPosition(const LocationInfo* info);

  /// Writes a report of the error to standard error.
  void printDebug(const XMLCh* title) const;

  /// Whether a debugging hook has passed the error to its listener already,
  /// so that the hooks it unwinds through further out let it pass quietly.
  bool isReportedToDebugger() const { return reportedToDebugger_; }
  void setReportedToDebugger() { reportedToDebugger_ = true; }

private:
  XMLCh* type_;
  XMLCh* reason_;
  XMLCh* operation_;
  const char* sourceFile_;
  unsigned int sourceLine_;
  unsigned int queryLine_ = 0;
  unsigned int queryColumn_ = 0;
  XMLCh* queryFile_ = nullptr;
  bool reportedToDebugger_ = false;
};

/// Raises an internal error ("[err:VANTOR]") for a state no input can reach.
[[noreturn]] void vantorRaiseInternal(const XMLCh* what, const char* sourceFile, unsigned int sourceLine);

/// Raises `Kind` (an `XQException` subclass) from `operation` with `reason`
/// at `location` (a `const LocationInfo*` or null), recording the source line.
#define VANTOR_RAISE(Kind, operation, reason, location) \
  throw Kind((operation), (reason), (location), __FILE__, __LINE__)

/// After a switch over every value of an enum: an unexpected value is an
/// internal error, not undefined behaviour.
#define VANTOR_UNREACHABLE(what) vantorRaiseInternal((what), __FILE__, __LINE__)
