// Out-of-line destructor of the arena interface.
#include <vantor/memory/XPath2MemoryManager.hpp>

XPath2MemoryManager::~XPath2MemoryManager() = default;
