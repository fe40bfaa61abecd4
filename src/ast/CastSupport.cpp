// The shared steps of cast and castable expressions.
#include "CastSupport.hpp"

#include <vantor/ast/XQAtomize.hpp>
#include <vantor/ast/XQLiteral.hpp>
#include <vantor/context/AutoNodeSetOrderingReset.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/QualifiedName.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/schema/SequenceType.hpp>

#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Carries out the static steps of a cast without keeping state between calls. resolveTarget comes
// first, as it fills in the isPrimitive and typeIndex that the folding steps take. A literal
// accepted by foldableLiteral can go to castLiteral at once; atomized instead wraps an operand for
// evaluation later.
XERCES_CPP_NAMESPACE_USE

namespace {

bool isSchemaType(const SequenceType* type, const XMLCh* localName) {
  return XMLString::equals(CastSupport::targetURI(type), SchemaSymbols::fgURI_SCHEMAFORSCHEMA) &&
         XMLString::equals(CastSupport::targetName(type), localName);
}

}  // namespace

const XMLCh* CastSupport::targetURI(const SequenceType* type) {
  return type->getTypeURI();
}

const XMLCh* CastSupport::targetName(const SequenceType* type) {
  return type->getConstrainingType()->getName();
}

void CastSupport::resolveTarget(SequenceType* type, StaticContext* context, const XMLCh* operation,
                                const XMLCh* xpst0080, const LocationInfo* location, bool& isPrimitive,
                                AnyAtomicType::AtomicObjectType& typeIndex) {
  // Resolution comes before the item type and type names are read.
  type->staticResolution(context);
  const SequenceType::ItemType* itemType = type->getItemType();
  const bool atomic = itemType != nullptr && itemType->getItemTestType() == SequenceType::ItemType::ATOMIC_TYPE_TEST;
  // Both types pass as atomic type tests, so they need a check of their own. Testing `atomic`
  // first keeps targetName from reading the constraining type of another kind of target.
  if (atomic && (isSchemaType(type, XMLUni::fgNotationString) || isSchemaType(type, AnyAtomicType::fgDT_ANYATOMICTYPE)))
    VANTOR_RAISE(TypeErrorException, operation, xpst0080, location);
  if (!atomic) VANTOR_RAISE(TypeErrorException, operation, u"Cannot cast to a non atomic type", location);
  typeIndex = context->getItemFactory()->getPrimitiveTypeIndex(targetURI(type), targetName(type), isPrimitive);
}

const XQLiteral* CastSupport::foldableLiteral(const ASTNode* operand, AnyAtomicType::AtomicObjectType typeIndex) {
  if (typeIndex != AnyAtomicType::AOT_NOTATION && typeIndex != AnyAtomicType::AOT_QNAME) return nullptr;
  const XQLiteral* literal = astCastIf<XQLiteral>(operand);
  // Only string literals qualify: a numeric literal gives null even when the target is a QName
  // type.
  return literal != nullptr && literal->getPrimitiveType() == AnyAtomicType::AOT_STRING ? literal : nullptr;
}

AnyAtomicType::Ptr CastSupport::castLiteral(const XQLiteral* literal, const SequenceType* type, bool isPrimitive,
                                            AnyAtomicType::AtomicObjectType typeIndex, DynamicContext* context) {
  Result result = literal->createResult(context, 0);
  // A literal yields one item, so the value is used without a test for null.
  const Item::Ptr item = result->next(context);
  const AnyAtomicType* value = static_cast<const AnyAtomicType*>(item.get());
  // A primitive target is fully named by its index; a derived one also needs its URI and name.
  if (isPrimitive) return value->castAs(typeIndex, context);
  return value->castAsNoCheck(typeIndex, targetURI(type), targetName(type), context);
}

ASTNode* CastSupport::atomized(ASTNode* operand, StaticContext* context, const LocationInfo* location, bool unordered) {
  XPath2MemoryManager* mm = context->getMemoryManager();
  ASTNode* atomize = new (mm) XQAtomize(operand, mm);
  atomize->setLocationInfo(location);
  if (!unordered) return atomize->staticResolution(context);
  // The guard must live until resolution returns, since the ordering applies only while it is in
  // scope.
  AutoNodeSetOrderingReset ordering(context, StaticContext::NODES_UNORDERED);
  return atomize->staticResolution(context);
}
