// The scope filter: one stream for "same", one for "different".
#include <vantor/fulltext/FTScope.hpp>

#include "FTScopeMatches.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/fulltext/FTContext.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <memory>
#include <utility>

// Restricts an operand's matches by the sentence or paragraph their words lie in. Optimizing
// rebuilds the filter around the operand it is handed, while executing wraps the operand's stream
// in one of two filter streams, chosen by the type.
FTScope::FTScope(Type type, FTUnit unit, XPath2MemoryManager* mm) : FTOption(SCOPE, mm), type_(type), unit_(unit) {}

FTScope::~FTScope() = default;

FTSelection* FTScope::optimize(FTContext* context) const {
  XPath2MemoryManager* mm = context->context->getMemoryManager();
  // The rebuilt node lives in the memory manager of the running context, which need not be this
  // node's own.
  return optimizeFilter(context, [this, mm](FTSelection* argument) {
    FTScope* rebuilt = new (mm) FTScope(type_, unit_, mm);
    rebuilt->setArgument(argument);
    return rebuilt;
  });
}

AllMatchesPtr FTScope::execute(FTContext* context) const {
  AllMatchesPtr argument = argument_->execute(context);
  // A null stream means the operand has no match, so there is nothing to filter.
  if (argument == nullptr) return nullptr;
  if (type_ == SAME) return std::make_unique<FTScopeSameMatches>(this, unit_, std::move(argument));
  return std::make_unique<FTScopeDifferentMatches>(this, unit_, std::move(argument));
}
