// xsl:copy: elements and documents get new content, other items are copied whole.
#include <vantor/ast/XQCopy.hpp>

#include "DocConstructFilter.hpp"
#include "ElemConstructFilter.hpp"

#include <vantor/ast/XQContentSequence.hpp>
#include <vantor/ast/XQContextItem.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/events/NoInheritFilter.hpp>
#include <vantor/events/SequenceBuilder.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/schema/DocumentCache.hpp>

#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <optional>

// Makes a shallow copy of one item. For an element or a document it sends the start event, runs
// the children as new content and sends the end event; any other item is passed on whole and the
// children are not run. createResult collects these events in a sequence builder, while
// generateEvents sends them straight to the receiver. Both take their item from copiedItem.
XERCES_CPP_NAMESPACE_USE

namespace {

// Brings absent and empty strings to one form, so the start event, the filter and the end event
// all get null for no prefix or no namespace.
const XMLCh* nullIfEmpty(const XMLCh* text) {
  return text != nullptr && *text != 0 ? text : nullptr;
}

}  // namespace

// expr_ starts null and must be set before staticResolution, which uses it unchecked.
XQCopy::XQCopy(XPath2MemoryManager* mm)
  : ASTNodeImpl(COPY, mm),
    expr_(nullptr),
    children_(VantorAllocator<ASTNode*>(mm)),
    copyNamespaces_(true),
    inheritNamespaces_(true) {}

XQCopy::XQCopy(ASTNode* expr, const VectorOfASTNodes& children, bool copyNamespaces, bool inheritNamespaces,
               XPath2MemoryManager* mm)
  : ASTNodeImpl(COPY, mm),
    expr_(expr),
    children_(children.begin(), children.end(), VantorAllocator<ASTNode*>(mm)),
    copyNamespaces_(copyNamespaces),
    inheritNamespaces_(inheritNamespaces) {}

XQCopy::~XQCopy() = default;

void XQCopy::setChildren(const VectorOfASTNodes& children) {
  children_.assign(children.begin(), children.end());
}

ASTNode* XQCopy::staticResolution(StaticContext* context) {
  XPath2MemoryManager* mm = getMemoryManager();
  expr_ = expr_->staticResolution(context);
  for (ASTNode*& child : children_) {
    // Each child gets its own content wrapper, which applies the rules for constructor content,
    // such as turning atomic values into text. The resolved node is stored back, as resolution may
    // return a different one.
    ASTNode* content = new (mm) XQContentSequence(child, mm);
    content->setLocationInfo(this);
    child = content->staticResolution(context);
  }
  return this;
}

ASTNode* XQCopy::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  staticAnalysis_.copy(expr_->getStaticAnalysis());
  for (const ASTNode* child : children_) staticAnalysis_.add(child->getStaticAnalysis());
  // If the expression can give no node, there is nothing to fill with content, so the expression
  // takes this node's place and the children drop out.
  if (!staticAnalysis_.getStaticType().containsType(StaticType::NODE_TYPE)) return substitute(expr_);
  return this;
}

Item::Ptr XQCopy::copiedItem(DynamicContext* context) const {
  // The usual `.` is taken without a result around it.
  if (XQContextItem::isInstance(expr_)) return XQContextItem::item(context, expr_);
  // Only the first item is taken; an empty result gives null, which both callers test.
  return expr_->createResult(context, 0)->next(context);
}

Result XQCopy::createResult(DynamicContext* context, int) const {
  const Item::Ptr item = copiedItem(context);
  // Empty and atomic results need no events and are returned without a builder.
  if (item.isNull() || !item->isNode()) return Result(item);
  AutoDelete<SequenceBuilder> builder(context->createSequenceBuilder());
  generateEventsImpl(item, builder.get(), context, true, true);
  // The builder has to be told that the events are over before its sequence is taken.
  builder->endEvent();
  return Result(builder->getSequence());
}

EventGenerator::Ptr XQCopy::generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                           bool preserveType) const {
  const Item::Ptr item = copiedItem(context);
  if (item.isNull()) return EventGenerator::Ptr();
  return generateEventsImpl(item, events, context, preserveNS, preserveType);
}

EventGenerator::Ptr XQCopy::generateEventsImpl(const Item::Ptr& item, EventHandler* events, DynamicContext* context,
                                               bool preserveNS, bool preserveType) const {
  const Node* node = item->isNode() ? static_cast<const Node*>(item.get()) : nullptr;
  // The kind is compared by address with the constants of Node, not by its characters, so it must
  // be one of those very pointers.
  const XMLCh* kind = node != nullptr ? node->dmNodeKind() : nullptr;
  if (kind == Node::element_string) {
    // Declared outside the if so that it outlives the filter below, which sends its events through
    // it.
    std::optional<NoInheritFilter> noInherit;
    if (!inheritNamespaces_) noInherit.emplace(events, context->getMemoryManager());
    EventHandler* receiver = noInherit.has_value() ? &*noInherit : events;
    const ATQNameOrDerived::Ptr name = node->dmNodeName(context);
    const XMLCh* prefix = nullIfEmpty(name->getPrefix());
    const XMLCh* uri = nullIfEmpty(name->getURI());
    // The start and end events go to the receiver directly; only what lies between them passes
    // through the filter.
    receiver->startElementEvent(prefix, uri, name->getName());
    ElemConstructFilter filter(receiver, this, context->getMemoryManager(), prefix, uri);
    if (copyNamespaces_) {
      // Namespaces are sent before the children, since an element's bindings have to precede its
      // content.
      Result namespaces = node->dmNamespaceNodes(context, this);
      while (const Item::Ptr binding = namespaces->next(context)) {
        // Only the prefix xml binds the XML namespace, and it is bound everywhere: its node makes no event.
        if (XMLString::equals(static_cast<const Node*>(binding.get())->dmStringValue(context), XMLUni::fgXMLURIName))
          continue;
        binding->generateEvents(&filter, context, preserveNS, preserveType);
      }
    }
    // The filter lives on this stack frame, so each child is run to its end here and not handed
    // back as a generator.
    for (const ASTNode* child : children_) EventGenerator::run(child, &filter, context, preserveNS, preserveType);
    // The copy is annotated as untyped even when preserveType is set, because its new content has
    // not been validated.
    receiver->endElementEvent(prefix, uri, name->getName(), SchemaSymbols::fgURI_SCHEMAFORSCHEMA,
                              DocumentCache::g_szUntyped);
    return EventGenerator::Ptr();
  }
  if (kind == Node::document_string) {
    // No document URI is passed on, so the copy does not carry the identity of its source.
    events->startDocumentEvent(nullptr, nullptr);
    DocConstructFilter filter(events, this);
    for (const ASTNode* child : children_) EventGenerator::run(child, &filter, context, preserveNS, preserveType);
    events->endDocumentEvent();
    return EventGenerator::Ptr();
  }
  // Attributes, text, comments, processing instructions and atomic values end up here and are sent
  // unchanged.
  item->generateEvents(events, context, preserveNS, preserveType);
  return EventGenerator::Ptr();
}
