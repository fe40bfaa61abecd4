// The LS parser of the DOM interface: documents of the "XPath2"
// implementation, which keep the schema grammars they were validated with.
#pragma once

#include "VantorXMLGrammarPoolImpl.hpp"

#include <xercesc/framework/XMLGrammarPool.hpp>
#include <xercesc/parsers/DOMLSParserImpl.hpp>

#include <memory>

/// After a parse that keeps PSVI information in the DOM
/// (`fgXercesDOMHasPSVIInfo`), the grammars the parser collected move into
/// a new pool owned by the document; later parses read their schemas anew.
/// The parser's own pool goes when the parser and every such document are
/// gone, as their grammars point into its strings; a caller's pool must
/// outlive them all.
class VantorBuilderImpl : private vantorpool::PoolShare, public XERCES_CPP_NAMESPACE::DOMLSParserImpl {
public:
  /// The parser's own pool (`ownPool`), or the caller's (`pool`, not owned).
  VantorBuilderImpl(XERCES_CPP_NAMESPACE::XMLValidator* validator, XERCES_CPP_NAMESPACE::MemoryManager* mm,
                    std::shared_ptr<XERCES_CPP_NAMESPACE::XMLGrammarPool> ownPool,
                    XERCES_CPP_NAMESPACE::XMLGrammarPool* pool);
  ~VantorBuilderImpl() override;

  XERCES_CPP_NAMESPACE::DOMDocument* parse(const XERCES_CPP_NAMESPACE::DOMLSInput* source) override;
  XERCES_CPP_NAMESPACE::DOMDocument* parseURI(const XMLCh* const uri) override;
  XERCES_CPP_NAMESPACE::DOMDocument* parseURI(const char* const uri) override;

private:
  void initParser();
  /// Moves the collected grammars into a pool of `document`'s own.
  XERCES_CPP_NAMESPACE::DOMDocument* addGrammars(XERCES_CPP_NAMESPACE::DOMDocument* document);
};
