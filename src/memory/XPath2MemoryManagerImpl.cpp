// An arena over the global heap.
#include <vantor/memory/XPath2MemoryManagerImpl.hpp>

#include <new>

// Feeds the arena from the global heap. A failed request yields null, which allocate() turns into
// its exception; the destructor frees what remains.
XPath2MemoryManagerImpl::XPath2MemoryManagerImpl() {
  initialise();
}

XPath2MemoryManagerImpl::~XPath2MemoryManagerImpl() {
  releaseAll();
}

void* XPath2MemoryManagerImpl::internal_allocate(XMLSize_t size) {
  return new (std::nothrow) char[size];
}

void XPath2MemoryManagerImpl::internal_deallocate(void* p) {
  delete[] static_cast<char*>(p);
}
