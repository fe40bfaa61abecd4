// How engine errors become XQC error numbers and reach the application's handler.
#pragma once

#include <vantor/xqc/xqc.h>

class XQException;

namespace xqc {

/// 9 for a static error, 10 for a type error, 11 for any other, by the
/// W3C code in the reason when there is one, else by the exception's class.
XQC_Error errorNumber(const XQException& e);

/// Calls `handler` (null for none) with `error`, the W3C code of `e`'s
/// reason split into the error namespace and local name (both null without
/// a code), and the reason as the description.
void reportError(XQC_ErrorHandler* handler, XQC_Error error, const XQException& e);

/// `reportError` to the handler of `context`, or to none without one.
void reportErrorStatic(const XQC_StaticContext* context, XQC_Error error, const XQException& e);

}  // namespace xqc

#include <new>
#include <exception>

namespace xqc {

/// Runs `body` and turns whatever escapes it into 6: nothing may unwind into
/// the application's C frames.
template <class Body>
XQC_Error guarded(Body body) noexcept {
  try {
    return body();
  } catch (const std::exception&) {
    return XQC_INTERNAL_ERROR;
  } catch (...) {  // an engine error of another family, or a foreign one: C cannot take it
    return XQC_INTERNAL_ERROR;
  }
}

}  // namespace xqc
