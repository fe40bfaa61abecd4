// Integer and boolean literals for built-in calls that fold while typing.
#include "LiteralFolding.hpp"

#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/ast/XQLiteral.hpp>
#include <vantor/context/CompileTimeContext.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/utils/MAPM.hpp>

#include <climits>

namespace {

// Builds literals that are already resolved and typed, ready to stand in for a call. Both makers
// pass their new literal through the same two steps, resolution first and then typing of the node
// that resolution returns, and hand back whatever node typing yields.
ASTNode* typed(ASTNode* literal, StaticContext* context) {
  return literal->staticResolution(context)->staticTypingImpl(context);
}

}  // namespace

bool isFoldable(const StaticAnalysis& argument) {
  return !argument.areDocsOrCollectionsUsed() && !argument.isNoFoldingForced();
}

ASTNode* foldedInteger(unsigned int value, StaticContext* context, const LocationInfo* location) {
  XPath2MemoryManager* mm = context->getMemoryManager();
  // Creation, resolution and typing all sit inside the try, so an XQException from any of them
  // gives null.
  try {
    // Serves the literal and, for large values, the item factory: 2147483647 still fits an int,
    // while 2147483648 is widened to long long first.
    CompileTimeContext compileTime(context);
    // Only the small integers live in the memory manager's cache.
    const Item::Ptr item = value <= INT_MAX ? Item::Ptr(mm->createInteger(static_cast<int>(value)))
                                            : Item::Ptr(compileTime->getItemFactory()->createInteger(
                                                  MAPM(static_cast<long long>(value)), compileTime.get()));
    return typed(XQLiteral::create(item, compileTime.get(), mm, location), context);
  } catch (XQException&) {
    return nullptr;
  }
}

ASTNode* foldedBoolean(bool value, StaticContext* context, const LocationInfo* location) {
  return typed(XQLiteral::create(value, context->getMemoryManager(), location), context);
}
