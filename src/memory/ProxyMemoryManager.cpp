// An arena over the caller's Xerces-C memory manager.
#include <vantor/memory/ProxyMemoryManager.hpp>

// Feeds the arena from a parent manager, which must outlive this object because the destructor
// returns the remaining blocks to it.
ProxyMemoryManager::ProxyMemoryManager(XERCES_CPP_NAMESPACE::MemoryManager* parent) : parent_(parent) {
  initialise();
}

ProxyMemoryManager::~ProxyMemoryManager() {
  releaseAll();
}

void* ProxyMemoryManager::internal_allocate(XMLSize_t size) {
  return parent_->allocate(size);
}

void ProxyMemoryManager::internal_deallocate(void* p) {
  parent_->deallocate(p);
}
