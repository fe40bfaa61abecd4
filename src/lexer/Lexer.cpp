// The token source's error operations, shared by the query lexer and the stylesheet reader.
#include "lexer/Lexer.hpp"

#include <vantor/exceptions/XQException.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/utils/XStr.hpp>

#include <string>

// The file name is replaced by the manager's pooled pointer, so errors raised later do not depend
// on the caller's buffer.
Lexer::Lexer(XPath2MemoryManager* mm, VantorEnums::Language language, const XMLCh* queryFile, int line, int column)
  : mm_(mm), language_(language), file_(mm->getPooledString(queryFile)), line_(line), column_(column) {}

const XMLCh* Lexer::getSourceText() const {
  return nullptr;
}

Lexer::~Lexer() = default;

const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* Lexer::getNSResolver() const {
  return nullptr;
}

void Lexer::Error(const char* message, int line, int column) {
  // A suppressed error comes back to the caller, which therefore has to return a harmless value
  // itself.
  if (!generateErrors_) return;
  std::string reason = message;
  // A message with its own code, such as "[err:XQST0090]", keeps it and gets no second one.
  if (reason.find("[err:") == std::string::npos) reason += " [err:XPST0003]";
  // Negative positions become 0, since a plain cast would turn -1 into a huge unsigned number.
  throw XQException(XStr(reason.c_str()).str(), file_, line < 0 ? 0u : static_cast<unsigned int>(line),
                    column < 0 ? 0u : static_cast<unsigned int>(column), __FILE__, __LINE__);
}

void Lexer::Error(VantorEnums::Language language, const char* construct, unsigned int line, unsigned int column) {
  if (!generateErrors_) return;
  std::string reason = "Invalid ";
  // XPATH and UPDATE bits together give "Invalid XPath 2.0 Update syntax: ".
  reason += (language & VantorEnums::LANG_XPATH) != 0 ? "XPath 2.0" : "XQuery";
  if ((language & VantorEnums::LANG_FULL_TEXT) != 0) reason += " Full-Text";
  if ((language & VantorEnums::LANG_UPDATE) != 0) reason += " Update";
  if ((language & VantorEnums::LANG_EXTENSIONS) != 0) reason += " with extensions";
  reason += " syntax: ";
  reason += construct;
  reason += " [err:XPST0003]";
  throw XQException(XStr(reason.c_str()).str(), file_, line, column, __FILE__, __LINE__);
}
