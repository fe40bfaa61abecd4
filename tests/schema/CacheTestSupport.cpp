// Doubles for the document cache tests.
#include "schema/CacheTestSupport.hpp"

#include <vantor/items/Node.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/utils/XStr.hpp>

#include "support/TestItems.hpp"
#include "support/TestSupport.hpp"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Turns what a document cache does into lists of strings that tests can compare. CacheTest sets up
// a context over CacheConfiguration, whose builders append to the configuration's one event list;
// load() empties that list, loads a document and returns a copy of the lines. MapResolver stands
// in for files by serving texts from memory and logging the questions. Since builders share the
// list, it has to be cleared before each parse whose events are to be compared alone.
XERCES_CPP_NAMESPACE_USE

namespace vt {

namespace {

// Null and empty differ in the output: a null prefix or URI leaves its part out, while an empty
// one still prints ":" or "{}". Prefix p, URI urn:p and name c give "p:c{urn:p}".
std::string name(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname) {
  std::string out = prefix != nullptr ? utf8(prefix) + ":" : "";
  out += utf8(localname);
  if (uri != nullptr) out += "{" + utf8(uri) + "}";
  return out;
}

std::string type(const XMLCh* uri, const XMLCh* typeName) {
  if (XMLString::equals(uri, SchemaSymbols::fgURI_SCHEMAFORSCHEMA)) return "xs:" + utf8(typeName);
  return (uri != nullptr ? "{" + utf8(uri) + "}" : "") + utf8(typeName);
}

std::string orNull(const XMLCh* s) {
  return s != nullptr ? utf8(s) : "(null)";
}

}  // namespace

void RecordingBuilder::startDocumentEvent(const XMLCh* documentURI, const XMLCh*) {
  events_->push_back("doc " + orNull(documentURI));
}

void RecordingBuilder::endDocumentEvent() {
  events_->push_back("/doc");
}

void RecordingBuilder::startElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname) {
  events_->push_back("<" + name(prefix, uri, localname));
}

void RecordingBuilder::endElementEvent(const XMLCh* prefix, const XMLCh*, const XMLCh* localname, const XMLCh* typeURI,
                                       const XMLCh* typeName) {
  // The URI is left out on purpose of the format: an end line reads "</p:c xs:untyped", so a test
  // can look it up by its prefixed name alone.
  events_->push_back("</" + name(prefix, nullptr, localname) + " " + type(typeURI, typeName));
}

void RecordingBuilder::piEvent(const XMLCh* target, const XMLCh* value) {
  events_->push_back("pi:" + utf8(target) + " " + utf8(value));
}

void RecordingBuilder::textEvent(const XMLCh* value) {
  const std::string text = utf8(value);
  // Text may arrive in several pieces, so a piece that follows another text line is added to it:
  // "text:a" and then "b" give "text:ab". Any event in between starts a new line.
  if (!events_->empty() && events_->back().rfind("text:", 0) == 0) {
    events_->back() += text;
  } else {
    events_->push_back("text:" + text);
  }
}

void RecordingBuilder::textEvent(const XMLCh* chars, unsigned int length) {
  // The characters come with a length and need not end in a null, so they are copied into a string
  // that does.
  textEvent(std::u16string(chars, length).c_str());
}

void RecordingBuilder::commentEvent(const XMLCh* value) {
  events_->push_back("comment:" + utf8(value));
}

void RecordingBuilder::attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* value,
                                      const XMLCh* typeURI, const XMLCh* typeName) {
  events_->push_back("@" + name(prefix, uri, localname) + "=" + utf8(value) + " " + type(typeURI, typeName));
}

void RecordingBuilder::namespaceEvent(const XMLCh* prefix, const XMLCh* uri) {
  events_->push_back((prefix != nullptr ? "xmlns:" + utf8(prefix) : std::string("xmlns")) + "=" + orNull(uri));
}

void RecordingBuilder::endEvent() {
  events_->push_back("end");
}

Sequence RecordingBuilder::getSequence() const {
  // Does not depend on the recorded events; the lone document node gives the loading code a
  // document to return.
  return Sequence(Node::Ptr(new TestNode(Node::document_string, 0)));
}

DocumentCache* CacheConfiguration::createDocumentCache(MemoryManager* mm) {
  return new (mm) DocumentCacheImpl(mm);
}

SequenceBuilder* CacheConfiguration::createSequenceBuilder(const DynamicContext* context) {
  // The builder only borrows the list, so the configuration must outlive it.
  return new (context->getMemoryManager()) RecordingBuilder(&events);
}

InputSource* MapResolver::resolveEntity(XMLResourceIdentifier* resource) {
  // Logged before the lookup, so questions that get no answer are recorded too.
  asked.push_back(std::to_string(resource->getResourceIdentifierType()) + "|" + utf8(resource->getSystemId()) + "|" +
                  utf8(resource->getBaseURI()) + "|" + utf8(resource->getNameSpace()));
  const auto found = texts.find(u16(resource->getSystemId()));
  // A null result leaves the parser to resolve the id by itself.
  if (found == texts.end()) return nullptr;
  const std::u16string id = u"mem:" + found->first;
  // The source does not copy the bytes, so the entry in texts must stay unchanged until parsing is
  // over. The caller owns the returned source.
  return new MemBufInputSource(reinterpret_cast<const XMLByte*>(found->second.data()), found->second.size(),
                               id.c_str());
}

CacheTest::CacheTest()
  : context_(&configuration_, VantorEnums::LANG_XQUERY, XMLPlatformUtils::fgMemoryManager),
    baseURI_(XStr(("file://" + dataPath("schema/")).c_str()).str()) {
  // Members are initialised in declaration order and baseURI_ comes after context_, so it can be
  // passed on only here in the body.
  context_.setBaseURI(baseURI_.c_str());
}

std::vector<std::string> CacheTest::load(const XMLCh* uri, const QueryPathNode* projection) {
  configuration_.events.clear();
  const Node::Ptr document = cache().loadDocument(uri, &context_, projection);
  // A null document marks the test as failed but does not stop it, and the events are still
  // returned.
  EXPECT_TRUE(document != nullptr);
  return configuration_.events;
}

void CacheTest::import(const XMLCh* uri, std::initializer_list<const XMLCh*> locations) {
  VectorOfStrings list(locations, VantorAllocator<const XMLCh*>(context_.getMemoryManager()));
  cache().addSchemaLocation(uri, &list, &context_, nullptr);
}

void CacheTest::importWithoutLocations(const XMLCh* uri) {
  // Passes a null list, which is a different input from the empty list that import() would build
  // from no locations.
  cache().addSchemaLocation(uri, nullptr, &context_, nullptr);
}

std::string findEvent(const std::vector<std::string>& events, const std::string& start) {
  for (const std::string& e : events) {
    // The first match wins, so with several equal elements this gives the earliest one in the
    // document.
    if (e.rfind(start, 0) == 0) return e;
  }
  return "";
}

}  // namespace vt
