// Simple content: parts atomized and joined into one string.
#include <vantor/ast/XQSimpleContent.hpp>

#include <vantor/ast/XQAtomize.hpp>
#include <vantor/ast/XQDOMConstructor.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATStringOrDerived.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>

XERCES_CPP_NAMESPACE_USE

XQSimpleContent::XQSimpleContent(const VectorOfASTNodes* parts, XPath2MemoryManager* mm)
  : ASTNodeImpl(SIMPLE_CONTENT, mm), children_(VantorAllocator<ASTNode*>(mm)) {
  if (parts != nullptr) children_.assign(parts->begin(), parts->end());
}

XQSimpleContent::~XQSimpleContent() = default;

ASTNode* XQSimpleContent::staticResolution(StaticContext* context) {
  XPath2MemoryManager* mm = getMemoryManager();
  for (ASTNode*& part : children_) {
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
  staticAnalysis_.getStaticType() = StaticType(StaticType::STRING_TYPE);
  return this;
}

Result XQSimpleContent::createResult(DynamicContext* context, int) const {
  XMLBuffer value(63, XMLPlatformUtils::fgMemoryManager);
  XQDOMConstructor::getStringValue(children_, value, context);
  return Result(Item::Ptr(context->getItemFactory()->createString(value.getRawBuffer(), context)));
}
