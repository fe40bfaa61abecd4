// Computed names: the operand checked to one atomic value, read as a QName.
#include <vantor/ast/XQNameExpression.hpp>

#include <vantor/ast/XQAtomize.hpp>
#include <vantor/ast/XQTreatAs.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/schema/SequenceType.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>

// Turns an operand into a single QName in three stages. Static resolution wraps the operand in
// atomization and an exactly-one check; typing drops this node if the operand is already a QName,
// and rejects an operand that can never be a name. Evaluation handles what typing left open,
// passing QNames through and parsing strings. It relies on the wrapping, so resolution has to come
// first.
XERCES_CPP_NAMESPACE_USE

namespace {

const XMLCh wrongType[] = u"The name expression must be a single xs:QName, xs:string or xs:untypedAtomic";

bool hasPrefix(const XMLCh* prefix) {
  return prefix != nullptr && *prefix != 0;
}

}  // namespace

XQNameExpression::XQNameExpression(ASTNode* expr, XPath2MemoryManager* mm, bool useDefaultNamespace)
  : ASTNodeImpl(NAME_EXPRESSION, mm), expr_(expr), useDefaultNamespace_(useDefaultNamespace) {}

XQNameExpression::~XQNameExpression() = default;

ASTNode* XQNameExpression::staticResolution(StaticContext* context) {
  XPath2MemoryManager* mm = getMemoryManager();
  ASTNode* atomized = new (mm) XQAtomize(expr_, mm);
  atomized->setLocationInfo(this);
  // The count is checked outside the atomization, so it applies to atomic values and not to the
  // operand's own items. The item test admits any item, which leaves the type to typing and
  // createResult.
  SequenceType* one = new (mm)
      SequenceType(new (mm) SequenceType::ItemType(SequenceType::ItemType::ANY_ITEM_TEST), SequenceType::OCCURS_ONCE);
  one->setLocationInfo(this);
  ASTNode* checked = new (mm) XQTreatAs(atomized, one, mm);
  checked->setLocationInfo(this);
  expr_ = checked->staticResolution(context);
  return this;
}

ASTNode* XQNameExpression::staticTypingImpl(StaticContext*) {
  const StaticType& nameType = expr_->getStaticAnalysis().getStaticType();
  staticAnalysis_.clear();
  staticAnalysis_.add(expr_->getStaticAnalysis());
  staticAnalysis_.getStaticType() = StaticType(StaticType::QNAME_TYPE);
  // nameType refers to the operand's analysis, not this node's, so the clear above leaves it
  // intact.
  if (nameType.isType(StaticType(StaticType::QNAME_TYPE))) return substitute(expr_);
  // One possible match is enough to keep the node: an operand that may be a string or an integer
  // passes here and is settled at run time, while one typed as integer alone raises now.
  if (nameType.containsType(StaticType::QNAME_TYPE | StaticType::STRING_TYPE | StaticType::UNTYPED_ATOMIC_TYPE))
    return this;
  XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
  reason.set(wrongType);
  reason.append(u" - the expression has a static type of ");
  nameType.typeToBuf(reason);
  reason.append(u" [err:XPTY0004]");
  VANTOR_RAISE(XPath2TypeMatchException, u"XQNameExpression::staticTyping", reason.getRawBuffer(), this);
}

Result XQNameExpression::createResult(DynamicContext* context, int) const {
  // The item is used without a null test because the exactly-one check from staticResolution
  // stands between the operand and this pull.
  const Item::Ptr item = expr_->createResult(context, 0)->next(context);
  const AnyAtomicType* value = static_cast<const AnyAtomicType*>(item.get());
  const AnyAtomicType::AtomicObjectType type = value->getPrimitiveTypeIndex();
  // A QName item is returned as it is, so it keeps its namespace even when useDefaultNamespace_ is
  // false; the adjustment further down concerns names parsed from text.
  if (type == AnyAtomicType::AOT_QNAME) return Result(item);
  if (type != AnyAtomicType::AOT_STRING && type != AnyAtomicType::AOT_UNTYPED_ATOMIC) {
    XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
    reason.set(wrongType);
    reason.append(u" - found item of type ");
    item->typeToBuffer(context, reason);
    reason.append(u" [err:XPTY0004]");
    VANTOR_RAISE(XPath2TypeMatchException, u"XQNameExpression::createResult", reason.getRawBuffer(), this);
  }
  ItemFactory* factory = context->getItemFactory();
  ATQNameOrDerived::Ptr name;
  try {
    name = static_cast<const ATQNameOrDerived*>(
        factory->createDerivedFromAtomicType(AnyAtomicType::AOT_QNAME, value->asString(context), context).get());
  } catch (XQException&) {
    // Whatever made the conversion fail, a malformed name or an unknown prefix alike, is reported
    // as this one error at this expression's position.
    VANTOR_RAISE(ASTException, u"XQNameExpression::createResult",
                 u"The name expression cannot be converted to a xs:QName [err:XQDY0074]", this);
  }
  // The factory gives an unprefixed name the default element namespace,
  // which an attribute name does not take.
  if (!useDefaultNamespace_ && !hasPrefix(name->getPrefix()) && name->getURI() != nullptr && *name->getURI() != 0)
    name = factory->createQName(nullptr, nullptr, name->getName(), context);
  // With useDefaultNamespace_ false, the text "id" leaves without a namespace, while "p:id" keeps
  // the one bound to p.
  return Result(Item::Ptr(name));
}
