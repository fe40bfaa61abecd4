// The scope filter as a tree node; its streams come with the full-text filters.
#include <vantor/fulltext/FTScope.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/fulltext/FTContext.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

FTScope::FTScope(Type type, FTUnit unit, XPath2MemoryManager* mm) : FTOption(SCOPE, mm), type_(type), unit_(unit) {}

FTScope::~FTScope() = default;

FTSelection* FTScope::optimize(FTContext* context) const {
  XPath2MemoryManager* mm = context->context->getMemoryManager();
  return optimizeFilter(context, [this, mm](FTSelection* argument) {
    FTScope* rebuilt = new (mm) FTScope(type_, unit_, mm);
    rebuilt->setArgument(argument);
    return rebuilt;
  });
}

AllMatchesPtr FTScope::execute(FTContext*) const {
  raiseNotBuilt(u"FTScope::execute", u"the scope filter");
}
