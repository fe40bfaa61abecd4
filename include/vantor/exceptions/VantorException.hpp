// The error of the DOM interface, and the arena's out-of-memory error.
#pragma once

#include <xercesc/dom/DOMXPathException.hpp>

class XQException;

/// A Xerces-C `DOMXPathException` whose message is an owned copy.
class VantorException : public XERCES_CPP_NAMESPACE::DOMXPathException {
public:
  /// `message` is copied; null stays null.
  VantorException(short code, const XMLCh* message);
  /// Code 51 and the error's reason, followed by " at file:line:column" when
  /// the error has a query position.
  explicit VantorException(const XQException& error);
  VantorException(const VantorException& o);
  ~VantorException() override;

  virtual short getCode() const;
  virtual const XMLCh* getString() const;

  /// When on, the DOM interface reports each engine error it converts.
  static void setDebug(bool flag);
  static bool getDebug();

private:
  void replaceMessage(const XMLCh* message);
};
