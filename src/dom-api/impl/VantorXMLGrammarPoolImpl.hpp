// The grammar pool of the DOM interface's parsers and documents.
#pragma once

#include <xercesc/framework/XMLGrammarPoolImpl.hpp>

#include <memory>

namespace vantorpool {
/// A share of a grammar pool. As the first base of an object it outlives the
/// object's other bases, which may use the pool to the end.
struct PoolShare {
  explicit PoolShare(std::shared_ptr<XERCES_CPP_NAMESPACE::XMLGrammarPool> pool) : share(std::move(pool)) {}
  std::shared_ptr<XERCES_CPP_NAMESPACE::XMLGrammarPool> share;
};
}  // namespace vantorpool

/// A grammar the pool cannot take (its namespace is cached already, or the
/// pool is locked) is refused with false instead of an exception, so that
/// moving a parser's grammars and caching during queries never fail on it.
/// Grammars keep pointers into the URI string pool of the pool that read
/// them, so a pool that received them keeps a share of that one.
class VantorXMLGrammarPoolImpl : private vantorpool::PoolShare, public XERCES_CPP_NAMESPACE::XMLGrammarPoolImpl {
public:
  /// `origin`, if any, is the pool whose grammars this one is given.
  explicit VantorXMLGrammarPoolImpl(XERCES_CPP_NAMESPACE::MemoryManager* mm,
                                    std::shared_ptr<XERCES_CPP_NAMESPACE::XMLGrammarPool> origin = nullptr);
  ~VantorXMLGrammarPoolImpl() override;

  /// False when refused; the grammar then stays the caller's.
  bool cacheGrammar(XERCES_CPP_NAMESPACE::Grammar* const grammar) override;
};
