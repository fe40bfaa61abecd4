// One entry of a function table.
#include <vantor/functions/FuncFactory.hpp>

#include "FunctionKey.hpp"

// Stores a function's name, arity range and the key under which tables file it.
XERCES_CPP_NAMESPACE_USE

FuncFactory::FuncFactory(const XMLCh* uri, const XMLCh* name, std::size_t minArgs, std::size_t maxArgs,
                         MemoryManager* mm)
  : uri_(nullptr), name_(nullptr), minArgs_(minArgs), maxArgs_(maxArgs), key_(31, mm) {
  setURINameHash(uri, name);
}

// Leaves the key empty: setURINameHash has to run before the factory enters a table.
FuncFactory::FuncFactory(std::size_t numArgs, MemoryManager* mm)
  : uri_(nullptr), name_(nullptr), minArgs_(numArgs), maxArgs_(numArgs), key_(31, mm) {}

FuncFactory::~FuncFactory() = default;

void FuncFactory::setURINameHash(const XMLCh* uri, const XMLCh* name) {
  // Keeps the pointers without copying, so both strings must outlive the factory.
  uri_ = uri;
  name_ = name;
  key_.set(FunctionKey(uri, name).text());
}
