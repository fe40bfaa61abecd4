// Processing-instruction constructors: the checks on target and content.
#include <vantor/ast/XQPIConstructor.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/events/EventHandler.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/items/Node.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLChar.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

// Builds a processing instruction from a target expression and a content expression and sends it
// as a single event. Static resolution atomizes both parts, and typing combines their analyses
// before setting the constructed type. At run time the target is evaluated and checked in full
// before the content is touched, so a bad target is reported first. The event goes out only after
// the last check, so a failed check leaves the handler without one.
XERCES_CPP_NAMESPACE_USE

namespace {

const XMLCh domConstructor[] = u"DOM Constructor";

/// False when `text` holds "?>", which would end the instruction early.
bool checkString(const XMLCh* text) {
  // Reading text[1] stays in bounds: at the last character it is the terminator. "a?>b" fails at
  // index 1, while "a? >" passes.
  for (; *text != 0; ++text) {
    if (text[0] == u'?' && text[1] == u'>') return false;
  }
  return true;
}

bool isXMLWhitespace(XMLCh c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

/// The target; XPTY0004 unless it is one string or untyped value.
Item::Ptr targetItem(Result target, DynamicContext* context, const LocationInfo* location) {
  static const XMLCh notOne[] =
      u"The target for the processing instruction must be a single xs:NCName, xs:string or xs:untypedAtomic item "
      u"[err:XPTY0004]";
  const Item::Ptr item = target->next(context);
  // The tests run in this order because a second item is asked for only when there is a first, and
  // the cast below holds only for an atomic value.
  if (item.isNull() || target->next(context).notNull() || !item->isAtomicValue())
    VANTOR_RAISE(ASTException, domConstructor, notOne, location);
  const AnyAtomicType::AtomicObjectType type = static_cast<const AnyAtomicType*>(item.get())->getPrimitiveTypeIndex();
  // The primitive type is compared, so types derived from xs:string, such as xs:NCName, pass,
  // while an xs:integer is refused.
  if (type != AnyAtomicType::AOT_STRING && type != AnyAtomicType::AOT_UNTYPED_ATOMIC)
    VANTOR_RAISE(ASTException, domConstructor, notOne, location);
  return item;
}

}  // namespace

XQPIConstructor::XQPIConstructor(ASTNode* name, ASTNode* value, XPath2MemoryManager* mm, bool isXSLT)
  : XQDOMConstructor(mm), name_(name), value_(value), isXSLT_(isXSLT) {}

XQPIConstructor::~XQPIConstructor() = default;

const XMLCh* XQPIConstructor::getNodeType() const {
  return Node::processing_instruction_string;
}

ASTNode* XQPIConstructor::staticResolution(StaticContext* context) {
  // Resolution may return a different node, so the result has to replace the member.
  name_ = resolveAtomized(name_, context);
  value_ = resolveAtomized(value_, context);
  return this;
}

ASTNode* XQPIConstructor::staticTypingImpl(StaticContext*) {
  // Cleared first, so that typing the node again does not add to the results of an earlier pass.
  staticAnalysis_.clear();
  addPart(name_, u"XQPIConstructor::staticTyping",
          u"It is a static error for the name expression of a processing instruction node constructor to be an "
          u"updating expression [err:XUST0001]");
  addPart(value_, u"XQPIConstructor::staticTyping",
          u"It is a static error for the value expression of a processing instruction node constructor to be an "
          u"updating expression [err:XUST0001]");
  setConstructedType(StaticType(StaticType::PI_TYPE));
  return this;
}

EventGenerator::Ptr XQPIConstructor::generateEvents(EventHandler* events, DynamicContext* context, bool, bool) const {
  const Item::Ptr targetValue = targetItem(name_->createResult(context, 0), context, this);
  // The target is cast to xs:NCName, whose whitespace facet collapses it.
  XMLBuffer collapsed(31, XMLPlatformUtils::fgMemoryManager);
  // The text is copied because collapsing edits it in place: "  my-pi " becomes "my-pi".
  collapsed.set(targetValue->asString(context));
  XMLString::collapseWS(collapsed.getRawBuffer(), XMLPlatformUtils::fgMemoryManager);
  const XMLCh* target = collapsed.getRawBuffer();
  // The length is measured afresh, since the buffer still counts the characters from before the
  // collapse. A prefixed name such as "a:b" is refused here.
  if (!XMLChar1_0::isValidNCName(target, XMLString::stringLen(target)))
    VANTOR_RAISE(ASTException, domConstructor,
                 u"The target for the processing instruction must be a valid xs:NCName [err:XQDY0041]", this);
  // The comparison ignores case but covers the whole name: "xml" and "Xml" are refused,
  // "xml-stylesheet" is not.
  if (XMLString::compareIString(target, XMLUni::fgXMLString) == 0)
    VANTOR_RAISE(ASTException, domConstructor,
                 u"The target for the processing instruction must not be 'XML' [err:XQDY0064]", this);
  if (!checkString(target))
    VANTOR_RAISE(ASTException, domConstructor,
                 u"The target for the processing instruction must not contain the string '?>' [err:XQDY0026]", this);

  XMLBuffer content(63, XMLPlatformUtils::fgMemoryManager);
  getStringValue(value_, content, context);
  const XMLCh* text = content.getRawBuffer();
  // Checked before leading whitespace is dropped, which cannot change the answer, as "?>" contains
  // none.
  if (!checkString(text))
    VANTOR_RAISE(ASTException, domConstructor,
                 u"The content for the processing instruction must not contain the string '?>' [err:XQDY0026]", this);
  while (isXMLWhitespace(*text)) ++text;
  // Only leading whitespace is gone: "  a b " is sent as "a b ", and blank content as an empty
  // string. Both pointers lead into local buffers, so they are valid only until this method
  // returns.
  events->piEvent(target, text);
  return EventGenerator::Ptr();
}
