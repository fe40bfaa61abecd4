// What the DOM application tests share: the "XPath2" implementation from the
// registry, documents parsed by its LS parser, and the DOM errors raised.
#pragma once

#include <xercesc/dom/DOM.hpp>

#include <functional>
#include <memory>
#include <string>

namespace domapp {

struct Releaser {
  template <class T>
  void operator()(T* object) const {
    object->release();
  }
};
using Document = std::unique_ptr<XERCES_CPP_NAMESPACE::DOMDocument, Releaser>;
using Result = std::unique_ptr<XERCES_CPP_NAMESPACE::DOMXPathResult, Releaser>;
using Expression = std::unique_ptr<XERCES_CPP_NAMESPACE::DOMXPathExpression, Releaser>;

/// The registry's implementation for "XPath2".
XERCES_CPP_NAMESPACE::DOMImplementationLS* xpath2();

/// `xml` parsed by the implementation's LS parser with namespaces; entity
/// references are kept when asked (without grammar caching). The document is
/// the caller's.
Document parse(const std::u16string& xml, bool entities = false);
/// tests/data/dom-api/typed.xml, validated against its schema, with PSVI
/// information in the DOM when asked.
Document parseTyped(bool psvi, XERCES_CPP_NAMESPACE::XMLGrammarPool* pool = nullptr);

/// The code and message of the DOM error `f` raises; code -1 when none.
struct RaisedError {
  int code = -1;
  std::u16string message;
};
RaisedError errorOf(const std::function<void()>& f);

/// UTF-8 for test messages.
std::string utf8(const XMLCh* text);

}  // namespace domapp
