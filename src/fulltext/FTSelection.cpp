// The selection base: arena allocation, the not-built error and the end of every rewrite.
#include <vantor/fulltext/FTSelection.hpp>

#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <string>

FTSelection::FTSelection(Type type, XPath2MemoryManager* mm) : staticAnalysis_(mm), type_(type), memMgr_(mm) {}

FTSelection::~FTSelection() = default;

void* FTSelection::operator new(std::size_t size, XPath2MemoryManager* mm) {
  return mm->allocate(size);
}

void FTSelection::operator delete(void* p, XPath2MemoryManager* mm) {
  mm->deallocate(p);
}

void FTSelection::operator delete(void*) {}

void FTSelection::raiseNotBuilt(const XMLCh* operation, const XMLCh* what) const {
  const std::u16string text =
      std::u16string(operation) + u": " + what + u" is not built yet; it comes with the full-text filters [err:VANTOR]";
  VANTOR_RAISE(XPath2ErrorException, operation, text.c_str(), this);
}

FTSelection* FTSelection::finishRewrite(FTSelection* rewritten) const {
  rewritten->setLocationInfo(this);
  return rewritten->staticTypingImpl(nullptr);
}
