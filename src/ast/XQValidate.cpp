// Validation of a constructed or existing node through the schema validation filter.
#include <vantor/ast/XQValidate.hpp>

#include <vantor/ast/ValidateArgumentCheckFilter.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/schema/DocumentCache.hpp>
#include <vantor/schema/SchemaValidatorFilter.hpp>

// Validates a single document or element node by passing its events through two filters. Typing
// narrows the operand to those two kinds and raises an error when neither is possible. At run time
// events go from the operand to the argument check, then to the schema validator, and from there
// to the caller's handler; createResult draws on the same event path. An operand that cannot be a
// document is streamed directly, while otherwise its items are fetched one by one.
XQValidate::XQValidate(ASTNode* expr, DocumentCacheEnums::ValidationMode mode, XPath2MemoryManager* mm)
  : ASTNodeImpl(VALIDATE, mm), expr_(expr), mode_(mode) {}

XQValidate::~XQValidate() = default;

ASTNode* XQValidate::staticResolution(StaticContext* context) {
  expr_ = expr_->staticResolution(context);
  return this;
}

ASTNode* XQValidate::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  staticAnalysis_.add(expr_->getStaticAnalysis());
  StaticType& type = staticAnalysis_.getStaticType();
  type = expr_->getStaticAnalysis().getStaticType();
  // An operand typed as any number of elements becomes exactly one element here, while an integer
  // keeps neither kind and raises the error below.
  type &= StaticType(StaticType::DOCUMENT_TYPE | StaticType::ELEMENT_TYPE, 1, 1);
  if (!type.containsType(StaticType::DOCUMENT_TYPE | StaticType::ELEMENT_TYPE))
    VANTOR_RAISE(StaticErrorException, u"XQValidate::createSequence",
                 u"The expression to be validated must evaluate to exactly one document or element node "
                 u"[err:XQTY0030]",
                 this);
  return this;
}

Result XQValidate::createResult(DynamicContext* context, int) const {
  return EventGenerator::createResult(this, nullptr, context);
}

EventGenerator::Ptr XQValidate::generateEvents(EventHandler* events, DynamicContext* context, bool, bool) const {
  SchemaValidatorFilter validator(mode_ == DocumentCacheEnums::VALIDATION_STRICT, events,
                                  context->getDocumentCache()->getGrammarResolver(), context->getMemoryManager(), this);
  ValidateArgumentCheckFilter check(&validator, mode_, context, this);
  if (!expr_->getStaticAnalysis().getStaticType().containsType(StaticType::DOCUMENT_TYPE)) {
    EventGenerator::run(expr_, &check, context, true, false);
  } else {
    // A document is looked at whole before its events go out.
    Result items = expr_->createResult(context, 0);
    // The loop does not stop after the first item, so the argument check also receives the events
    // of further ones.
    while (const Item::Ptr item = items->next(context)) {
      if (item->isNode() && static_cast<const Node*>(item.get())->dmNodeKind() == Node::document_string)
        check.checkDocumentChildren(*static_cast<const Node*>(item.get()));
      item->generateEvents(&check, context, true, false);
    }
  }
  // An empty operand sends no events, so nothing in the filters could notice it; the missing root
  // has to be tested for at the end.
  if (!check.hasSeenRoot()) check.raiseNotOneNode();
  return EventGenerator::Ptr();
}
