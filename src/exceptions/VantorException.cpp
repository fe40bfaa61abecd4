// The DOM interface's error: a DOMXPathException with an owned message.
#include <vantor/exceptions/VantorException.hpp>

#include <vantor/exceptions/XQException.hpp>
#include <vantor/utils/XPath2Utils.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/XMLString.hpp>

// Carries an error message through the DOM XPath exception type, taken either from a plain string
// or from an XQException flattened to one line of text. Both constructors start the base without a
// message and install their own through replaceMessage. The debug flag is shared by the whole
// process.
XERCES_CPP_NAMESPACE_USE

namespace {
bool gDebug = false;
}

VantorException::VantorException(short code, const XMLCh* message) : DOMXPathException(code, 0) {
  replaceMessage(message);
}

VantorException::VantorException(const XQException& error)
  : DOMXPathException(DOMXPathException::INVALID_EXPRESSION_ERR, 0) {
  XMLBuffer text(1023, fMemoryManager);
  text.append(error.getReason());
  if (error.getQueryLine() != 0) {
    text.append(u" at ");
    if (error.getQueryFile() != nullptr) text.append(error.getQueryFile());
    text.append(u':');
    XPath2Utils::numToBuf(error.getQueryLine(), text);
    text.append(u':');
    XPath2Utils::numToBuf(error.getQueryColumn(), text);
  }
  replaceMessage(text.getRawBuffer());
}

VantorException::VantorException(const VantorException& o) : DOMXPathException(o) {}

VantorException::~VantorException() = default;

void VantorException::replaceMessage(const XMLCh* message) {
  // The base owns `msg` and frees it with its memory manager, so the copy must come from there too.
  XMLCh* old = const_cast<XMLCh*>(msg);
  // Copied before the old text is freed, so message may point into it.
  msg = message == nullptr ? nullptr : XMLString::replicate(message, fMemoryManager);
  if (old != nullptr) fMemoryManager->deallocate(old);
}

short VantorException::getCode() const {
  return code;
}

const XMLCh* VantorException::getString() const {
  return msg;
}

void VantorException::setDebug(bool flag) {
  gDebug = flag;
}

bool VantorException::getDebug() {
  return gDebug;
}
