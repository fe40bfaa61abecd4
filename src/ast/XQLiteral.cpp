// Literals in lexical form, the factory that turns computed items into
// literal nodes, and the folding of numeric literals.
#include <vantor/ast/XQLiteral.hpp>

#include <vantor/ast/XQNumericLiteral.hpp>
#include <vantor/ast/XQQNameLiteral.hpp>
#include <vantor/ast/XQSequence.hpp>
#include <vantor/context/CompileTimeContext.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/events/EventHandler.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/DateOrTimeType.hpp>
#include <vantor/items/Numeric.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Literals hold their value as text with a type URI, type name and primitive kind, and build the
// typed item anew at each evaluation. The factory taking an item routes ordinary numbers and
// QNames to their own node classes and leaves everything else in lexical form here. A numeric
// literal in lexical form is evaluated once during static resolution and gives way to the folded
// node, while literals of other types return themselves unchanged.
XERCES_CPP_NAMESPACE_USE

namespace {

bool isNumericPrimitive(AnyAtomicType::AtomicObjectType primitive) {
  return primitive == AnyAtomicType::AOT_DECIMAL || primitive == AnyAtomicType::AOT_DOUBLE ||
         primitive == AnyAtomicType::AOT_FLOAT;
}

bool carriesTimezone(AnyAtomicType::AtomicObjectType primitive) {
  return StaticType::create(primitive).containsType(StaticType::TIMEZONE_TYPE);
}

// An ordinary number: not an infinity, not NaN, not negative zero.
bool isOrdinaryNumber(const Numeric* number) {
  const Numeric::State state = number->getState();
  // Negative zero has the state NEG_NUM and also answers true to isZero, so -5 passes and -0 does
  // not. What fails here stays a text literal in create.
  return state == Numeric::NUM || (state == Numeric::NEG_NUM && !number->isZero());
}

}  // namespace

// The strings come from the memory manager's pool, so the node does not depend on the caller's
// buffers, such as the text that asString returns for a computed item.
XQLiteral::XQLiteral(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                     AnyAtomicType::AtomicObjectType primitive, XPath2MemoryManager* mm)
  : ASTNodeImpl(LITERAL, mm),
    typeURI_(mm->getPooledString(typeURI)),
    typeName_(mm->getPooledString(typeName)),
    primitiveType_(primitive),
    value_(mm->getPooledString(value)) {
  staticAnalysis_.getStaticType() = StaticType::create(primitive);
}

XQLiteral::~XQLiteral() = default;

XQLiteral* XQLiteral::create(bool value, XPath2MemoryManager* mm, const LocationInfo* location) {
  XQLiteral* literal = new (mm) XQLiteral(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, SchemaSymbols::fgDT_BOOLEAN,
                                          value ? u"true" : u"false", AnyAtomicType::AOT_BOOLEAN, mm);
  literal->setLocationInfo(location);
  return literal;
}

ASTNode* XQLiteral::create(const Item::Ptr& item, DynamicContext* context, XPath2MemoryManager* mm,
                           const LocationInfo* location) {
  if (!item->isAtomicValue())
    VANTOR_RAISE(IllegalArgumentException, u"XQLiteral::create",
                 u"Cannot create an ASTNode literal for a non atomic item", nullptr);
  const AnyAtomicType* value = static_cast<const AnyAtomicType*>(item.get());
  const AnyAtomicType::AtomicObjectType primitive = value->getPrimitiveTypeIndex();
  ASTNode* node = nullptr;
  // The primitive type is tested first because the cast to Numeric holds only for the three
  // numeric kinds.
  if (isNumericPrimitive(primitive) && isOrdinaryNumber(static_cast<const Numeric*>(value))) {
    node = new (mm) XQNumericLiteral(value->getTypeURI(), value->getTypeName(),
                                     static_cast<const Numeric*>(value)->asMAPM(), primitive, mm);
  } else if (primitive == AnyAtomicType::AOT_QNAME) {
    const ATQNameOrDerived* qname = static_cast<const ATQNameOrDerived*>(value);
    node = new (mm) XQQNameLiteral(value->getTypeURI(), value->getTypeName(), qname->getURI(), qname->getPrefix(),
                                   qname->getName(), mm);
  } else {
    // INF, NaN and negative zero arrive here too, keeping their numeric primitive type but stored
    // as text.
    node = new (mm) XQLiteral(value->getTypeURI(), value->getTypeName(), value->asString(context), primitive, mm);
  }
  node->setLocationInfo(location);
  return node;
}

ASTNode* XQLiteral::staticResolution(StaticContext* context) {
  if (!isNumericPrimitive(primitiveType_)) return this;
  CompileTimeContext compileTime(context);
  XQSequence* folded = nullptr;
  try {
    Result value = createResult(compileTime.get(), 0);
    folded = XQSequence::constantFold(value, compileTime.get(), getMemoryManager(), this);
  } catch (XQException& e) {
    // A query line of 0 means the error has no position yet, so it gets this literal's; a position
    // set deeper down is kept.
    if (e.getQueryLine() == 0) e.setXQueryPosition(this);
    throw;
  }
  // The node is released only after folding, which still uses its value, its memory manager and
  // its location. From here on no member may be touched.
  release();
  return folded;
}

ASTNode* XQLiteral::staticTypingImpl(StaticContext*) {
  return this;
}

bool XQLiteral::isDateOrTimeAndHasNoTimezone(StaticContext* context) const {
  if (!carriesTimezone(primitiveType_)) return false;
  // Without a context the value cannot be built and inspected, so the answer is the cautious one:
  // the timezone may be missing. With a context, the xs:date 2001-05-01 gives true and 2001-05-01Z
  // gives false.
  if (context == nullptr) return true;
  CompileTimeContext compileTime(context);
  const AnyAtomicType::Ptr value = makeValue(compileTime.get());
  return !static_cast<const DateOrTimeType*>(value.get())->hasTimezone();
}

AnyAtomicType::Ptr XQLiteral::makeValue(DynamicContext* context) const {
  return context->getItemFactory()->createDerivedFromAtomicType(primitiveType_, typeURI_, typeName_, value_, context);
}

Result XQLiteral::createResult(DynamicContext* context, int) const {
  return Result(makeValue(context));
}

BoolResult XQLiteral::boolResult(DynamicContext*) const {
  if (primitiveType_ != AnyAtomicType::AOT_BOOLEAN)
    vantorRaiseInternal(u"XQLiteral::boolResult of a literal that is not an xs:boolean", __FILE__, __LINE__);
  // The text is compared, not parsed, so a boolean literal must be stored as the word true or
  // false, as create(bool) does.
  return BoolResult(XMLString::equals(value_, u"true"));
}

// The stored text goes out directly, without building an item. The null generator returned tells
// the caller that nothing is left to run.
EventGenerator::Ptr XQLiteral::generateEvents(EventHandler* events, DynamicContext*, bool, bool) const {
  events->atomicItemEvent(primitiveType_, value_, typeURI_, typeName_);
  return EventGenerator::Ptr();
}
