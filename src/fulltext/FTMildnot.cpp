// Mild negation as a tree node; its stream comes with the full-text filters.
#include <vantor/fulltext/FTMildnot.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/fulltext/FTContext.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

FTMildnot::FTMildnot(FTSelection* left, FTSelection* right, XPath2MemoryManager* mm)
  : FTSelection(MILD_NOT, mm), left_(left), right_(right) {}

FTMildnot::~FTMildnot() = default;

FTSelection* FTMildnot::staticResolution(StaticContext* context) {
  left_ = left_->staticResolution(context);
  right_ = right_->staticResolution(context);
  return this;
}

FTSelection* FTMildnot::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  staticAnalysis_.add(left_->getStaticAnalysis());
  staticAnalysis_.add(right_->getStaticAnalysis());
  return this;
}

FTSelection* FTMildnot::optimize(FTContext* context) const {
  FTSelection* left = left_->optimize(context);
  if (left == nullptr) return nullptr;
  FTSelection* right = right_->optimize(context);
  if (right == nullptr) return left;
  XPath2MemoryManager* mm = context->context->getMemoryManager();
  return finishRewrite(new (mm) FTMildnot(left, right, mm));
}

AllMatchesPtr FTMildnot::execute(FTContext*) const {
  raiseNotBuilt(u"FTMildnot::execute", u"the mild negation \"not in\"");
}
