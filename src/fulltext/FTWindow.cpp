// The window filter over a size expression, as a tree node; its stream comes
// with the full-text filters.
#include <vantor/fulltext/FTWindow.hpp>

#include <vantor/ast/ASTNode.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/fulltext/FTContext.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

FTWindow::FTWindow(ASTNode* expr, FTUnit unit, XPath2MemoryManager* mm)
  : FTOption(WINDOW, mm), expr_(expr), unit_(unit) {}

FTWindow::~FTWindow() = default;

FTSelection* FTWindow::staticResolution(StaticContext* context) {
  FTOption::staticResolution(context);
  expr_ = resolveInteger(expr_, context);
  return this;
}

FTSelection* FTWindow::staticTypingImpl(StaticContext* context) {
  FTOption::staticTypingImpl(context);
  staticAnalysis_.add(expr_->getStaticAnalysis());
  return this;
}

FTSelection* FTWindow::optimize(FTContext* context) const {
  XPath2MemoryManager* mm = context->context->getMemoryManager();
  return optimizeFilter(context, [this, mm](FTSelection* argument) {
    FTWindow* rebuilt = new (mm) FTWindow(expr_, unit_, mm);
    rebuilt->setArgument(argument);
    return rebuilt;
  });
}

AllMatchesPtr FTWindow::execute(FTContext*) const {
  raiseNotBuilt(u"FTWindow::execute", u"the window filter");
}
