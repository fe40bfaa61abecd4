// Doubles for the document cache tests: a builder that writes down the
// events it gets, a configuration that makes real caches, a map resolver.
#pragma once

#include <vantor/context/impl/XQContextImpl.hpp>
#include <vantor/events/SequenceBuilder.hpp>
#include <vantor/schema/DocumentCacheImpl.hpp>

#include "support/TestConfiguration.hpp"

#include <xercesc/util/XMLEntityResolver.hpp>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vt {

/// Writes each event as a line: `doc URI`, `/doc`, `<p:a{U}`, `</p:a TYPE`,
/// `@p:x{U}=v TYPE`, `xmlns:p=U` (`xmlns=` without prefix, `(null)` for an
/// undeclaration), `text:v` (adjacent texts joined), `comment:v`, `pi:t v`,
/// `end`. TYPE is `xs:name` in the XML Schema namespace, else `{uri}name`
/// (`name` for no namespace).
/// Its sequence is one document node.
class RecordingBuilder : public SequenceBuilder {
public:
  explicit RecordingBuilder(std::vector<std::string>* events) : events_(events) {}

  void startDocumentEvent(const XMLCh* documentURI, const XMLCh* encoding) override;
  void endDocumentEvent() override;
  void startElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname) override;
  void endElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* typeURI,
                       const XMLCh* typeName) override;
  void piEvent(const XMLCh* target, const XMLCh* value) override;
  void textEvent(const XMLCh* value) override;
  void textEvent(const XMLCh* chars, unsigned int length) override;
  void commentEvent(const XMLCh* value) override;
  void attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* value,
                      const XMLCh* typeURI, const XMLCh* typeName) override;
  void namespaceEvent(const XMLCh* prefix, const XMLCh* uri) override;
  void endEvent() override;
  Sequence getSequence() const override;

private:
  std::vector<std::string>* events_;
};

/// Makes `DocumentCacheImpl`s and `RecordingBuilder`s that write into `events`.
class CacheConfiguration : public TestConfiguration {
public:
  std::vector<std::string> events;

  DocumentCache* createDocumentCache(XERCES_CPP_NAMESPACE::MemoryManager* mm) override;
  SequenceBuilder* createSequenceBuilder(const DynamicContext* context) override;
};

/// Answers the system ids it knows with their text from memory (the
/// source's system id is "mem:" and the asked id) and writes down every
/// question as `type|systemId|baseURI|namespace`.
class MapResolver : public XERCES_CPP_NAMESPACE::XMLEntityResolver {
public:
  std::map<std::u16string, std::string> texts;
  std::vector<std::string> asked;

  XERCES_CPP_NAMESPACE::InputSource* resolveEntity(XERCES_CPP_NAMESPACE::XMLResourceIdentifier* resource) override;
};

/// A static context over a `CacheConfiguration` whose base URI is the
/// directory of the schema fixtures.
class CacheTest : public ::testing::Test {
protected:
  CacheTest();

  DocumentCacheImpl& cache() { return *static_cast<DocumentCacheImpl*>(context_.getDocumentCache()); }
  /// The events of loading `uri` into the context, projected when `projection` is set.
  std::vector<std::string> load(const XMLCh* uri, const QueryPathNode* projection = nullptr);
  /// Imports `uri` from the given locations (none: a null list).
  void import(const XMLCh* uri, std::initializer_list<const XMLCh*> locations);
  void importWithoutLocations(const XMLCh* uri);

  CacheConfiguration configuration_;
  XQContextImpl context_;
  std::u16string baseURI_;
};

/// The line of `events` that starts with `start`, or "" when there is none.
std::string findEvent(const std::vector<std::string>& events, const std::string& start);

}  // namespace vt
