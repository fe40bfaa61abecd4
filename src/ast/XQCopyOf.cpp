// xsl:copy-of: the expression's events, untyped.
#include <vantor/ast/XQCopyOf.hpp>

#include <vantor/events/EventFilter.hpp>
#include <vantor/items/ATUntypedAtomic.hpp>
#include <vantor/schema/DocumentCache.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

XERCES_CPP_NAMESPACE_USE

namespace {

/// Replaces every annotation by xs:untyped or xs:untypedAtomic. Nodes that
/// the expression streams ask for no types already; an expression that
/// annotates its own events (validate, constructors) does not ask. A copied
/// document has no document URI: the copy must never be written back over
/// its source.
class UntypingFilter : public EventFilter {
public:
  explicit UntypingFilter(EventHandler* next) : EventFilter(next) {}

  void startDocumentEvent(const XMLCh*, const XMLCh* encoding) override {
    next_->startDocumentEvent(nullptr, encoding);
  }
  void endElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh*,
                       const XMLCh*) override {
    next_->endElementEvent(prefix, uri, localname, SchemaSymbols::fgURI_SCHEMAFORSCHEMA, DocumentCache::g_szUntyped);
  }
  void attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const XMLCh* value, const XMLCh*,
                      const XMLCh*) override {
    next_->attributeEvent(prefix, uri, localname, value, SchemaSymbols::fgURI_SCHEMAFORSCHEMA,
                          ATUntypedAtomic::fgDT_UNTYPEDATOMIC);
  }
};

}  // namespace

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
  UntypingFilter untyped(events);
  EventGenerator::run(expr_, &untyped, context, copyNamespaces_, false);
  return EventGenerator::Ptr();
}
