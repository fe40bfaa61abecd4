// The DOM application tests' helpers, written against Xerces-C's interfaces alone.
#include "DOMApplication.hpp"

#include <xercesc/framework/XMLGrammarPool.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <string>

// Builds documents through the LS parser and turns raised DOM errors into plain values that tests
// can compare. Both parse functions configure a parser from makeParser and hand its document to
// the caller, so the document must outlive the local parser. errorOf and utf8 serve assertions and
// trace messages.
XERCES_CPP_NAMESPACE_USE

namespace domapp {

DOMImplementationLS* xpath2() {
  return DOMImplementationRegistry::getDOMImplementation(u"XPath2");
}

namespace {

using Parser = std::unique_ptr<DOMLSParser, Releaser>;

Parser makeParser(XMLGrammarPool* pool) {
  Parser parser(xpath2()->createLSParser(DOMImplementationLS::MODE_SYNCHRONOUS, nullptr,
                                         XMLPlatformUtils::fgMemoryManager, pool));
  DOMConfiguration* config = parser->getDomConfig();
  config->setParameter(XMLUni::fgDOMNamespaces, true);
  // Makes the parser give up its document. Without it the parser would delete the document when
  // parse returns, and the caller's Document would release it a second time.
  config->setParameter(XMLUni::fgXercesUserAdoptsDOMDocument, true);
  return parser;
}

}  // namespace

Document parse(const std::u16string& xml, bool entities) {
  Parser parser = makeParser(nullptr);
  DOMConfiguration* config = parser->getDomConfig();
  config->setParameter(XMLUni::fgDOMEntities, entities);
  // Xerces-C refuses an internal subset while grammars are cached, and
  // entity references need one.
  if (entities) config->setParameter(XMLUni::fgXercesCacheGrammarFromParse, false);
  std::unique_ptr<DOMLSInput, Releaser> input(xpath2()->createLSInput());
  input->setStringData(xml.c_str());
  return Document(parser->parse(input.get()));
}

Document parseTyped(bool psvi, XMLGrammarPool* pool) {
  Parser parser = makeParser(pool);
  DOMConfiguration* config = parser->getDomConfig();
  config->setParameter(XMLUni::fgDOMValidate, true);
  config->setParameter(XMLUni::fgXercesSchema, true);
  config->setParameter(XMLUni::fgXercesDOMHasPSVIInfo, psvi);
  return Document(parser->parseURI("file://" VANTOR_DOM_API_DATA "/typed.xml"));
}

// Catching by reference keeps the code of subclasses such as DOMXPathException. Any other
// exception type passes through to the test.
RaisedError errorOf(const std::function<void()>& f) {
  RaisedError error;
  try {
    f();
  } catch (const DOMException& e) {
    error.code = e.code;
    if (e.getMessage() != nullptr) error.message = e.getMessage();
  }
  return error;
}

std::string utf8(const XMLCh* text) {
  if (text == nullptr) return "(null)";
  std::string out;
  // Each code unit from 0x80 up becomes one '?', so a surrogate pair shows as two.
  for (const XMLCh* p = text; *p != 0; ++p) out += *p < 0x80 ? static_cast<char>(*p) : '?';
  return out;
}

}  // namespace domapp
