// Simple content: parts atomized and joined into one string.
#include <vantor/ast/XQSimpleContent.hpp>

#include <vantor/ast/AtomizeResult.hpp>
#include <vantor/ast/XQAtomize.hpp>
#include <vantor/ast/XQDOMConstructor.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/items/Node.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>

// Builds one string item from its content, in two modes. Without a separator, all parts are
// atomized at resolution and XQDOMConstructor joins them. With one, children_ holds exactly the
// content and the separator, and the content is left unatomized so that evaluation can still tell
// text nodes from other items.
XERCES_CPP_NAMESPACE_USE

XQSimpleContent::XQSimpleContent(const VectorOfASTNodes* parts, XPath2MemoryManager* mm)
  : ASTNodeImpl(SIMPLE_CONTENT, mm), children_(VantorAllocator<ASTNode*>(mm)) {
  // A null list is accepted and leaves the node without parts.
  if (parts != nullptr) children_.assign(parts->begin(), parts->end());
}

XQSimpleContent::XQSimpleContent(ASTNode* content, ASTNode* separator, XPath2MemoryManager* mm)
  : ASTNodeImpl(SIMPLE_CONTENT, mm), children_(VantorAllocator<ASTNode*>(mm)), separated_(true) {
  children_.push_back(content);
  children_.push_back(separator);
}

XQSimpleContent::~XQSimpleContent() = default;

ASTNode* XQSimpleContent::staticResolution(StaticContext* context) {
  XPath2MemoryManager* mm = getMemoryManager();
  // Text nodes of separated content are merged before anything is atomized.
  if (separated_) children_[0] = children_[0]->staticResolution(context);
  for (ASTNode*& part : children_) {
    // The content was resolved above and must not be wrapped in XQAtomize, or separatedResult
    // would no longer see its text nodes.
    if (separated_ && &part == &children_[0]) continue;
    ASTNode* atomized = new (mm) XQAtomize(part, mm);
    atomized->setLocationInfo(part);
    part = atomized->staticResolution(context);
  }
  return this;
}

ASTNode* XQSimpleContent::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  for (const ASTNode* part : children_) {
    if (part->getStaticAnalysis().isUpdating())
      VANTOR_RAISE(StaticErrorException, u"XQSimpleContent::staticTyping",
                   u"It is a static error for the a value expression of an attribute constructor to be an updating "
                   u"expression [err:XUST0001]",
                   this);
    staticAnalysis_.add(part->getStaticAnalysis());
  }
  // Replaces whatever type the parts contributed, as the outcome is one string even when there are
  // no parts.
  staticAnalysis_.getStaticType() = StaticType(StaticType::STRING_TYPE);
  return this;
}

Result XQSimpleContent::createResult(DynamicContext* context, int) const {
  if (separated_) return separatedResult(context);
  XMLBuffer value(63, XMLPlatformUtils::fgMemoryManager);
  XQDOMConstructor::getStringValue(children_, value, context);
  return Result(Item::Ptr(context->getItemFactory()->createString(value.getRawBuffer(), context)));
}

// Adjacent text nodes are joined without a separator, and one goes between other neighbours. With
// separator "-", the text nodes "a" and "b" followed by the integers 1 and 2 give "ab-1-2".
Result XQSimpleContent::separatedResult(DynamicContext* context) const {
  XMLBuffer separator(15, XMLPlatformUtils::fgMemoryManager);
  XQDOMConstructor::getStringValue(children_[1], separator, context);
  XMLBuffer value(63, XMLPlatformUtils::fgMemoryManager);
  // Records that something has been written, even an empty atom, so the test cannot be replaced by
  // checking whether value is empty.
  bool any = false;
  bool afterText = false;
  Result content = children_[0]->createResult(context, 0);
  while (const Item::Ptr item = content->next(context)) {
    if (item->isNode() && static_cast<const Node*>(item.get())->dmNodeKind() == Node::text_string) {
      const XMLCh* text = static_cast<const Node*>(item.get())->dmStringValue(context);
      // An empty text node leaves both flags alone, so the text nodes on either side of it still
      // count as adjacent.
      if (text == nullptr || *text == 0) continue;
      if (any && !afterText) value.append(separator.getRawBuffer());
      value.append(text);
      any = afterText = true;
      continue;
    }
    // Cleared before atomizing, so an item that yields no atoms still ends a run of text nodes.
    afterText = false;
    // Atomized one item at a time, as a single item may give several atoms, which are then
    // separated from one another too.
    Result atoms(new AtomizeResult(this, Result(item)));
    while (const Item::Ptr atom = atoms->next(context)) {
      if (any) value.append(separator.getRawBuffer());
      value.append(atom->asString(context));
      any = true;
    }
  }
  return Result(Item::Ptr(context->getItemFactory()->createString(value.getRawBuffer(), context)));
}
