// Entity expansion, external entities and nesting depth of the documents,
// DTDs and schemas that Xerces-C parses for the library.
#include <vantor/schema/ParserLimits.hpp>

#include <vantor/schema/NetworkSource.hpp>

#include <xercesc/validators/DTD/DTDEntityDecl.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLURL.hpp>

#include <string>

// Holds a parse to the configured limits. `reset` takes the limits, `applyTo` attaches this object
// to a scanner or DOM parser, and Xerces-C then calls back: entity declarations tighten the
// expansion limit, `resolveEntity` decides what may be read, and `enterElement` counts depth. A
// refusal is thrown as a SAXParseException, which ends the parse.
XERCES_CPP_NAMESPACE_USE

namespace {

std::u16string number(std::size_t n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

[[noreturn]] void refuse(const std::u16string& message, const XMLCh* systemId, XMLFileLoc line, XMLFileLoc column) {
  throw SAXParseException(message.c_str(), nullptr, systemId, line, column, XMLPlatformUtils::fgMemoryManager);
}

}  // namespace

// An ID that is null, malformed or still relative answers false. Any protocol other than file:
// counts as network, including those that `NetworkSource::fetch` then refuses.
bool ParserLimits::onTheNetwork(const XMLCh* systemId, const XMLCh* baseURI) {
  if (systemId == nullptr) return false;
  XMLURL url(XMLPlatformUtils::fgMemoryManager);
  if (!url.setURL(baseURI, systemId, url) || url.isRelative()) return false;
  return url.getProtocol() != XMLURL::File;
}

InputSource* ParserLimits::readFromNetwork(const XMLCh* systemId, const XMLCh* baseURI, const ResourceLimits& limits,
                                          std::u16string& failure) {
  if (!limits.network) {
    failure = u"network access is turned off";
    return nullptr;
  }
  XMLURL url(XMLPlatformUtils::fgMemoryManager);
  // The result goes untested: `resolveEntity` calls this only after `onTheNetwork` has resolved
  // the same pair.
  url.setURL(baseURI, systemId, url);
  return NetworkSource::fetch(url, limits, failure);
}

ParserLimits::~ParserLimits() = default;

void ParserLimits::reset(const ResourceLimits& limits, XMLEntityResolver* resolver) {
  limits_ = limits;
  resolver_ = resolver;
  depth_ = 0;
  // Cleared before `limitExpansions`, so the last document's entities do not tighten the next
  // one's limit.
  longestEntity_ = 0;
  limitExpansions();
}

void ParserLimits::applyTo(XMLScanner& scanner) {
  scanner_ = &scanner;
  scanner.setDocTypeHandler(this);
  limitExpansions();
}

void ParserLimits::limitExpansions() {
  std::size_t allowed = limits_.entityExpansions;
  // Bounds the total text by assuming that each expansion is as long as the longest entity. With
  // 1,000,000 characters allowed and a longest entity of 500, at most 2000 expansions remain. An
  // entity longer than the whole allowance still leaves 1.
  if (longestEntity_ > 0 && limits_.entityText / longestEntity_ < allowed)
    allowed = limits_.entityText / longestEntity_ > 0 ? limits_.entityText / longestEntity_ : 1;
  security_.setEntityExpansionLimit(allowed);
  // The scanner reads the limit when it is given the manager.
  if (scanner_ != nullptr) scanner_->setSecurityManager(&security_);
}

void ParserLimits::entityDecl(const DTDEntityDecl& entity, bool isPEDecl, bool) {
  // Only internal general entities count; parameter entities and external ones are passed over.
  if (!isPEDecl && !entity.isExternal() && entity.getValueLen() > longestEntity_) longestEntity_ = entity.getValueLen();
}

void ParserLimits::endIntSubset() {
  // The subset's declarations are known by now and the content has yet to come, so the limit is
  // tightened here.
  limitExpansions();
}

void ParserLimits::endExtSubset() {
  limitExpansions();
}

void ParserLimits::applyTo(XercesDOMParser& parser) {
  // The parser keeps pointers to this object and its manager, so both must outlive the parse.
  parser.setSecurityManager(&security_);
  parser.setXMLEntityResolver(this);
}

InputSource* ParserLimits::resolveEntity(XMLResourceIdentifier* resource) {
  // The caller's resolver goes first, and a source it supplies skips the checks below.
  if (resolver_ != nullptr) {
    if (InputSource* source = resolver_->resolveEntity(resource)) return source;
  }
  const XMLCh* systemId = resource->getSystemId();
  const bool entity = resource->getResourceIdentifierType() == XMLResourceIdentifier::ExternalEntity;
  if (entity && limits_.externalEntities == ResourceLimits::ExternalEntities::off) {
    refuse(u"The external entity \"" + std::u16string(systemId != nullptr ? systemId : u"") +
               u"\" is not read: external entities are turned off",
           resource->getBaseURI(), 0, 0);
  }
  if (onTheNetwork(systemId, resource->getBaseURI())) {
    std::u16string failure;
    if (InputSource* source = readFromNetwork(systemId, resource->getBaseURI(), limits_, failure)) return source;
    refuse(u"\"" + std::u16string(systemId) + u"\" is not read: " + failure, resource->getBaseURI(), 0, 0);
  }
  // Null lets Xerces-C open the resource in its default way.
  return nullptr;
}

void ParserLimits::enterElement(const XMLCh* systemId, XMLFileLoc line, XMLFileLoc column) {
  // Counts before comparing: with a limit of 3, the third level passes and the fourth is refused.
  if (++depth_ <= limits_.documentDepth) return;
  refuse(u"The document nests elements deeper than the limit of " + number(limits_.documentDepth) + u" levels",
         systemId, line, column);
}
