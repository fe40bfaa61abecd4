// Direct names: the prefix resolved, the default element namespace applied.
#include <vantor/ast/XQDirectName.hpp>

#include <vantor/ast/XQQNameLiteral.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/utils/XPath2NSUtils.hpp>

#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

XERCES_CPP_NAMESPACE_USE

XQDirectName::XQDirectName(const XMLCh* qname, bool useDefaultNamespace, XPath2MemoryManager* mm)
  : ASTNodeImpl(DIRECT_NAME, mm), qname_(mm->getPooledString(qname)), useDefaultNamespace_(useDefaultNamespace) {}

XQDirectName::~XQDirectName() = default;

ASTNode* XQDirectName::staticResolution(StaticContext* context) {
  XPath2MemoryManager* mm = getMemoryManager();
  const XMLCh* prefix = XPath2NSUtils::getPrefix(qname_, mm);
  const XMLCh* localName = XPath2NSUtils::getLocalName(qname_);
  const XMLCh* uri = nullptr;
  if (XMLString::equals(prefix, XMLUni::fgXMLNSString)) {
    // Bound in every tree but no statically known prefix: start tags take
    // their declarations out before their names are resolved.
    VANTOR_RAISE(NamespaceLookupException, u"XQDirectName::staticResolution",
                 u"No namespace for prefix 'xmlns' [err:XPST0081]", this);
  }
  if (*prefix != 0) {
    uri = context->getUriBoundToPrefix(prefix, this);
  } else {
    prefix = nullptr;
    if (useDefaultNamespace_) uri = context->getDefaultElementAndTypeNS();
  }
  ASTNode* name = new (mm)
      XQQNameLiteral(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, SchemaSymbols::fgDT_QNAME, uri, prefix, localName, mm);
  name->setLocationInfo(this);
  // Nothing of this node is used after it has given its place away.
  release();
  return name->staticResolution(context);
}

ASTNode* XQDirectName::staticTypingImpl(StaticContext*) {
  return this;
}

Result XQDirectName::createResult(DynamicContext*, int) const {
  return Result();
}
