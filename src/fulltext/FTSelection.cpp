// The selection base: arena allocation and the end of every rewrite.
#include <vantor/fulltext/FTSelection.hpp>

#include <vantor/memory/XPath2MemoryManager.hpp>

// Ties selection nodes to the memory manager they are created from, and gives rewritten nodes
// their location and static analysis.
FTSelection::FTSelection(Type type, XPath2MemoryManager* mm) : staticAnalysis_(mm), type_(type), memMgr_(mm) {}

FTSelection::~FTSelection() = default;

void* FTSelection::operator new(std::size_t size, XPath2MemoryManager* mm) {
  return mm->allocate(size);
}

// The language calls this form only when a constructor throws after the placement new above.
void FTSelection::operator delete(void* p, XPath2MemoryManager* mm) {
  mm->deallocate(p);
}

// A plain delete runs the destructor but leaves the storage to the manager.
void FTSelection::operator delete(void*) {}

FTSelection* FTSelection::finishRewrite(FTSelection* rewritten) const {
  // Typing runs without a static context here, so overrides must cope with null.
  rewritten->setLocationInfo(this);
  return rewritten->staticTypingImpl(nullptr);
}
