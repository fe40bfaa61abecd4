// An arena drawing its blocks from an outer Xerces-C memory manager.
#pragma once

#include <vantor/memory/BaseMemoryManager.hpp>

/// Every context owns one of these over the caller's memory manager.
class ProxyMemoryManager : public BaseMemoryManager {
public:
  /// `parent` is not owned and must outlive this arena.
  explicit ProxyMemoryManager(XERCES_CPP_NAMESPACE::MemoryManager* parent);
  ~ProxyMemoryManager() override;
  ProxyMemoryManager(const ProxyMemoryManager&) = delete;
  ProxyMemoryManager& operator=(const ProxyMemoryManager&) = delete;

protected:
  void* internal_allocate(XMLSize_t size) override;
  void internal_deallocate(void* p) override;

private:
  XERCES_CPP_NAMESPACE::MemoryManager* parent_;
};
