// The conditional: its test as an effective boolean value, the updating rules of its branches.
#include <vantor/ast/XQIf.hpp>

#include <vantor/ast/XQEffectiveBooleanValue.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/runtime/ClosureEventGenerator.hpp>
#include <vantor/update/PendingUpdateList.hpp>

// Evaluates one of two branches, chosen by the effective boolean value of a test. Resolution wraps
// the test so that it yields a boolean, and typing merges what is known of both branches, since
// either may run. Results, events and update lists all go through the same choice and then hand
// over to the chosen branch.
XQIf::XQIf(ASTNode* test, ASTNode* whenTrue, ASTNode* whenFalse, XPath2MemoryManager* mm)
  : ASTNodeImpl(IF, mm), test_(test), whenTrue_(whenTrue), whenFalse_(whenFalse) {}

XQIf::~XQIf() = default;

ASTNode* XQIf::staticResolution(StaticContext* context) {
  ASTNode* test = new (getMemoryManager()) XQEffectiveBooleanValue(test_, getMemoryManager());
  // The wrapper takes the test's location, so its errors point at the condition and not at the
  // whole conditional.
  test->setLocationInfo(test_);
  test_ = test->staticResolution(context);
  whenTrue_ = whenTrue_->staticResolution(context);
  whenFalse_ = whenFalse_->staticResolution(context);
  return this;
}

ASTNode* XQIf::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  const StaticAnalysis& test = test_->getStaticAnalysis();
  const StaticAnalysis& whenTrue = whenTrue_->getStaticAnalysis();
  const StaticAnalysis& whenFalse = whenFalse_->getStaticAnalysis();
  if (test.isUpdating())
    VANTOR_RAISE(StaticErrorException, u"XQIf::staticTyping",
                 u"It is a static error for the conditional expression of an if expression to be an updating "
                 u"expression [err:XUST0001]",
                 this);
  staticAnalysis_.add(test);
  staticAnalysis_.getStaticType() = whenTrue.getStaticType();
  staticAnalysis_.setProperties(whenTrue.getProperties());
  staticAnalysis_.add(whenTrue);
  // An updating branch may stand beside another updating or a possibly updating one, but not
  // beside a plain one. Two branches that are not updating always pass.
  const bool mixed = whenTrue.isUpdating() ? !whenFalse.isUpdating() && !whenFalse.isPossiblyUpdating()
                                           : whenFalse.isUpdating() && !whenTrue.isPossiblyUpdating();
  if (mixed)
    VANTOR_RAISE(StaticErrorException, u"XQIf::staticTyping",
                 u"Mixed updating and non-updating operands [err:XUST0001]", this);
  staticAnalysis_.getStaticType().typeUnion(whenFalse.getStaticType());
  // A property survives only if both branches have it: bits 110 and 011 leave 010. The type goes
  // the other way and is widened to cover both.
  staticAnalysis_.setProperties(staticAnalysis_.getProperties() & whenFalse.getProperties());
  staticAnalysis_.add(whenFalse);
  // A choice between vacuous branches is as vacuous as they are.
  if (whenTrue.isPossiblyUpdating() && whenFalse.isPossiblyUpdating()) staticAnalysis_.possiblyUpdating(true);
  return this;
}

// The test is evaluated anew on each call, and the other branch is not touched, so an error in it
// cannot surface.
const ASTNode* XQIf::chosen(DynamicContext* context) const {
  return test_->boolResult(context) == BoolResult::True ? whenTrue_ : whenFalse_;
}

Result XQIf::createResult(DynamicContext* context, int) const {
  return chosen(context)->createResult(context, 0);
}

EventGenerator::Ptr XQIf::generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                         bool preserveType) const {
  return ClosureEventGenerator::generateTail(chosen(context), events, context, preserveNS, preserveType);
}

PendingUpdateList XQIf::createUpdateList(DynamicContext* context) const {
  return chosen(context)->createUpdateList(context);
}
