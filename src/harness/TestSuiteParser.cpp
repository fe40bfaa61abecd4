// Reads a conformance catalog with a SAX2 reader, filling one TestCase per case (or per update state).
#include <vantor/harness/TestSuiteParser.hpp>

#include "HarnessUtils.hpp"

#include <vantor/harness/TestSuiteResultListener.hpp>
#include <vantor/harness/TestSuiteRunner.hpp>
#include <vantor/utils/XStr.hpp>

#include <xercesc/framework/URLInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>

#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>

// Turns SAX events from a catalog into runner calls: sources, schemas, modules and collections are
// registered as they appear, and a case is run at its end tag, or once per state if it has states.
// Start tags store attributes and resolved URLs in the single testCase member or begin gathering
// text; end tags put that text where it belongs. The root element has to come first, as it sets
// the base URLs for queries and results. Elements with text share one buffer and one variableName,
// so one must end before the next begins.
XERCES_CPP_NAMESPACE_USE
using harness::utf8;

namespace {

const char updateCatalogNamespace[] = "http://www.w3.org/2005/02/query-test-update";
// Stands in for the query text when it can't be read: readURL() leaves its target alone on
// failure, so the marker survives and completeTestCase() finds it.
const char notFound[] = "#Not found";

// A missing attribute reads as the empty string.
const XMLCh* valueOf(const Attributes& attributes, const XMLCh* name) {
  const XMLCh* value = attributes.getValue(name);
  return value != nullptr ? value : u"";
}

std::string attribute(const Attributes& attributes, const XMLCh* name) {
  return utf8(valueOf(attributes, name));
}

std::string withQueryExtension(std::string name) {
  static const std::string extension = ".xq";
  // Names that already end in the extension stay as they are: "a" becomes "a.xq", "a.xq" is
  // unchanged. The length test comes first so the subtraction can't wrap around.
  if (name.size() < extension.size() || name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
    name += extension;
  return name;
}

std::string urlText(const XMLURL& url) {
  return utf8(url.getURLText());
}

}  // namespace

TestSuiteParser::TestSuiteParser(const std::string& catalogPath, TestSuiteRunner* runner)
  : runner(runner), xsltCatalog(false), collectingText(false) {
  try {
    catalogURL.setURL(XStr(catalogURLText(catalogPath).c_str()).str());
  } catch (const OutOfMemoryException&) {
    throw;
  } catch (const XMLException&) {
    // Left empty: run() then fails to open the catalog and says so.
  }
}

TestSuiteParser::~TestSuiteParser() = default;

std::string TestSuiteParser::catalogURLText(const std::string& catalogPath) {
  // Backslashes become slashes and spaces are escaped: "C:\my dir" is added to the prefix as
  // "C:/my%20dir".
  std::string url = "file:///";
  for (const char c : catalogPath) {
    if (c == ' ')
      url += "%20";
    else
      url += c == '\\' ? '/' : c;
  }
  return url;
}

void TestSuiteParser::handleUnknownElement(const std::string& elementName) {
  // Has to be called before run(): startElement() passes an element to extraElementFound() only if
  // its name is in this set and no built-in handling claims it.
  extraElements.insert(elementName);
}

void TestSuiteParser::run() {
  xsltCatalog = false;
  try {
    std::unique_ptr<SAX2XMLReader> reader(XMLReaderFactory::createXMLReader());
    reader->setContentHandler(this);
    reader->setErrorHandler(this);
    reader->setEntityResolver(this);
    URLInputSource source(catalogURL);
    reader->parse(source);
  } catch (const OutOfMemoryException&) {
    throw;
  } catch (const XMLException& e) {
    std::cerr << "Error while reading test catalog: " << utf8(e.getMessage()) << std::endl;
  }
}

void TestSuiteParser::error(const SAXParseException& exception) {
  std::cerr << "ERROR parsing catalog: " << utf8(exception.getMessage()) << std::endl;
}

void TestSuiteParser::fatalError(const SAXParseException& exception) {
  std::cerr << "FATAL ERROR parsing catalog: " << utf8(exception.getMessage()) << std::endl;
}

InputSource* TestSuiteParser::resolveEntity(const XMLCh* const, const XMLCh* const systemId) {
  const std::string id = utf8(systemId);
  // Null asks the parser for its default lookup; a missing id reads as empty and ends up here too.
  if (id.compare(0, 7, "http://") != 0 && id.compare(0, 8, "https://") != 0) return nullptr;
  // A web address is replaced by a file of the same name beside the catalog: an id ending in
  // "/dtd/cat.dtd" opens "cat.dtd" there. The parser takes ownership of the returned source.
  const std::string name = id.substr(id.find_last_of('/') + 1);
  return new URLInputSource(XMLURL(catalogURL, XStr(name.c_str()).str()));
}

void TestSuiteParser::characters(const XMLCh* chars, const XMLSize_t length) {
  if (!collectingText) return;
  // The characters come with a length and no promise of a terminator, so a copy is made for
  // utf8(). One text may arrive in several calls, which is why it is appended.
  std::u16string chunk(chars, length);
  text += utf8(chunk.c_str());
}

void TestSuiteParser::startCollecting() {
  collectingText = true;
  text.clear();
}

std::string TestSuiteParser::finishCollecting() {
  collectingText = false;
  return text;
}

std::string TestSuiteParser::resolve(const XMLURL& base, const std::string& relative) {
  // The result also stays in scratchURL, where readQueryFile() picks it up, so nothing may call
  // resolve() between the two.
  scratchURL.setURL(base, XStr(relative.c_str()).str());
  return urlText(scratchURL);
}

// Used for a new case and for each state of an update case, so nothing from an earlier state
// carries over; name and description survive.
void TestSuiteParser::clearCaseInputs() {
  testCase.stateTime = -1;
  testCase.queryURL.clear();
  testCase.query.clear();
  testCase.contextItem.clear();
  testCase.defaultCollection.clear();
  testCase.templateName.clear();
  testCase.inputURIs.clear();
  testCase.inputFiles.clear();
  testCase.inputQueries.clear();
  testCase.params.clear();
  testCase.outputFiles.clear();
  testCase.modules.clear();
  testCase.expectedErrors.clear();
  testCase.auxURIs.clear();
  compareMethod.clear();
  variableName.clear();
  scratchURL = XMLURL();
}

void TestSuiteParser::resetTestCase(const std::string& name, bool xslt) {
  testCase.name = name;
  testCase.description.clear();
  testCase.stateStep = false;
  testCase.xslt = xslt;
  clearCaseInputs();
}

void TestSuiteParser::setCaseBases(const Attributes& attributes) {
  // The closing slash makes the path a directory: "add.xq" against "Math/" gives "Math/add.xq",
  // whereas against "Math" it would replace the last part.
  const std::string path = attribute(attributes, u"FilePath") + "/";
  const XStr relative(path.c_str());
  caseQueryBase.setURL(queryOffsetURL, relative.str());
  caseResultBase.setURL(resultOffsetURL, relative.str());
}

void TestSuiteParser::readQueryFile() {
  testCase.query = notFound;
  harness::readURL(scratchURL, testCase.query);
}

void TestSuiteParser::startRoot(const std::string& name, const XMLCh* uri, const Attributes& attributes) {
  const std::string namespaceURI = utf8(uri);
  TestSuiteResultListener* listener = runner->getListener();
  if (name == "test-suite") {
    listener->reportVersion(attribute(attributes, u"version"), namespaceURI == updateCatalogNamespace);
    queryOffsetURL.setURL(catalogURL, valueOf(attributes, u"XQueryQueryOffsetPath"));
    resultOffsetURL.setURL(catalogURL, valueOf(attributes, u"ResultOffsetPath"));
    runner->setCatalogNamespace(namespaceURI);
    return;
  }
  xsltCatalog = true;
  runner->setCatalogNamespace(namespaceURI);
  listener->reportVersion(attribute(attributes, u"testSuiteVersion"), false);
  queryOffsetURL.setURL(catalogURL, valueOf(attributes, u"InputOffsetPath"));
  resultOffsetURL.setURL(catalogURL, valueOf(attributes, u"ResultOffsetPath"));
}

// Catalog-level declarations; true when `name` was one of them.
bool TestSuiteParser::startDeclaration(const std::string& name, const Attributes& attributes) {
  if (name == "source") {
    runner->registerSource(attribute(attributes, u"ID"), resolve(catalogURL, attribute(attributes, u"FileName")),
                           attribute(attributes, u"schema"));
  } else if (name == "schema") {
    // An XSLT catalog's schemas are skipped, yet the name still counts as handled and isn't
    // offered as an extra element.
    if (!xsltCatalog)
      runner->registerSchema(attribute(attributes, u"ID"), resolve(catalogURL, attribute(attributes, u"FileName")),
                             attribute(attributes, u"uri"));
  } else if (name == "module") {
    // Two forms share this name: with a FileName it is a declaration for the runner, without one
    // its text is gathered for the current case, together with the namespace.
    if (attributes.getValue(u"FileName") == nullptr) {
      startCollecting();
      moduleNamespace = attribute(attributes, u"namespace");
    } else {
      runner->registerModule(attribute(attributes, u"ID"), resolve(catalogURL, attribute(attributes, u"FileName")));
    }
  } else if (name == "collection") {
    // A non-empty id also marks that a collection is open, which is what input-document tests for
    // at its start and end.
    collectionId = attribute(attributes, u"ID");
    runner->openCollection(collectionId);
  } else if (name == "input-document") {
    if (!collectionId.empty()) startCollecting();
  } else {
    return false;
  }
  return true;
}

// Elements inside a case; true when `name` was one of them.
bool TestSuiteParser::startCaseElement(const std::string& name, const Attributes& attributes) {
  const bool principal = attribute(attributes, u"role") == "principal";
  if (name == "query") {
    testCase.queryURL = resolve(caseQueryBase, withQueryExtension(attribute(attributes, u"name")));
    readQueryFile();
  } else if (name == "stylesheet") {
    testCase.xslt = true;
    if (principal) {
      // Resolved against the suite-wide base and not the case's own, unlike query elements. Only
      // the principal stylesheet becomes the query.
      testCase.queryURL = resolve(queryOffsetURL, attribute(attributes, u"file"));
      readQueryFile();
    }
  } else if (name == "source-document") {
    testCase.xslt = true;
    if (principal) testCase.contextItem = resolve(queryOffsetURL, attribute(attributes, u"file"));
  } else if (name == "result-document") {
    testCase.xslt = true;
    if (principal)
      testCase.outputFiles[resolve(resultOffsetURL, attribute(attributes, u"file"))] = attribute(attributes, u"type");
  } else if (name == "entry-named-template") {
    testCase.templateName = attribute(attributes, u"qname");
  } else if (name == "error") {
    testCase.expectedErrors.push_back(attribute(attributes, u"error-id"));
  } else if (name == "input-query") {
    const std::string file = withQueryExtension(attribute(attributes, u"name"));
    testCase.inputQueries[attribute(attributes, u"variable")] = resolve(caseQueryBase, file);
  } else if (name == "input-file" || name == "input-URI") {
    startCollecting();
    // Remembered until the end tag, where it becomes the key for the gathered text.
    variableName = attribute(attributes, u"variable");
  } else if (name == "aux-URI") {
    startCollecting();
    variableName = attribute(attributes, u"role");
  } else if (name == "param") {
    startCollecting();
    variableName = attribute(attributes, u"qname");
  } else if (name == "contextItem" || name == "defaultCollection" || name == "expected-error" || name == "name" ||
             name == "description") {
    startCollecting();
  } else if (name == "output-file") {
    startCollecting();
    compareMethod = attribute(attributes, u"compare");
  } else {
    return false;
  }
  return true;
}

void TestSuiteParser::startElement(const XMLCh* uri, const XMLCh* localname, const XMLCh*,
                                   const Attributes& attributes) {
  const std::string name = utf8(localname);
  if (name == "test-suite" || name == "testcases") {
    startRoot(name, uri, attributes);
  } else if (name == "test-group") {
    runner->beginTestGroup(attribute(attributes, u"name"));
  } else if (name == "test-case" || name == "testcase") {
    const bool xslt = name == "testcase";
    // A testcase carries its name in a child element, so it stays empty until that element ends.
    resetTestCase(xslt ? std::string() : attribute(attributes, u"name"), xslt);
    setCaseBases(attributes);
  } else if (name == "state") {
    // Tells the end of the enclosing test-case that its states have been run one by one.
    testCase.stateStep = true;
    testCase.xslt = false;
    clearCaseInputs();
    // Set after clearCaseInputs(), which resets it to -1; a missing or non-numeric time gives 0.
    testCase.stateTime = std::atoi(attribute(attributes, u"time").c_str());
  } else if (startCaseElement(name, attributes) || startDeclaration(name, attributes)) {
    return;
  } else if (extraElements.count(name) != 0) {
    std::map<std::string, std::string> values;
    for (XMLSize_t i = 0; i < attributes.getLength(); ++i)
      values[utf8(attributes.getLocalName(i))] = utf8(attributes.getValue(i));
    runner->extraElementFound(name, values);
  }
}

void TestSuiteParser::completeTestCase() {
  if (testCase.query == notFound) {
    runner->getListener()->reportFail(testCase, "", {}, "Bad test! Query not found: " + testCase.queryURL);
    return;
  }
  runner->executeTestCase(testCase);
}

// Derives groups from the leading letters of the case name: "axes01" and "axes02" share "axes",
// then "bool01" closes it and opens "bool". A name starting with a digit closes the open group and
// opens none.
void TestSuiteParser::applyXSLTGrouping() {
  std::string group;
  for (const char c : testCase.name) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) break;
    group += c;
  }
  if (group == currentGroup) return;
  if (!currentGroup.empty()) runner->finishTestGroup();
  currentGroup = group;
  if (!currentGroup.empty()) runner->beginTestGroup(currentGroup);
}

