// Negation: one match that the operand's occurrences disqualify.
#include <vantor/fulltext/FTUnaryNot.hpp>

#include "FTUnaryNotMatches.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/fulltext/FTContext.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <memory>

FTUnaryNot::FTUnaryNot(FTSelection* argument, XPath2MemoryManager* mm)
  : FTSelection(UNARY_NOT, mm), argument_(argument) {}

FTUnaryNot::~FTUnaryNot() = default;

FTSelection* FTUnaryNot::staticResolution(StaticContext* context) {
  argument_ = argument_->staticResolution(context);
  return this;
}

FTSelection* FTUnaryNot::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  staticAnalysis_.add(argument_->getStaticAnalysis());
  return this;
}

FTSelection* FTUnaryNot::optimize(FTContext* context) const {
  // An operand that can never match is kept as it is: run, it finds nothing,
  // and its negation matches.
  FTSelection* argument = argument_->optimize(context);
  XPath2MemoryManager* mm = context->context->getMemoryManager();
  return finishRewrite(new (mm) FTUnaryNot(argument != nullptr ? argument : argument_, mm));
}

AllMatchesPtr FTUnaryNot::execute(FTContext* context) const {
  return std::make_unique<FTUnaryNotMatches>(this, argument_->execute(context));
}
