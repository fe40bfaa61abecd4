// Item types against single items (nodes by kind, name, type and schema
// declaration; atomic values by type; function items by signature) and the
// static subtype relation between item types and sequence types.
#include <vantor/schema/SequenceType.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/items/QualifiedName.hpp>
#include <vantor/schema/DocumentCache.hpp>

#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/datatype/DatatypeValidator.hpp>
#include <xercesc/validators/schema/ComplexTypeInfo.hpp>
#include <xercesc/validators/schema/SchemaAttDef.hpp>
#include <xercesc/validators/schema/SchemaElementDecl.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Decides whether a single item fits an item type, and whether one type can stand in for another
// without looking at values. Item matching branches on node, function item or atomic value and
// then on the kind of test; several kinds share one name-and-type comparison, and the schema tests
// also look up declarations in the document cache. Function items tie the two halves together,
// since a signature fits through the subtype relation of its parameter and return types. That
// relation is mutually recursive: sequence types compare occurrences and then item types, and
// function item types come back to sequence types.
XERCES_CPP_NAMESPACE_USE

namespace {

typedef SequenceType::ItemType ItemType;

// A null answer from the node counts as not nilled.
bool isNilled(const Node::Ptr& node, const DynamicContext* context) {
  const ATBooleanOrDerived::Ptr nilled = node->dmNilled(context);
  return nilled.notNull() && nilled->isTrue();
}

// Nodes without a name never match. The local name and the URI must both agree, and prefixes play
// no part.
bool nodeNameIs(const Node::Ptr& node, const XMLCh* uri, const XMLCh* localName, const DynamicContext* context) {
  const ATQNameOrDerived::Ptr name = node->dmNodeName(context);
  return name.notNull() && XMLString::equals(name->getName(), localName) && XMLString::equals(name->getURI(), uri);
}

// Whether `decl` or a head along its substitution-group chain is named (uri, localName).
bool inSubstitutionGroupOf(const SchemaElementDecl* decl, const XMLCh* uri, const XMLCh* localName,
                           const DocumentCache* cache) {
  // The walk begins with the declaration itself, so an element counts as a member of its own
  // group. If c substitutes for b and b for a, asking for a from c visits c, b and a. A null
  // declaration, as for an undeclared name, gives false.
  for (; decl != nullptr; decl = decl->getSubstitutionGroupElem()) {
    if (XMLString::equals(decl->getBaseName(), localName) && XMLString::equals(cache->getSchemaUri(decl->getURI()), uri))
      return true;
  }
  return false;
}

// The null check keeps out empty-sequence(), which has no item type to ask.
bool isAnyItemStar(const SequenceType* type) {
  return type->getItemType() != nullptr && type->getItemType()->getItemTestType() == ItemType::ANY_ITEM_TEST &&
         type->getOccurrenceIndicator() == SequenceType::OCCURS_ANY;
}

bool isNodeTest(ItemType::ItemTestType test) {
  // Depends on the order of the enumeration: the node tests must all be declared up to
  // NAMESPACE_NODE_TEST, and the others after it. A new kind put in the wrong place would change
  // what counts as a subtype of node().
  return test <= ItemType::NAMESPACE_NODE_TEST;
}

}  // namespace

// Reads `name_` without a check, so callers must know that this test has a name.
bool SequenceType::ItemType::nameIs(const XMLCh* uri, const XMLCh* localName) const {
  return XMLString::equals(name_->getName(), localName) && XMLString::equals(nameURI_, uri);
}

// Nodes and function items go to their own overloads. What remains is atomic and can match only an
// atomic type test or item().
bool SequenceType::ItemType::matches(const Item::Ptr& item, DynamicContext* context) const {
  if (item->isNode()) return matches(Node::Ptr(static_cast<const Node*>(item.get())), context);
  if (item->isFunction()) return matches(FunctionRef::Ptr(static_cast<const FunctionRef*>(item.get())), context);
  if (test_ == ATOMIC_TYPE_TEST) return matchesNameType(item, context);
  return test_ == ANY_ITEM_TEST;
}

