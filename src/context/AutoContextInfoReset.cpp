// Scope guard over the focus of a dynamic context.
#include <vantor/context/AutoContextInfoReset.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/items/Item.hpp>

// Saves the context item, position and size on construction and writes them back on destruction;
// the context must be non-null and outlive the guard.
AutoContextInfoReset::AutoContextInfoReset(DynamicContext* context)
  : context_(context),
    item_(context->getContextItem()),
    position_(context->getContextPosition()),
    size_(context->getContextSize()) {}

AutoContextInfoReset::~AutoContextInfoReset() {
  context_->setContextItem(item_);
  context_->setContextPosition(position_);
  context_->setContextSize(size_);
}
