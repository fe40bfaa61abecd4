// A grammar pool seen through a second grammar resolver.
#include "SharedGrammarPool.hpp"

#include <xercesc/validators/common/Grammar.hpp>

// Hands each call on to the wrapped pool, so grammars, descriptions, the URI string pool and the
// lock state are those of that pool, shared with whoever else uses it. The view's one piece of
// state is a flag that `getXSModel` reads and sets. Calls with side effects, such as `clear` or
// `orphanGrammar`, therefore act on the shared pool and not on a copy.
XERCES_CPP_NAMESPACE_USE

SharedGrammarPool::SharedGrammarPool(XMLGrammarPool* pool) : XMLGrammarPool(pool->getMemoryManager()), pool_(pool) {}

SharedGrammarPool::~SharedGrammarPool() = default;

bool SharedGrammarPool::cacheGrammar(Grammar* gramToCache) {
  return pool_->cacheGrammar(gramToCache);
}

Grammar* SharedGrammarPool::retrieveGrammar(XMLGrammarDescription* gramDesc) {
  return pool_->retrieveGrammar(gramDesc);
}

Grammar* SharedGrammarPool::orphanGrammar(const XMLCh* nameSpaceKey) {
  return pool_->orphanGrammar(nameSpaceKey);
}

RefHashTableOfEnumerator<Grammar> SharedGrammarPool::getGrammarEnumerator() const {
  return pool_->getGrammarEnumerator();
}

bool SharedGrammarPool::clear() {
  return pool_->clear();
}

void SharedGrammarPool::lockPool() {
  pool_->lockPool();
}

void SharedGrammarPool::unlockPool() {
  pool_->unlockPool();
}

DTDGrammar* SharedGrammarPool::createDTDGrammar() {
  return pool_->createDTDGrammar();
}

SchemaGrammar* SharedGrammarPool::createSchemaGrammar() {
  return pool_->createSchemaGrammar();
}

XMLDTDDescription* SharedGrammarPool::createDTDDescription(const XMLCh* systemId) {
  return pool_->createDTDDescription(systemId);
}

XMLSchemaDescription* SharedGrammarPool::createSchemaDescription(const XMLCh* targetNamespace) {
  return pool_->createSchemaDescription(targetNamespace);
}

XSModel* SharedGrammarPool::getXSModel(bool& XSModelWasChanged) {
  XSModel* model = pool_->getXSModel(XSModelWasChanged);
  // The override comes after the forwarded call, which writes the flag itself. It only raises the
  // answer: if the pool says false twice, the caller sees true, then false; a true from the pool
  // passes through at any time.
  if (!modelReported_) XSModelWasChanged = true;
  modelReported_ = true;
  return model;
}

XMLStringPool* SharedGrammarPool::getURIStringPool() {
  return pool_->getURIStringPool();
}

void SharedGrammarPool::serializeGrammars(BinOutputStream* out) {
  pool_->serializeGrammars(out);
}

void SharedGrammarPool::deserializeGrammars(BinInputStream* in) {
  pool_->deserializeGrammars(in);
}
