// The base of every data-model value.
#include <vantor/items/Item.hpp>

#include "memory/ItemAllocator.hpp"

// Takes the memory of items from ItemAllocator and hands it back there along with its size.
const XMLCh Item::gVantor[] = u"Vantor";

void* Item::operator new(std::size_t size) {
  return ItemAllocator::allocateHere(size);
}

void Item::operator delete(void* p, std::size_t size) noexcept {
  ItemAllocator::deallocateHere(p, size);
}