// A null name or null type is a wildcard, so a test with neither accepts whatever it is given; the
// kind must already have been checked by the caller. With a name set, only nodes can pass.
bool SequenceType::ItemType::matchesNameType(const Item::Ptr& item, const DynamicContext* context) const {
  if (name_ != nullptr) {
    if (!item->isNode()) return false;
    if (!nodeNameIs(Node::Ptr(static_cast<const Node*>(item.get())), nameURI_, name_->getName(), context))
      return false;
  }
  if (type_ == nullptr) return true;
  if (item->isAtomicValue())
    return static_cast<const AnyAtomicType*>(item.get())->isInstanceOfType(typeURI_, type_->getName(), context);
  if (item->isNode())
    return static_cast<const Node*>(item.get())->hasInstanceOfType(typeURI_, type_->getName(), context);
  return false;
}

bool SequenceType::ItemType::matches(const Node::Ptr& node, DynamicContext* context) const {
  // Kinds are compared by pointer and not by text, so this relies on `dmNodeKind` returning the
  // very constants of `Node`.
  const XMLCh* kind = node->dmNodeKind();
  switch (test_) {
  case ELEMENT_TEST:
    if (kind != Node::element_string || !matchesNameType(node, context)) return false;
    // Nilled elements matter only when the test names a type. element(a) accepts a nilled a, while
    // element(a, T) refuses it unless the test allows nilled elements, as element(a, T?) does.
    return type_ == nullptr || allowNilled_ || !isNilled(node, context);
  case ATTRIBUTE_TEST:
    return kind == Node::attribute_string && matchesNameType(node, context);
  case SCHEMA_ELEMENT_TEST:
    return kind == Node::element_string && matchesSchemaElement(node, context);
  case SCHEMA_ATTRIBUTE_TEST:
    return kind == Node::attribute_string && matchesSchemaAttribute(node, context);
  case DOCUMENT_ELEMENT_TEST:
  case DOCUMENT_SCHEMA_ELEMENT_TEST:
    return kind == Node::document_string && matchesDocument(node, context);
  case ANY_NODE_TEST:
  case ANY_ITEM_TEST:
    return true;
  case PI_TEST:
    return kind == Node::processing_instruction_string && matchesNameType(node, context);
  case COMMENT_TEST:
    return kind == Node::comment_string;
  case TEXT_TEST:
    return kind == Node::text_string;
  case NAMESPACE_NODE_TEST:
    return kind == Node::namespace_string;
  case ATOMIC_TYPE_TEST:
  case FUNCTION_TEST:
    return false;
  }
  VANTOR_UNREACHABLE(u"SequenceType::ItemType::matches: unknown test kind");
}

// Only the first element child is looked at; children before it are skipped.
bool SequenceType::ItemType::matchesDocument(const Node::Ptr& document, DynamicContext* context) const {
  // A document test with no name and no type puts no condition on the content, so even a document
  // without element children passes.
  if (name_ == nullptr && type_ == nullptr) return true;
  Result children = document->dmChildren(context, nullptr);
  while (const Item::Ptr child = children->next(context)) {
    const Node::Ptr node(static_cast<const Node*>(child.get()));
    // Comments and processing instructions ahead of the root element are passed over here.
    if (node->dmNodeKind() != Node::element_string) continue;
    return test_ == DOCUMENT_ELEMENT_TEST ? matchesNameType(node, context) : matchesSchemaElement(node, context);
  }
  // Reached when there is no element child, so a test that asks for one fails on such a document.
  return false;
}

// Three conditions must hold in turn: the name, directly or through a substitution group; the type
// from the declaration of this test's name, not of the node's own; and nilled content only where
// that declaration is nillable. `name_` must be set.
bool SequenceType::ItemType::matchesSchemaElement(const Node::Ptr& node, const DynamicContext* context) const {
  const ATQNameOrDerived::Ptr nodeName = node->dmNodeName(context);
  if (nodeName.isNull()) return false;
  const DocumentCache* cache = context->getDocumentCache();
  // Another name must be declared in this test's substitution group.
  if (!nameIs(nodeName->getURI(), nodeName->getName()) &&
      !inSubstitutionGroupOf(cache->getElementDecl(nodeName->getURI(), nodeName->getName()), nameURI_,
                             name_->getName(), cache))
    return false;
  const SchemaElementDecl* decl = cache->getElementDecl(nameURI_, name_->getName());
  // Needed even when the names agree, since a name match says nothing about whether the cache
  // holds a declaration.
  if (decl == nullptr) return false;
  const ComplexTypeInfo* complexType = decl->getComplexTypeInfo();
  if (complexType != nullptr &&
      !node->hasInstanceOfType(complexType->getTypeUri(), complexType->getTypeLocalName(), context))
    return false;
  // The flags are a bit set, so nillable is masked out of them. A node that is not nilled passes
  // whatever they say.
  return !isNilled(node, context) || (decl->getMiscFlags() & SchemaSymbols::XSD_NILLABLE) != 0;
}

