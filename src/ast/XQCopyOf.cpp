// xsl:copy-of: the expression's events, untyped.
#include <vantor/ast/XQCopyOf.hpp>

XQCopyOf::XQCopyOf(XPath2MemoryManager* mm) : XQCopyOf(nullptr, true, mm) {}

XQCopyOf::XQCopyOf(ASTNode* expr, bool copyNamespaces, XPath2MemoryManager* mm)
  : ASTNodeImpl(COPY_OF, mm), expr_(expr), copyNamespaces_(copyNamespaces) {}

XQCopyOf::~XQCopyOf() = default;

ASTNode* XQCopyOf::staticResolution(StaticContext* context) {
  expr_ = expr_->staticResolution(context);
  return this;
}

ASTNode* XQCopyOf::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  staticAnalysis_.copy(expr_->getStaticAnalysis());
  staticAnalysis_.setProperties(0);
  if (!staticAnalysis_.getStaticType().containsType(StaticType::NODE_TYPE)) return substitute(expr_);
  return this;
}

Result XQCopyOf::createResult(DynamicContext* context, int) const {
  return EventGenerator::createResult(this, nullptr, context);
}

EventGenerator::Ptr XQCopyOf::generateEvents(EventHandler* events, DynamicContext* context, bool, bool) const {
  return expr_->generateEvents(events, context, copyNamespaces_, false);
}
