// The hardening every Xerces-C parser the library makes gets from the
// resource limits: entity expansion, external entities, nesting depth.
#pragma once

#include <vantor/simple-api/ResourceLimits.hpp>

#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/validators/DTD/DocTypeHandler.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class XercesDOMParser;
class InputSource;
class XMLResourceIdentifier;
class XMLScanner;
XERCES_CPP_NAMESPACE_END

/// One per parser. Call `applyTo` once on the parser, `reset` before each
/// document, and `enterElement` and `leaveElement` from the parser's element
/// callbacks; as the parser's entity resolver it answers every request for
/// a DTD, an external entity or a schema. A limit passed, or a request
/// refused, throws Xerces-C's `SAXParseException` with the position given,
/// which the parser lets through like its own fatal errors.
///
/// Entity expansion is bounded twice: by the count of references expanded
/// and, on a scanner, by the text they can add up to: once a DTD is read,
/// the count allowed shrinks so that it times the longest replacement text
/// stays within the limit on expanded text.
class ParserLimits : public XERCES_CPP_NAMESPACE::XMLEntityResolver, public XERCES_CPP_NAMESPACE::DocTypeHandler {
public:
  ParserLimits() = default;
  ~ParserLimits() override;
  ParserLimits(const ParserLimits&) = delete;
  ParserLimits& operator=(const ParserLimits&) = delete;

  /// Takes `limits` for the next document; `resolver` (null for none, not
  /// owned) is asked first about every request, and its answer stands.
  void reset(const ResourceLimits& limits, XERCES_CPP_NAMESPACE::XMLEntityResolver* resolver);

  /// The entity expansion limits on `scanner`, and this as its DTD handler
  /// (its entity handler should ask `resolveEntity`).
  void applyTo(XERCES_CPP_NAMESPACE::XMLScanner& scanner);
  /// The entity expansion limit on `parser`, and this as its entity resolver.
  void applyTo(XERCES_CPP_NAMESPACE::XercesDOMParser& parser);

  /// Null to let the parser read a local file itself, or the source to read.
  /// Refuses an external entity or DTD when they are turned off, and
  /// anything on the network.
  XERCES_CPP_NAMESPACE::InputSource* resolveEntity(XERCES_CPP_NAMESPACE::XMLResourceIdentifier* resource) override;

  /// Whether `systemId`, read against `baseURI` (either may be null),
  /// names something other than a local file.
  static bool onTheNetwork(const XMLCh* systemId, const XMLCh* baseURI);
  /// The source of `systemId` on the network, read whole, when `limits`
  /// allow the network; else null, with `failure` saying why, as words that
  /// follow "... is not read: ".
  static XERCES_CPP_NAMESPACE::InputSource* readFromNetwork(const XMLCh* systemId, const XMLCh* baseURI,
                                                            const ResourceLimits& limits, std::u16string& failure);

  /// For each element start and end; the start past the depth limit throws.
  void enterElement(const XMLCh* systemId, XMLFileLoc line, XMLFileLoc column);
  void leaveElement() { --depth_; }

  // DTD events: only entity declarations and the ends of the subsets matter.
  void attDef(const XERCES_CPP_NAMESPACE::DTDElementDecl&, const XERCES_CPP_NAMESPACE::DTDAttDef&, bool) override {}
  void doctypeComment(const XMLCh*) override {}
  void doctypeDecl(const XERCES_CPP_NAMESPACE::DTDElementDecl&, const XMLCh*, const XMLCh*, bool, bool) override {}
  void doctypePI(const XMLCh*, const XMLCh*) override {}
  void doctypeWhitespace(const XMLCh*, XMLSize_t) override {}
  void elementDecl(const XERCES_CPP_NAMESPACE::DTDElementDecl&, bool) override {}
  void endAttList(const XERCES_CPP_NAMESPACE::DTDElementDecl&) override {}
  void endIntSubset() override;
  void endExtSubset() override;
  void entityDecl(const XERCES_CPP_NAMESPACE::DTDEntityDecl& entity, bool isPEDecl, bool isIgnored) override;
  void resetDocType() override {}
  void notationDecl(const XERCES_CPP_NAMESPACE::XMLNotationDecl&, bool) override {}
  void startAttList(const XERCES_CPP_NAMESPACE::DTDElementDecl&) override {}
  void startIntSubset() override {}
  void startExtSubset() override {}
  void TextDecl(const XMLCh*, const XMLCh*) override {}

private:
  void limitExpansions();

  ResourceLimits limits_;
  XERCES_CPP_NAMESPACE::XMLEntityResolver* resolver_ = nullptr;
  XERCES_CPP_NAMESPACE::SecurityManager security_;
  XERCES_CPP_NAMESPACE::XMLScanner* scanner_ = nullptr;
  std::size_t depth_ = 0;
  std::size_t longestEntity_ = 0;
};