// Attributes have no substitution groups, so the name must match exactly. A declaration without a
// validator places no demand on the type.
bool SequenceType::ItemType::matchesSchemaAttribute(const Node::Ptr& node, const DynamicContext* context) const {
  const SchemaAttDef* decl = context->getDocumentCache()->getAttributeDecl(nameURI_, name_->getName());
  if (decl == nullptr || !nodeNameIs(node, nameURI_, name_->getName(), context)) return false;
  const DatatypeValidator* validator = decl->getDatatypeValidator();
  return validator == nullptr ||
         node->hasInstanceOfType(validator->getTypeUri(), validator->getTypeLocalName(), context);
}

// Function items are judged by their signature alone; the function is not called.
bool SequenceType::ItemType::matches(const FunctionRef::Ptr& functionItem, DynamicContext* context) const {
  return matches(functionItem->getSignature(), context);
}

bool SequenceType::ItemType::matches(const FunctionSignature* signature, DynamicContext* context) const {
  // Of the other tests, only item() accepts a function.
  if (test_ != FUNCTION_TEST) return test_ == ANY_ITEM_TEST;
  // A null return type marks function(*), which accepts any number and type of arguments.
  if (returnType_ == nullptr) return true;
  const std::size_t numArgs = argTypes_ != nullptr ? argTypes_->size() : 0;
  // A missing signature counts as having no parameters. The loop can then read `signature` freely,
  // because a null one gets past the count comparison only when there are no arguments to visit.
  const std::size_t numParams = signature != nullptr ? signature->getNumArgs() : 0;
  if (numArgs != numParams) return false;
  // Parameters are compared in the reverse direction: what the test promises to pass must be
  // acceptable to the function. A function taking xs:decimal fits a test with an xs:integer
  // argument, but one taking xs:integer does not fit a test with xs:decimal.
  for (std::size_t i = 0; i < numArgs; ++i) {
    const SequenceType* paramType = (*signature->getArgSpecs())[i]->getType();
    // An undeclared parameter type is item()*, a supertype of every type.
    if (paramType != nullptr && !(*argTypes_)[i]->isSubtypeOf(paramType, context)) return false;
  }
  const SequenceType* signatureReturn = signature != nullptr ? signature->getReturnType() : nullptr;
  // An undeclared return type may yield anything, so only a test that expects item()* can accept
  // it.
  if (signatureReturn == nullptr) return isAnyItemStar(returnType_);
  return signatureReturn->isSubtypeOf(returnType_, context);
}

// Subtypes

bool SequenceType::isSubtypeOf(const SequenceType* other, const StaticContext* context) const {
  // These two lines settle empty-sequence() on either side, so both item types are non-null from
  // here on. Only empty-sequence() is a subtype of itself, and it is also a subtype of any type
  // that allows no items, such as xs:string? or node()*.
  if (other->itemType_ == nullptr) return itemType_ == nullptr;
  if (itemType_ == nullptr) return other->occurrence_ == OCCURS_ANY || other->occurrence_ == OCCURS_OPTIONAL;
  bool occurrenceFits = false;
  // Fits when each length this type allows is also allowed by the other. "+" fits "+" and "*" but
  // not "?", since it may bring two items; "?" does not fit "+", since it may bring none.
  switch (other->occurrence_) {
  case OCCURS_ONCE:
    occurrenceFits = occurrence_ == OCCURS_ONCE;
    break;
  case OCCURS_OPTIONAL:
    occurrenceFits = occurrence_ == OCCURS_ONCE || occurrence_ == OCCURS_OPTIONAL;
    break;
  case OCCURS_ONE_OR_MORE:
    occurrenceFits = occurrence_ == OCCURS_ONCE || occurrence_ == OCCURS_ONE_OR_MORE;
    break;
  case OCCURS_ANY:
    occurrenceFits = true;
    break;
  }
  return occurrenceFits && itemType_->isSubtypeOf(other->itemType_, context);
}

