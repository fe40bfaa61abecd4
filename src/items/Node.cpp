// What every node store shares: the kind constants and the type text.
#include <vantor/items/Node.hpp>

#include <vantor/items/ATQNameOrDerived.hpp>

#include <xercesc/framework/XMLBuffer.hpp>

// Answers the kind questions for nodes and writes a node's type as text, such as
// element({uri}name, {uri}type). The kind constants also serve as identities, compared by pointer.
XERCES_CPP_NAMESPACE_USE

const XMLCh Node::document_string[] = u"document";
const XMLCh Node::element_string[] = u"element";
const XMLCh Node::attribute_string[] = u"attribute";
const XMLCh Node::text_string[] = u"text";
const XMLCh Node::processing_instruction_string[] = u"processing-instruction";
const XMLCh Node::comment_string[] = u"comment";
const XMLCh Node::namespace_string[] = u"namespace";

namespace {

// XMLBuffer::append ignores null and empty texts.
void appendExpanded(XMLBuffer& buffer, const XMLCh* uri, const XMLCh* name) {
  // A null URI leaves out the braces, while an empty one writes {}.
  if (uri != nullptr) {
    buffer.append(u'{');
    buffer.append(uri);
    buffer.append(u'}');
  }
  buffer.append(name);
}

}  // namespace

Node::~Node() = default;

bool Node::isNode() const {
  return true;
}

bool Node::isAtomicValue() const {
  return false;
}

bool Node::isFunction() const {
  return false;
}

const XMLCh* Node::untypedValueText(const DynamicContext*) const {
  return nullptr;
}

void Node::typeToBuffer(DynamicContext* context, XMLBuffer& buffer) const {
  const XMLCh* kind = dmNodeKind();
  buffer.append(kind);
  buffer.append(u'(');
  // Compares addresses, so dmNodeKind must return these very arrays; an equal text stored
  // elsewhere would print without name and type.
  if (kind == element_string || kind == attribute_string) {
    const ATQNameOrDerived::Ptr name = dmNodeName(context);
    // Without a name, the part before the comma stays empty.
    if (name.notNull()) appendExpanded(buffer, name->getURI(), name->getName());
    buffer.append(u", ");
    appendExpanded(buffer, getTypeURI(), getTypeName());
  }
  buffer.append(u')');
}
