// The grammar pool that refuses a grammar with false rather than an exception.
#include "VantorXMLGrammarPoolImpl.hpp"

#include <xercesc/util/RuntimeException.hpp>

#include <utility>

XERCES_CPP_NAMESPACE_USE

VantorXMLGrammarPoolImpl::VantorXMLGrammarPoolImpl(MemoryManager* mm, std::shared_ptr<XMLGrammarPool> origin)
  : PoolShare(std::move(origin)), XMLGrammarPoolImpl(mm) {}

VantorXMLGrammarPoolImpl::~VantorXMLGrammarPoolImpl() = default;

bool VantorXMLGrammarPoolImpl::cacheGrammar(Grammar* const grammar) {
  try {
    return XMLGrammarPoolImpl::cacheGrammar(grammar);
  } catch (const RuntimeException&) {
    return false;
  }
}
