// Query errors: owned copies of every string, and the debug report.
#include <vantor/exceptions/XQException.hpp>

#include <vantor/exceptions/LocationInfo.hpp>
#include <vantor/utils/UTF8Str.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include <iostream>

// Holds a query error's type, reason, operation and query position, together with the C++ place
// that raised it. The wide strings are copied on the way in and freed in the destructor, all
// through the Xerces global memory manager, so that manager must outlive every exception object.
// The position may be given at construction or set later.
XERCES_CPP_NAMESPACE_USE

namespace {

XMLCh* copyString(const XMLCh* s) {
  return s == nullptr ? nullptr : XMLString::replicate(s, XMLPlatformUtils::fgMemoryManager);
}

// Clears the caller's pointer as well, so a second release does nothing.
void releaseString(XMLCh*& s) {
  if (s != nullptr) XMLPlatformUtils::fgMemoryManager->deallocate(s);
  s = nullptr;
}

}  // namespace

// Only the pointer to sourceFile is kept, so it must stay valid as long as the exception and its
// copies; a string literal such as __FILE__ does. A null location leaves the query position at its
// defaults.
XQException::XQException(const XMLCh* type, const XMLCh* operation, const XMLCh* reason, const LocationInfo* location,
                         const char* sourceFile, unsigned int sourceLine)
  : type_(copyString(type)),
    reason_(copyString(reason)),
    operation_(copyString(operation)),
    sourceFile_(sourceFile),
    sourceLine_(sourceLine) {
  if (location != nullptr) setXQueryPosition(location);
}

XQException::XQException(const XMLCh* reason, const XMLCh* queryFile, unsigned int queryLine,
                         unsigned int queryColumn, const char* sourceFile, unsigned int sourceLine)
  : type_(copyString(u"XQException")),
    reason_(copyString(reason)),
    operation_(copyString(u"XQuery")),
    sourceFile_(sourceFile),
    sourceLine_(sourceLine) {
  setXQueryPosition(queryFile, queryLine, queryColumn);
}

// Each object frees its own strings, so a copy needs duplicates; sharing the pointers would free
// them twice.
XQException::XQException(const XQException& o)
  : type_(copyString(o.type_)),
    reason_(copyString(o.reason_)),
    operation_(copyString(o.operation_)),
    sourceFile_(o.sourceFile_),
    sourceLine_(o.sourceLine_),
    queryLine_(o.queryLine_),
    queryColumn_(o.queryColumn_),
    queryFile_(copyString(o.queryFile_)),
    reportedToDebugger_(o.reportedToDebugger_) {}

XQException::~XQException() {
  releaseString(type_);
  releaseString(reason_);
  releaseString(operation_);
  releaseString(queryFile_);
}

void XQException::setXQueryPosition(const XMLCh* file, unsigned int line, unsigned int column) {
  // Copying first lets file be the current queryFile_, which the next line frees.
  XMLCh* copy = copyString(file);
  releaseString(queryFile_);
  queryFile_ = copy;
  queryLine_ = line;
  queryColumn_ = column;
}

void XQException::setXQueryPosition(const LocationInfo* info) {
  // A null location keeps the position already set.
  if (info != nullptr) setXQueryPosition(info->getFile(), info->getLine(), info->getColumn());
}

void XQException::printDebug(const XMLCh* title) const {
  std::cerr << std::endl;
  std::cerr << "===================" << std::endl;
  std::cerr << UTF8Str(title).str() << std::endl << std::endl;
  std::cerr << "Type: " << UTF8Str(type_).str() << std::endl;
  std::cerr << "Reason: " << UTF8Str(reason_).str() << std::endl;
  std::cerr << "XQuery Location: " << UTF8Str(queryFile_).str() << ":" << queryLine_ << ":" << queryColumn_
            << std::endl;
  // Streaming a null char pointer is undefined, hence the empty string in its place.
  std::cerr << "C++ Location: " << UTF8Str(operation_).str() << ", " << (sourceFile_ != nullptr ? sourceFile_ : "")
            << ":" << sourceLine_ << std::endl;
  std::cerr << "===================" << std::endl;
}

// Never returns normally. The tag is added after the text, so "bad state" becomes "bad state
// [err:VANTOR]". The local buffer may die during the throw because the constructor has already
// copied it.
void vantorRaiseInternal(const XMLCh* what, const char* sourceFile, unsigned int sourceLine) {
  XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
  reason.append(what);
  reason.append(u" [err:VANTOR]");
  throw XQException(u"XQException", u"internal", reason.getRawBuffer(), nullptr, sourceFile, sourceLine);
}
