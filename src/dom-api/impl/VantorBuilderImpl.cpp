// The LS parser whose documents keep their schema grammars.
#include "VantorBuilderImpl.hpp"

#include <vantor/dom-api/VantorImplementation.hpp>
#include <vantor/dom-api/impl/VantorDocumentImpl.hpp>
#include <vantor/memory/AutoDelete.hpp>

#include <xercesc/dom/DOMConfiguration.hpp>
#include <xercesc/framework/XMLGrammarDescription.hpp>
#include <xercesc/util/StringPool.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/common/Grammar.hpp>
#include <xercesc/validators/common/GrammarResolver.hpp>

#include <utility>
#include <vector>

// Parses through the Xerces-C LS parser and then hands the collected schema grammars to the
// resulting document. The three parse methods follow the same path: initParser selects the
// document implementation, the base class parses, and addGrammars moves the grammars into a new
// pool that the document adopts.
XERCES_CPP_NAMESPACE_USE

VantorBuilderImpl::VantorBuilderImpl(XMLValidator* validator, MemoryManager* mm, std::shared_ptr<XMLGrammarPool> ownPool,
                                     XMLGrammarPool* pool)
  : PoolShare(std::move(ownPool)), DOMLSParserImpl(validator, mm, share != nullptr ? share.get() : pool) {}

// PoolShare is the first base class, so it is destroyed last and the shared pool outlives the
// parser base that uses it.
VantorBuilderImpl::~VantorBuilderImpl() = default;

// Runs before each parse, so a different setting made on the configuration in between does not
// last.
void VantorBuilderImpl::initParser() {
  getDomConfig()->setParameter(XMLUni::fgXercesParserUseDocumentFromImplementation,
                               static_cast<const void*>(VantorImplementation::gXPath2));
}

// The base's own parse keeps its checks and filter handling.
DOMDocument* VantorBuilderImpl::parse(const DOMLSInput* source) {
  initParser();
  return addGrammars(DOMLSParserImpl::parse(source));
}

DOMDocument* VantorBuilderImpl::parseURI(const XMLCh* const uri) {
  initParser();
  return addGrammars(DOMLSParserImpl::parseURI(uri));
}

DOMDocument* VantorBuilderImpl::parseURI(const char* const uri) {
  initParser();
  return addGrammars(DOMLSParserImpl::parseURI(uri));
}

DOMDocument* VantorBuilderImpl::addGrammars(DOMDocument* document) {
  VantorDocumentImpl* target = dynamic_cast<VantorDocumentImpl*>(document);
  // A null document, one of another type, or a parse without schema information is returned
  // untouched.
  if (target == nullptr || !getCreateSchemaInfo()) return document;
  GrammarResolver* resolver = getGrammarResolver();
  XMLGrammarPool* source = resolver->getGrammarPool();
  AutoDelete<XMLGrammarPool> pool(new (getMemoryManager()) VantorXMLGrammarPoolImpl(getMemoryManager(), share));

  // Grammars name their URIs by id, so every URI keeps its id.
  XMLStringPool* fromURIs = source->getURIStringPool();
  XMLStringPool* toURIs = pool->getURIStringPool();
  // Ids start at 1, and adding the strings in ascending order to a pool that begins empty deals
  // out the same numbers again.
  for (unsigned int id = 1; id <= fromURIs->getStringCount(); ++id) toURIs->addOrFind(fromURIs->getValueForId(id));

  // Orphaning changes the table an enumerator would walk.
  std::vector<const XMLCh*> keys;
  RefHashTableOfEnumerator<Grammar> grammars = source->getGrammarEnumerator();
  while (grammars.hasMoreElements()) keys.push_back(grammars.nextElement().getGrammarDescription()->getGrammarKey());
  for (const XMLCh* key : keys) {
    // The guard owns the orphaned grammar until the new pool accepts it; a grammar the pool
    // refuses is deleted here, and a null one is skipped.
    AutoDelete<Grammar> grammar(resolver->orphanGrammar(key));
    if (grammar.get() != nullptr && pool->cacheGrammar(grammar.get())) grammar.release();
  }
  target->setGrammarPool(pool.release(), /*adopt=*/true);
  return document;
}
