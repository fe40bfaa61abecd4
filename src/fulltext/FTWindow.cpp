// The window filter over a size expression: folded into a literal when the
// size is constant, evaluated for every node otherwise.
#include <vantor/fulltext/FTWindow.hpp>

#include "FTWindowMatches.hpp"

#include <vantor/ast/ASTNode.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/fulltext/FTContext.hpp>
#include <vantor/fulltext/FTWindowLiteral.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <memory>
#include <utility>

// Limits an operand's matches to a window whose size is an expression. Resolution and typing
// prepare that expression. Optimizing then either replaces the node by a literal window, when the
// size is constant, or rebuilds it around the operand, and execution evaluates the size before it
// filters the operand's stream.
FTWindow::FTWindow(ASTNode* expr, FTUnit unit, XPath2MemoryManager* mm)
  : FTOption(WINDOW, mm), expr_(expr), unit_(unit) {}

FTWindow::~FTWindow() = default;

FTSelection* FTWindow::staticResolution(StaticContext* context) {
  FTOption::staticResolution(context);
  // The resolved expression may be a different node, so the result has to replace the old pointer.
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
  std::int64_t size = 0;
  if (constantInteger(expr_, context, size)) {
    // The operand goes in as it stands, because the literal's own optimize takes care of it.
    FTWindowLiteral* literal = new (mm) FTWindowLiteral(argument_, size, unit_, mm);
    literal->setLocationInfo(this);
    return literal->optimize(context);
  }
  // Whether one word fits is known only once the size is.
  return optimizeFilter(
      context,
      [this, mm](FTSelection* argument) {
        // The rebuilt node shares the size expression rather than copying it.
        FTWindow* rebuilt = new (mm) FTWindow(expr_, unit_, mm);
        rebuilt->setArgument(argument);
        return rebuilt;
      },
      /*wordPasses=*/false);
}

AllMatchesPtr FTWindow::execute(FTContext* context) const {
  // The size is evaluated ahead of the operand, so an error in it is raised even when the operand
  // turns out to have no match.
  const std::int64_t size = integerValue(expr_, context->context);
  AllMatchesPtr argument = argument_->execute(context);
  if (argument == nullptr) return nullptr;
  return std::make_unique<FTWindowMatches>(this, size, unit_, std::move(argument));
}
