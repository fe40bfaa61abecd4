// replace value of node: the new text, checked for the kind of node it goes into.
#include <vantor/update/UReplaceValueOf.hpp>

#include "UpdateSupport.hpp"

#include <vantor/ast/XQAtomize.hpp>
#include <vantor/ast/XQDOMConstructor.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/update/PendingUpdateList.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>

// Evaluates a replace value of node expression into one pending update whose content is a single
// string item. The value operand is atomized by static resolution and flattened into a text buffer
// at run time. The text is then checked against the rules for comments and processing instructions
// when the target is one of those. The kind of the target also decides between replacing an
// element's content and replacing a plain value.
XERCES_CPP_NAMESPACE_USE

namespace {

const XMLCh operation[] = u"UReplaceValueOf::createUpdateList";

// last trails c by one character. In a--b the second hyphen finds a hyphen behind it and raises
// inside the loop; a- passes the loop and is caught by the test after it. Empty text leaves last
// null and passes both.
void checkComment(const XMLCh* text, const LocationInfo* at) {
  const XMLCh* last = nullptr;
  for (const XMLCh* c = text; *c != 0; ++c) {
    if (*c == u'-' && last != nullptr && *last == u'-')
      VANTOR_RAISE(DynamicErrorException, operation,
                   u"The replace value of expression would result in a comment node whose content contains two "
                   u"adjacent hyphens [err:XQDY0072]",
                   at);
    last = c;
  }
  if (last != nullptr && *last == u'-')
    VANTOR_RAISE(DynamicErrorException, operation,
                 u"The replace value of expression would result in a comment node whose content ends with a hyphen "
                 u"[err:XQDY0072]",
                 at);
}

void checkInstruction(const XMLCh* text, const LocationInfo* at) {
  for (const XMLCh* c = text; *c != 0; ++c) {
    // Reading c[1] stays within the string: c[0] is not the terminator here, so c[1] is at worst
    // the terminator itself.
    if (c[0] == u'?' && c[1] == u'>')
      VANTOR_RAISE(DynamicErrorException, operation,
                   u"The replace value of expression would result in a processing instruction node whose content "
                   u"includes the string \"?>\" [err:XQDY0026]",
                   at);
  }
}

}  // namespace

UReplaceValueOf::UReplaceValueOf(ASTNode* target, ASTNode* value, XPath2MemoryManager* mm)
  : ASTNodeImpl(UREPLACE_VALUE_OF, mm), target_(target), expr_(value) {}

UReplaceValueOf::~UReplaceValueOf() = default;

ASTNode* UReplaceValueOf::staticResolution(StaticContext* context) {
  XPath2MemoryManager* mm = getMemoryManager();
  target_ = UpdateSupport::resolveSingleTarget(target_, UpdateSupport::err_XUTY0008, this, context, mm);
  ASTNode* atomized = new (mm) XQAtomize(expr_, mm);
  atomized->setLocationInfo(this);
  // createUpdateList hands expr_ to getStringValue, so from here on it must be the atomized form
  // and not the operand as written.
  expr_ = atomized->staticResolution(context);
  return this;
}

ASTNode* UReplaceValueOf::staticTypingImpl(StaticContext*) {
  UpdateSupport::typeUpdating(staticAnalysis_, u"UReplaceValueOf::staticTyping", this, target_,
                              UpdateSupport::replaceTargetUpdating, expr_, UpdateSupport::replaceWithUpdating);
  return this;
}

Result UReplaceValueOf::createResult(DynamicContext*, int) const {
  return Result();
}

PendingUpdateList UReplaceValueOf::createUpdateList(DynamicContext* context) const {
  using namespace UpdateSupport;
  const Node::Ptr node = replaceTarget(target_, context, operation, this);
  // The 127 is only the starting capacity; the buffer grows with the text.
  XMLBuffer text(127, XMLPlatformUtils::fgMemoryManager);
  XQDOMConstructor::getStringValue(expr_, text, context);
  // Only these two kinds restrict their text here; for other targets it goes on unchecked.
  if (isKind(node, Node::comment_string)) checkComment(text.getRawBuffer(), this);
  if (isKind(node, Node::processing_instruction_string)) checkInstruction(text.getRawBuffer(), this);
  // One string item is made whatever the text, so empty text still gives an update, one that
  // carries an empty string.
  const Item::Ptr value = context->getItemFactory()->createString(text.getRawBuffer(), context);
  PendingUpdateList updates;
  // An element has its content replaced by the text, which is a different update from setting the
  // value of a text, attribute, comment or processing instruction node.
  updates.addUpdate(PendingUpdate(
      isKind(node, Node::element_string) ? PendingUpdate::REPLACE_ELEMENT_CONTENT : PendingUpdate::REPLACE_VALUE, node,
      Sequence(value), this));
  return updates;
}
