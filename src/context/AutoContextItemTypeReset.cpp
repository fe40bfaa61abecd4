// Scope guard over the context item type of a static context.
#include <vantor/context/AutoContextItemTypeReset.hpp>

#include <vantor/ast/StaticType.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

// Copies the context item type, allocated from the context's own memory manager, and writes that
// copy back on destruction; a null context makes the guard do nothing.
AutoContextItemTypeReset::AutoContextItemTypeReset(StaticContext* context) : context_(context) {
  if (context_ != nullptr) saved_.set(new (context_->getMemoryManager()) StaticType(context_->getContextItemType()));
}

AutoContextItemTypeReset::AutoContextItemTypeReset(StaticContext* context, const StaticType& type)
  : AutoContextItemTypeReset(context) {
  // The delegated constructor has already saved the old type; setting first would make the
  // destructor restore the new one.
  if (context_ != nullptr) context_->setContextItemType(type);
}

AutoContextItemTypeReset::~AutoContextItemTypeReset() {
  if (context_ != nullptr) context_->setContextItemType(*saved_);
}