// Switches on the kind of the wider type. Apart from node() and item(), a type can only be a
// subtype of one with the same kind, so schema-element(a) is not treated as a subtype of
// element(a).
bool SequenceType::ItemType::isSubtypeOf(const ItemType* other, const StaticContext* context) const {
  switch (other->test_) {
  case ELEMENT_TEST:
  case DOCUMENT_ELEMENT_TEST:
    return test_ == other->test_ && isSubtypeOfNameType(other, context) && (!allowNilled_ || other->allowNilled_);
  case ATTRIBUTE_TEST:
  case SCHEMA_ATTRIBUTE_TEST:
  case PI_TEST:
    return test_ == other->test_ && isSubtypeOfNameType(other, context);
  case SCHEMA_ELEMENT_TEST:
  case DOCUMENT_SCHEMA_ELEMENT_TEST:
    return test_ == other->test_ && isSubtypeOfSchemaElement(other, context);
  case ANY_NODE_TEST:
    return isNodeTest(test_);
  case COMMENT_TEST:
  case TEXT_TEST:
  case NAMESPACE_NODE_TEST:
    return test_ == other->test_;
  case ANY_ITEM_TEST:
    return true;
  case ATOMIC_TYPE_TEST:
    return test_ == ATOMIC_TYPE_TEST && isSubtypeOfNameType(other, context);
  case FUNCTION_TEST:
    return test_ == FUNCTION_TEST && isSubtypeOfFunction(other, context);
  }
  VANTOR_UNREACHABLE(u"SequenceType::ItemType::isSubtypeOf: unknown test kind");
}

bool SequenceType::ItemType::isSubtypeOfSchemaElement(const ItemType* other, const StaticContext* context) const {
  // Equal names are settled without the cache. The group lookup that follows needs a name on both
  // sides.
  if (isSubtypeOfNameType(other, context)) return true;
  if (name_ == nullptr || other->name_ == nullptr) return false;
  const DocumentCache* cache = context->getDocumentCache();
  return inSubstitutionGroupOf(cache->getElementDecl(nameURI_, name_->getName()), other->nameURI_,
                               other->name_->getName(), cache);
}

// Follows the same directions as matching a signature: parameters are compared from `other` to
// this type, the return type from this type to `other`. So function(xs:decimal) as xs:integer is a
// subtype of function(xs:integer) as xs:decimal.
bool SequenceType::ItemType::isSubtypeOfFunction(const ItemType* other, const StaticContext* context) const {
  if (other->returnType_ == nullptr) return true;
  // function(*) says nothing about its arguments, so it cannot stand in for a function type with a
  // full signature.
  if (returnType_ == nullptr) return false;
  const std::size_t numArgs = argTypes_ != nullptr ? argTypes_->size() : 0;
  const std::size_t otherArgs = other->argTypes_ != nullptr ? other->argTypes_->size() : 0;
  if (numArgs != otherArgs) return false;
  for (std::size_t i = 0; i < numArgs; ++i) {
    if (!(*other->argTypes_)[i]->isSubtypeOf((*argTypes_)[i], context)) return false;
  }
  return returnType_->isSubtypeOf(other->returnType_, context);
}

// Null again means a wildcard, and it is accepted only on the wider side. element(a) is a subtype
// of element(), but element() is not one of element(a), and a test without a type never fits one
// that names a type.
bool SequenceType::ItemType::isSubtypeOfNameType(const ItemType* other, const StaticContext* context) const {
  if (other->name_ != nullptr) {
    // The null test must come first because `nameIs` dereferences the name.
    if (name_ == nullptr || !nameIs(other->nameURI_, other->name_->getName())) return false;
  }
  if (other->type_ == nullptr) return true;
  return type_ != nullptr &&
         context->isTypeOrDerivedFromType(typeURI_, type_->getName(), other->typeURI_, other->type_->getName());
}
