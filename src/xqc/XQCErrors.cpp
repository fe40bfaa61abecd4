/*
 * Turns engine exceptions into XQC error numbers and passes them to the application's handler.
 * Both paths depend on `codeOf`, which finds the W3C code in the text of the reason: `errorNumber`
 * classifies by it, and `reportError` hands it on as a local name.
 */
#include "XQCErrors.hpp"

#include "VantorXQCStaticContext.hpp"

#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/utils/UTF8Str.hpp>

#include <string>

namespace {

const char errorNamespace[] = "http://www.w3.org/2005/xqt-errors";

bool isNameChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' ||
         c == u'-' || c == u'_' || c == u':';
}

/// The code of the first " [err:CODE]" in `reason`, or "".
std::string codeOf(const XMLCh* reason) {
  if (reason == nullptr) return "";
  const std::u16string text(reason);
  // A tag that is empty, unclosed or holds another character is skipped, and the search goes on
  // one place further.
  for (std::size_t at = text.find(u"[err:"); at != std::u16string::npos; at = text.find(u"[err:", at + 1)) {
    std::size_t end = at + 5;
    while (end < text.size() && isNameChar(text[end])) ++end;
    // Narrowing to `char` loses nothing, since `isNameChar` lets only ASCII through.
    if (end > at + 5 && end < text.size() && text[end] == u']') return std::string(text.begin() + at + 5, text.begin() + end);
  }
  return "";
}

}  // namespace

namespace xqc {

XQC_Error errorNumber(const XQException& e) {
  const std::string code = codeOf(e.getReason());
  // A code shorter than four characters has no family, so the exception's class decides. XPST0003
  // is static, XPTY0004 has "TY" at index 2 and is a type error, and FOER0000 is dynamic.
  if (code.size() >= 4) {
    const std::string family = code.substr(0, 4);
    if (family == "XPST" || family == "XQST" || family == "XUST" || family == "FTST") return XQC_STATIC_ERROR;
    if (code.compare(2, 2, "TY") == 0) return XQC_TYPE_ERROR;
    return XQC_DYNAMIC_ERROR;
  }
  if (dynamic_cast<const StaticErrorException*>(&e) != nullptr) return XQC_STATIC_ERROR;
  if (dynamic_cast<const XPath2TypeMatchException*>(&e) != nullptr) return XQC_TYPE_ERROR;
  return XQC_DYNAMIC_ERROR;
}

void reportError(XQC_ErrorHandler* handler, XQC_Error error, const XQException& e) {
  if (handler == nullptr || handler->error == nullptr) return;
  const std::string code = codeOf(e.getReason());
  // `description` and `code` are locals, so the handler must copy any text it wants to keep.
  const UTF8Str description(e.getReason());
  if (code.empty()) {
    handler->error(handler, error, nullptr, nullptr, description.str(), nullptr);
  } else {
    handler->error(handler, error, errorNamespace, code.c_str(), description.str(), nullptr);
  }
}

void reportErrorStatic(const XQC_StaticContext* context, XQC_Error error, const XQException& e) {
  if (context == nullptr) return;
  reportError(static_cast<const VantorXQCStaticContext*>(context)->errorHandler(), error, e);
}

}  // namespace xqc
