// Type checks: what the static type already guarantees is not checked again.
#include <vantor/ast/XQTreatAs.hpp>

#include <vantor/context/AutoNodeSetOrderingReset.hpp>
#include <vantor/context/MessageListener.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/runtime/ClosureResult.hpp>
#include <vantor/schema/SequenceType.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>

XERCES_CPP_NAMESPACE_USE

const XMLCh XQTreatAs::err_XPTY0004[] = u"err:XPTY0004";
const XMLCh XQTreatAs::err_XPDY0050[] = u"err:XPDY0050";

namespace {

// "<start><sequence type> - the expression has a static type of <type>".
void mismatchText(XMLBuffer& text, const XMLCh* start, const SequenceType* target, const StaticType& actual) {
  text.set(start);
  target->toBuffer(text);
  text.append(u" - the expression has a static type of ");
  actual.typeToBuf(text);
}

}  // namespace

XQTreatAs::XQTreatAs(ASTNode* expr, SequenceType* type, XPath2MemoryManager* mm, const XMLCh* errorCode)
  : XQTreatAs(expr, type, errorCode, true, true, StaticType(), false, mm) {}

XQTreatAs::XQTreatAs(ASTNode* expr, SequenceType* type, const XMLCh* errorCode, bool doTypeCheck,
                     bool doCardinalityCheck, const StaticType& staticType, bool isExact, XPath2MemoryManager* mm)
  : ASTNodeImpl(TREAT_AS, mm),
    expr_(expr),
    seqType_(type),
    errorCode_(errorCode != nullptr ? errorCode : err_XPTY0004),
    doTypeCheck_(doTypeCheck),
    doCardinalityCheck_(doCardinalityCheck),
    treatType_(staticType),
    isExact_(isExact) {}

XQTreatAs::~XQTreatAs() = default;

ASTNode* XQTreatAs::staticResolution(StaticContext* context) {
  seqType_->staticResolution(context);
  const SequenceType::OccurrenceIndicator occurrence = seqType_->getOccurrenceIndicator();
  if (occurrence == SequenceType::OCCURS_ONCE || occurrence == SequenceType::OCCURS_OPTIONAL) {
    // One item at most needs no document order.
    AutoNodeSetOrderingReset ordering(context, StaticContext::NODES_UNORDERED);
    expr_ = expr_->staticResolution(context);
  } else {
    expr_ = expr_->staticResolution(context);
  }
  seqType_->getStaticType(treatType_, context, isExact_, this);
  return this;
}

ASTNode* XQTreatAs::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clear();
  const StaticAnalysis& operand = expr_->getStaticAnalysis();
  const StaticType& operandType = operand.getStaticType();
  staticAnalysis_.getStaticType() = treatType_;
  staticAnalysis_.getStaticType() &= operandType;
  // Only an empty operand gets through a check its items can never pass; an
  // empty type would let a parent decide without evaluating the check, and
  // so lose the error a non-empty operand must raise.
  if (staticAnalysis_.getStaticType().getMax() == 0 && operandType.getMax() != 0)
    staticAnalysis_.getStaticType() = treatType_;
  staticAnalysis_.setProperties(operand.getProperties());
  staticAnalysis_.add(operand);
  const StaticType::MatchResult match = treatType_.matches(operandType);
  if (operand.isUpdating()) return this;
  const bool dynamicCode = errorCode_ == err_XPDY0050;
  const bool never = match.type == StaticType::MATCH_NEVER || match.cardinality == StaticType::MATCH_NEVER;
  if (never && (context == nullptr || context->getDeferTypeMismatches())) {
    // Raised by evaluation, if this check ever runs. Typed as the check's
    // own type: an empty intersection would let the parent skip it.
    staticAnalysis_.getStaticType() = treatType_;
    doTypeCheck_ = true;
    doCardinalityCheck_ = true;
    return this;
  }
  if (never && !dynamicCode) {
    XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
    mismatchText(reason, u"Expression does not match type ", seqType_, operandType);
    reason.append(u" [");
    reason.append(errorCode_);
    reason.append(u']');
    VANTOR_RAISE(XPath2TypeMatchException, u"XQTreatAs::staticTyping", reason.getRawBuffer(), this);
  }
  const bool unlikely = match.type == StaticType::MATCH_UNLIKELY || match.cardinality == StaticType::MATCH_UNLIKELY;
  if (context != nullptr && context->getMessageListener() != nullptr && context->getDoLintWarnings() && !dynamicCode &&
      unlikely) {
    XMLBuffer warning(127, XMLPlatformUtils::fgMemoryManager);
    mismatchText(warning, u"The expression might not match type ", seqType_, operandType);
    context->getMessageListener()->warning(warning.getRawBuffer(), this);
  }
  if (isExact_ && match.type == StaticType::MATCH_ALWAYS) doTypeCheck_ = false;
  if (match.cardinality == StaticType::MATCH_ALWAYS) doCardinalityCheck_ = false;
  if (!doTypeCheck_ && !doCardinalityCheck_) return substitute(expr_);
  return this;
}

Result XQTreatAs::createResult(DynamicContext* context, int flags) const {
  Result result = expr_->createResult(context, flags);
  // A tail call of the function whose result this checks: the callee's own
  // check covers it, and a check here too would nest once per level.
  if (ClosureResult::isCallOf(result, this)) return result;
  const bool anyNumber =
      seqType_->getItemType() != nullptr && seqType_->getOccurrenceIndicator() == SequenceType::OCCURS_ANY;
  if (doCardinalityCheck_ && !anyNumber) result = seqType_->occurrenceMatches(result, this, errorCode_);
  if (doTypeCheck_) result = seqType_->typeMatches(result, this, errorCode_);
  return result;
}
