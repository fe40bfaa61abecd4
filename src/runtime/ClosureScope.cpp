// The scope in which a closure evaluates.
#include "ClosureScope.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/items/Item.hpp>

ClosureScope::ClosureScope(DynamicContext* context, const Item::Ptr& item, std::size_t position, std::size_t size,
                           const VariableStore* store)
  : focus_(context), store_(context, store) {
  context->setContextItem(item);
  context->setContextPosition(position);
  context->setContextSize(size);
}
