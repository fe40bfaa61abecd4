// A grammar pool seen through a second grammar resolver: forwards to the
// pool it wraps and mends how a new resolver learns the pool's PSVI model.
#pragma once

#include <xercesc/framework/XMLGrammarPool.hpp>

/// Forwards every operation to `pool` (not owned, must outlive this view),
/// except that its first `getXSModel` reports the model as changed. A
/// Xerces-C resolver adopts the pool's model only when told it changed; one
/// made over a pool whose model is already built falls back to a model of
/// its own grammars alone, and the PSVI of the pool's local attributes then
/// dereferences null. Each resolver needs a view of its own.
class SharedGrammarPool : public XERCES_CPP_NAMESPACE::XMLGrammarPool {
public:
  explicit SharedGrammarPool(XERCES_CPP_NAMESPACE::XMLGrammarPool* pool);
  ~SharedGrammarPool() override;

  bool cacheGrammar(XERCES_CPP_NAMESPACE::Grammar* gramToCache) override;
  XERCES_CPP_NAMESPACE::Grammar* retrieveGrammar(XERCES_CPP_NAMESPACE::XMLGrammarDescription* gramDesc) override;
  XERCES_CPP_NAMESPACE::Grammar* orphanGrammar(const XMLCh* nameSpaceKey) override;
  XERCES_CPP_NAMESPACE::RefHashTableOfEnumerator<XERCES_CPP_NAMESPACE::Grammar> getGrammarEnumerator() const override;
  bool clear() override;
  void lockPool() override;
  void unlockPool() override;
  XERCES_CPP_NAMESPACE::DTDGrammar* createDTDGrammar() override;
  XERCES_CPP_NAMESPACE::SchemaGrammar* createSchemaGrammar() override;
  XERCES_CPP_NAMESPACE::XMLDTDDescription* createDTDDescription(const XMLCh* systemId) override;
  XERCES_CPP_NAMESPACE::XMLSchemaDescription* createSchemaDescription(const XMLCh* targetNamespace) override;
  XERCES_CPP_NAMESPACE::XSModel* getXSModel(bool& XSModelWasChanged) override;
  XERCES_CPP_NAMESPACE::XMLStringPool* getURIStringPool() override;
  void serializeGrammars(XERCES_CPP_NAMESPACE::BinOutputStream* out) override;
  void deserializeGrammars(XERCES_CPP_NAMESPACE::BinInputStream* in) override;

private:
  XERCES_CPP_NAMESPACE::XMLGrammarPool* pool_;
  bool modelReported_ = false;
};
