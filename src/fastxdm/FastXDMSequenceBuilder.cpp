// Event streams into compact documents: one document per top-level node.
#include <vantor/fastxdm/FastXDMSequenceBuilder.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/fastxdm/FastXDMAttributeNodeImpl.hpp>
#include <vantor/fastxdm/FastXDMNamespaceNodeImpl.hpp>
#include <vantor/fastxdm/FastXDMNodeImpl.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

// Turns a stream of node events into a sequence, building each top-level tree in a document of its
// own. level_ counts the open documents and elements: at zero an event begins a new tree, above
// zero it is added to the one in document_. Start and end events must balance, because the return
// of level_ to zero is what makes finishTopLevel close the tree, append its node to seq_ and let
// go of document_. Parentless namespace nodes and atomic values go straight into seq_ without a
// document.
FastXDMSequenceBuilder::FastXDMSequenceBuilder(const DynamicContext* context)
  : context_(context), seq_(context->getMemoryManager()) {}

FastXDMSequenceBuilder::~FastXDMSequenceBuilder() = default;

// Does nothing inside an open node, so the event that follows lands in the current document. At
// the top level it makes a document for exactly one node or one attribute, as the caller's counts
// say.
void FastXDMSequenceBuilder::startLoneNode(unsigned nodes, unsigned attributes) {
  if (level_ == 0) document_ = FastXDMDocument::Ptr(new FastXDMDocument(nodes, attributes, 0, context_->getMemoryManager()));
}

void FastXDMSequenceBuilder::finishTopLevel(bool attribute) {
  document_->endEvent();
  if (attribute) {
    seq_.addItem(Item::Ptr(new FastXDMAttributeNodeImpl(document_, document_->getAttribute(0))));
  } else {
    seq_.addItem(Item::Ptr(new FastXDMNodeImpl(document_, document_->getNode(0))));
  }
  // The node just added holds its own handle, so this drops only the builder's share and the tree
  // lives on.
  document_ = FastXDMDocument::Ptr();
}

void FastXDMSequenceBuilder::startDocumentEvent(const XMLCh* documentURI, const XMLCh* encoding) {
  if (level_ == 0) document_ = FastXDMDocument::Ptr(new FastXDMDocument(context_->getMemoryManager()));
  document_->startDocumentEvent(documentURI, encoding);
  // Raised only after the test above, which must still see zero for a top-level node.
  ++level_;
}

void FastXDMSequenceBuilder::endDocumentEvent() {
  // Lowered first so that the test below sees zero for the outermost node. A document with one
  // element takes level_ through 1, 2, 1, 0, and only the last step adds to the sequence.
  --level_;
  document_->endDocumentEvent();
  if (level_ == 0) finishTopLevel(false);
}

void FastXDMSequenceBuilder::startElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname) {
  if (level_ == 0) document_ = FastXDMDocument::Ptr(new FastXDMDocument(context_->getMemoryManager()));
  document_->startElementEvent(prefix, uri, localname);
  ++level_;
}

void FastXDMSequenceBuilder::endElementEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname,
                                             const XMLCh* typeURI, const XMLCh* typeName) {
  --level_;
  document_->endElementEvent(prefix, uri, localname, typeURI, typeName);
  if (level_ == 0) finishTopLevel(false);
}

void FastXDMSequenceBuilder::piEvent(const XMLCh* target, const XMLCh* value) {
  startLoneNode(1, 0);
  document_->piEvent(target, value);
  if (level_ == 0) finishTopLevel(false);
}

void FastXDMSequenceBuilder::textEvent(const XMLCh* value) {
  startLoneNode(1, 0);
  document_->textEvent(value);
  if (level_ == 0) finishTopLevel(false);
}

void FastXDMSequenceBuilder::textEvent(const XMLCh* chars, unsigned int length) {
  startLoneNode(1, 0);
  document_->textEvent(chars, length);
  if (level_ == 0) finishTopLevel(false);
}

void FastXDMSequenceBuilder::commentEvent(const XMLCh* value) {
  startLoneNode(1, 0);
  document_->commentEvent(value);
  if (level_ == 0) finishTopLevel(false);
}

void FastXDMSequenceBuilder::attributeEvent(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname,
                                            const XMLCh* value, const XMLCh* typeURI, const XMLCh* typeName) {
  startLoneNode(0, 1);
  document_->attributeEvent(prefix, uri, localname, value, typeURI, typeName);
  // A lone attribute has no node record, so true makes finishTopLevel fetch attribute 0 instead of
  // node 0.
  if (level_ == 0) finishTopLevel(true);
}

void FastXDMSequenceBuilder::namespaceEvent(const XMLCh* prefix, const XMLCh* uri) {
  if (level_ != 0) {
    document_->namespaceEvent(prefix, uri);
    return;
  }
  XPath2MemoryManager* mm = context_->getMemoryManager();
  // A top-level namespace node has no document to keep its strings, so both are pooled in the
  // context's memory manager. The null parent marks it as parentless for orderKey.
  seq_.addItem(Item::Ptr(
      new FastXDMNamespaceNodeImpl(FastXDMNodeImpl::Ptr(), mm->getPooledString(prefix), mm->getPooledString(uri), 0)));
}

void FastXDMSequenceBuilder::atomicItemEvent(AnyAtomicTypeEnums::AtomicObjectType type, const XMLCh* value,
                                             const XMLCh* typeURI, const XMLCh* typeName) {
  // Atomic values may come only between top-level nodes; inside an open node the caller must send
  // text events instead.
  if (level_ != 0) VANTOR_UNREACHABLE(u"FastXDMSequenceBuilder::atomicItemEvent: atomic value inside a node");
  seq_.addItem(Item::Ptr(context_->getItemFactory()->createDerivedFromAtomicType(type, typeURI, typeName, value, context_)));
}

// Nothing is left to do here, as each tree was finished when level_ fell back to zero.
void FastXDMSequenceBuilder::endEvent() {}

// A tree that is still open is not in the result, because it joins seq_ only on closing.
Sequence FastXDMSequenceBuilder::getSequence() const {
  return seq_;
}