void TestSuiteParser::endElement(const XMLCh*, const XMLCh* localname, const XMLCh*) {
  const std::string name = utf8(localname);
  if (name == "test-group") {
    runner->finishTestGroup();
  } else if (name == "testcases") {
    // No further case will close the last derived group, so the root's end tag does.
    if (!currentGroup.empty()) runner->finishTestGroup();
  } else if (name == "test-case") {
    if (!testCase.stateStep) completeTestCase();
  } else if (name == "testcase") {
    // The name is known only by now, and the group must be open before the case runs or is
    // reported as failed.
    applyXSLTGrouping();
    completeTestCase();
  } else if (name == "state") {
    completeTestCase();
  } else if (name == "input-file") {
    testCase.inputFiles[variableName] = finishCollecting();
    variableName.clear();
  } else if (name == "input-URI") {
    testCase.inputURIs[variableName] = finishCollecting();
    variableName.clear();
  } else if (name == "aux-URI") {
    // Kept as a list of pairs, so a repeated role adds an entry, while the maps above replace the
    // value for a repeated variable.
    testCase.auxURIs.emplace_back(variableName, finishCollecting());
    variableName.clear();
  } else if (name == "param") {
    testCase.params[variableName] = finishCollecting();
    variableName.clear();
  } else if (name == "contextItem") {
    testCase.contextItem = finishCollecting();
  } else if (name == "defaultCollection") {
    testCase.defaultCollection = finishCollecting();
  } else if (name == "output-file") {
    const std::string file = finishCollecting();
    // An "Ignore" output names no file; it is kept so that any result counts as the expected one.
    if (!file.empty())
      testCase.outputFiles[resolve(caseResultBase, file)] = compareMethod;
    else if (compareMethod == "Ignore")
      testCase.outputFiles[""] = compareMethod;
    compareMethod.clear();
  } else if (name == "expected-error") {
    testCase.expectedErrors.push_back(finishCollecting());
  } else if (name == "name") {
    testCase.name = finishCollecting();
  } else if (name == "description") {
    testCase.description = finishCollecting();
  } else if (name == "module") {
    testCase.modules.emplace_back(moduleNamespace, finishCollecting());
  } else if (name == "collection") {
    collectionId.clear();
  } else if (name == "input-document") {
    // Uses the id before the collection's own end tag clears it; outside a collection no text was
    // gathered.
    if (!collectionId.empty()) runner->addToCollection(collectionId, finishCollecting());
  }
}
