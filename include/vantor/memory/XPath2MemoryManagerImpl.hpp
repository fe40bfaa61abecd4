// An arena drawing its blocks from the global heap, for process-wide tables.
#pragma once

#include <vantor/memory/BaseMemoryManager.hpp>

class XPath2MemoryManagerImpl : public BaseMemoryManager {
public:
  XPath2MemoryManagerImpl();
  ~XPath2MemoryManagerImpl() override;
  XPath2MemoryManagerImpl(const XPath2MemoryManagerImpl&) = delete;
  XPath2MemoryManagerImpl& operator=(const XPath2MemoryManagerImpl&) = delete;

protected:
  void* internal_allocate(XMLSize_t size) override;
  void internal_deallocate(void* p) override;
};
