// The expression node interface: nodes live in the query's arena.
#include <vantor/ast/ASTNode.hpp>

#include <vantor/memory/XPath2MemoryManager.hpp>

ASTNode::~ASTNode() = default;

void* ASTNode::operator new(std::size_t size, XPath2MemoryManager* mm) {
  return mm->allocate(size);
}

void ASTNode::operator delete(void* p, XPath2MemoryManager* mm) {
  mm->deallocate(p);
}

void ASTNode::operator delete(void*) {}
