// Constructor content: its static type as children and its events.
#include <vantor/ast/XQContentSequence.hpp>

#include <vantor/ast/XQDOMConstructor.hpp>
#include <vantor/ast/XQNamespaceBinding.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/events/ContentSequenceFilter.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/runtime/ClosureEventGenerator.hpp>

namespace {

// An element made by enclosed content is copied in under the copy-namespaces
// mode, which only this node applies, so it is not streamed in directly. Nor
// is an attribute under construction mode strip (or an unknown mode), which
// copies an xml:id as xs:untypedAtomic where the constructor makes xs:ID.
bool streamsAsIs(const ASTNode* node, const StaticContext* context) {
  if (const XQNamespaceBinding* binding = astCastIf<XQNamespaceBinding>(node)) node = binding->getExpression();
  const XQDOMConstructor* constructor = astCastIf<XQDOMConstructor>(node);
  if (constructor == nullptr || constructor->getNodeType() == Node::element_string) return false;
  return constructor->getNodeType() != Node::attribute_string ||
         (context != nullptr && context->getConstructionMode() == StaticContext::CONSTRUCT_PRESERVE);
}

bool needsFilter(const ASTNode* content) {
  return content->getStaticAnalysis().getStaticType().containsType(StaticType::DOCUMENT_TYPE |
                                                                   StaticType::ANY_ATOMIC_TYPE);
}

}  // namespace

XQContentSequence::XQContentSequence(ASTNode* expr, XPath2MemoryManager* mm)
  : ASTNodeImpl(CONTENT_SEQUENCE, mm), expr_(expr) {}

XQContentSequence::~XQContentSequence() = default;

ASTNode* XQContentSequence::staticResolution(StaticContext* context) {
  expr_ = expr_->staticResolution(context);
  return this;
}

ASTNode* XQContentSequence::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clear();
  staticAnalysis_.copy(expr_->getStaticAnalysis());
  if (!needsFilter(expr_) && streamsAsIs(expr_, context)) return substitute(expr_);
  StaticType& type = staticAnalysis_.getStaticType();
  type.substitute(StaticType(StaticType::ANY_ATOMIC_TYPE), StaticType(StaticType::TEXT_TYPE));
  type.substitute(StaticType(StaticType::DOCUMENT_TYPE), StaticType(StaticType::ELEMENT_TYPE | StaticType::TEXT_TYPE |
                                                                        StaticType::PI_TYPE | StaticType::COMMENT_TYPE,
                                                                    0, StaticType::UNLIMITED));
  staticAnalysis_.creative(true);
  return this;
}

Result XQContentSequence::createResult(DynamicContext* context, int) const {
  return EventGenerator::createResult(this, nullptr, context);
}

EventGenerator::Ptr XQContentSequence::generateEvents(EventHandler* events, DynamicContext* context, bool, bool) const {
  const bool preserveNS = context->getPreserveNamespaces();
  const bool preserveType = context->getConstructionMode() == StaticContext::CONSTRUCT_PRESERVE;
  if (!needsFilter(expr_))
    return EventGenerator::Ptr(new ClosureEventGenerator(expr_, context, preserveNS, preserveType));
  ContentSequenceFilter filter(events);
  EventGenerator::run(expr_, &filter, context, preserveNS, preserveType);
  return EventGenerator::Ptr();
}
