// The content filter as a tree node, with the rewrite of "entire content";
// its streams come with the full-text filters.
#include <vantor/fulltext/FTContent.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/fulltext/FTContext.hpp>
#include <vantor/fulltext/FTDistanceLiteral.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

FTContent::FTContent(Type type, XPath2MemoryManager* mm) : FTOption(CONTENT, mm), type_(type) {}

FTContent::~FTContent() = default;

FTSelection* FTContent::optimize(FTContext* context) const {
  FTSelection* argument = argument_->optimize(context);
  if (argument == nullptr) return nullptr;
  XPath2MemoryManager* mm = context->context->getMemoryManager();
  const auto content = [&](Type type, FTSelection* over) {
    FTContent* anchored = new (mm) FTContent(type, mm);
    anchored->setArgument(over);
    return finishRewrite(anchored);
  };
  if (type_ != ENTIRE_CONTENT) return content(type_, argument);
  // Consecutive words, the first at the node's start and the last at its end.
  FTSelection* adjacent = finishRewrite(new (mm) FTDistanceLiteral(argument, FTRange::EXACTLY, 0, 0, WORDS, mm));
  return content(AT_END, content(AT_START, adjacent));
}

AllMatchesPtr FTContent::execute(FTContext*) const {
  raiseNotBuilt(u"FTContent::execute", u"the content filter");
}
