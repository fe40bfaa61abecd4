// Sequence types: an item type with an occurrence indicator, resolved once
// against the static context, matched against items and lazy sequences, and
// the function conversion rules for values passed to declared types.
#pragma once

#include <vantor/exceptions/LocationInfo.hpp>
#include <vantor/items/FunctionRef.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/memory/VantorAllocator.hpp>
#include <vantor/runtime/Result.hpp>

#include <xercesc/util/XMemory.hpp>
#include <xercesc/util/XercesDefs.hpp>

#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class XMLBuffer;
XERCES_CPP_NAMESPACE_END

class ASTNode;
class DynamicContext;
class FunctionSignature;
class QualifiedName;
class StaticContext;
class StaticType;
class XPath2MemoryManager;

class SequenceType;
/// The argument types of a function test; lives in the query's arena.
typedef std::vector<SequenceType*, VantorAllocator<SequenceType*>> VectorOfSequenceTypes;

/// One item type and an occurrence indicator, or empty-sequence() (no item
/// type). Its location is that of the type in the query text, used for the
/// errors it raises. Built by the parser or the engine, resolved by
/// `staticResolution` and read-only afterwards. Owns its item type.
class SequenceType : public LocationInfo, public XERCES_CPP_NAMESPACE::XMemory {
public:
  enum OccurrenceIndicator { OCCURS_ONCE = 0, OCCURS_ANY = 1, OCCURS_ONE_OR_MORE = 2, OCCURS_OPTIONAL = 3 };

  /// A kind test, item(), an atomic type or a function test. Owns its name,
  /// its type and its return type; the argument-type vector and its members
  /// belong to the arena. Matching never raises: the declarations a schema
  /// test needs at run time were checked by `staticResolution`.
  class ItemType : public XERCES_CPP_NAMESPACE::XMemory {
  public:
    enum ItemTestType {
      ELEMENT_TEST = 0,
      ATTRIBUTE_TEST = 1,
      SCHEMA_ELEMENT_TEST = 2,
      SCHEMA_ATTRIBUTE_TEST = 3,
      DOCUMENT_SCHEMA_ELEMENT_TEST = 4,
      ANY_NODE_TEST = 5,
      PI_TEST = 6,
      COMMENT_TEST = 7,
      TEXT_TEST = 8,
      DOCUMENT_ELEMENT_TEST = 9,
      NAMESPACE_NODE_TEST = 10,
      ANY_ITEM_TEST = 11,
      ATOMIC_TYPE_TEST = 12,
      FUNCTION_TEST = 13
    };

    /// Unresolved; takes ownership of `name` and `type` (either may be null:
    /// a wildcard or no test).
    explicit ItemType(ItemTestType test, QualifiedName* name = nullptr, QualifiedName* type = nullptr);
    /// A resolved atomic type test; `typeName` ("prefix:local" or "local")
    /// is split and pooled in `mm`, `typeURI` is kept as given.
    ItemType(const XMLCh* typeURI, const XMLCh* typeName, XPath2MemoryManager* mm);
    /// A resolved function test over `argTypes` (not owned; null for none);
    /// takes ownership of `returnType`, null for function(*).
    ItemType(VectorOfSequenceTypes* argTypes, SequenceType* returnType);
    ~ItemType();
    ItemType(const ItemType&) = delete;
    ItemType& operator=(const ItemType&) = delete;

    ItemTestType getItemTestType() const { return test_; }
    void setItemTestType(ItemTestType test) { test_ = test; }
    /// The type of element(N, T?) was followed by a question mark.
    bool getAllowNilled() const { return allowNilled_; }
    void setAllowNilled(bool value) { allowNilled_ = value; }
    /// Null for a wildcard or a test without a name.
    const QualifiedName* getName() const { return name_; }
    /// Takes ownership and deletes the previous name.
    void setName(QualifiedName* name);
    /// Null for a test without a type.
    const QualifiedName* getType() const { return type_; }
    /// Takes ownership and deletes the previous type.
    void setType(QualifiedName* type);
    /// Null before resolution and for no namespace.
    const XMLCh* getNameURI() const { return nameURI_; }
    const XMLCh* getTypeURI() const { return typeURI_; }
    /// Null when this is not a function test or has no argument types.
    const VectorOfSequenceTypes* getArgumentTypes() const { return argTypes_; }
    /// Null for function(*) and for every other test.
    const SequenceType* getReturnType() const { return returnType_; }

    /// Resolves prefixes once (the URIs are kept afterwards), then checks the
    /// type and the schema declarations on every call: an unknown or
    /// non-atomic atomic type raises `StaticErrorException` (XPST0051), an
    /// unknown type in any other test `XPath2ErrorException` (XPTY0004), a
    /// missing global declaration `StaticErrorException` (XPST0081), an
    /// unbound prefix the context's error; all at `location`.
    void staticResolution(StaticContext* context, const LocationInfo* location);
    /// Whether the context lacks a type or global declaration that this
    /// resolved type names; `missing` then describes the first one.
    bool lacksDefinition(const StaticContext* context, XERCES_CPP_NAMESPACE::XMLBuffer& missing) const;
    /// The static type of one item of this type; `isExact` tells whether it
    /// alone decides a match. Unknown atomic types raise `TypeNotFoundException`.
    void getStaticType(StaticType& out, const StaticContext* context, bool& isExact,
                       const LocationInfo* location) const;
    /// The query text; `addBrackets` brackets a function test whose return
    /// type has no occurrence indicator, so that one can follow.
    void toBuffer(XERCES_CPP_NAMESPACE::XMLBuffer& buffer, bool addBrackets) const;

    bool matches(const Item::Ptr& item, DynamicContext* context) const;
    bool matches(const Node::Ptr& node, DynamicContext* context) const;
    /// Matches the item's signature.
    bool matches(const FunctionRef::Ptr& functionItem, DynamicContext* context) const;
    /// A null signature counts as one without parameters or return type.
    bool matches(const FunctionSignature* signature, DynamicContext* context) const;
    /// The name and type parts: a node's name, an atomic value's or node's type.
    bool matchesNameType(const Item::Ptr& item, const DynamicContext* context) const;
    /// An element named by this test or by a member of its substitution
    /// group, of the declaration's complex type, nilled only when the
    /// declaration is nillable.
    bool matchesSchemaElement(const Node::Ptr& node, const DynamicContext* context) const;

    /// Whether every item of this type is of type `other`.
    bool isSubtypeOf(const ItemType* other, const StaticContext* context) const;
    /// The name and type part of `isSubtypeOf`.
    bool isSubtypeOfNameType(const ItemType* other, const StaticContext* context) const;

  private:
    void resolveNames(const StaticContext* context, const LocationInfo* location);
    void checkType(const StaticContext* context, const LocationInfo* location);
    void checkDeclarations(const StaticContext* context, const LocationInfo* location) const;
    bool nameIs(const XMLCh* uri, const XMLCh* localName) const;
    bool matchesDocument(const Node::Ptr& document, DynamicContext* context) const;
    bool matchesSchemaAttribute(const Node::Ptr& node, const DynamicContext* context) const;
    bool isSubtypeOfSchemaElement(const ItemType* other, const StaticContext* context) const;
    bool isSubtypeOfFunction(const ItemType* other, const StaticContext* context) const;
    void nameTypeToBuffer(XERCES_CPP_NAMESPACE::XMLBuffer& buffer) const;
    void functionToBuffer(XERCES_CPP_NAMESPACE::XMLBuffer& buffer, bool addBrackets) const;

    ItemTestType test_;
    QualifiedName* name_ = nullptr;
    QualifiedName* type_ = nullptr;
    const XMLCh* nameURI_ = nullptr;
    const XMLCh* typeURI_ = nullptr;
    bool allowNilled_ = false;
    VectorOfSequenceTypes* argTypes_ = nullptr;
    SequenceType* returnType_ = nullptr;
    bool resolved_ = false;
  };

  /// The lazy occurrence check of `occurrenceMatches`; defined in the .cpp.
  class OccurrenceMatchesResult;
  /// The lazy item check of `typeMatches`; defined in the .cpp.
  class TypeMatchesResult;

  /// empty-sequence().
  SequenceType();
  /// Takes ownership of `itemType` (null means empty-sequence()).
  SequenceType(ItemType* itemType, OccurrenceIndicator occurrence);
  /// An atomic type made by the engine itself, already resolved; the item
  /// type is allocated from `mm` (see the atomic `ItemType` constructor).
  SequenceType(const XMLCh* typeURI, const XMLCh* typeName, OccurrenceIndicator occurrence, XPath2MemoryManager* mm);
  virtual ~SequenceType();
  SequenceType(const SequenceType&) = delete;
  SequenceType& operator=(const SequenceType&) = delete;

  /// Null for empty-sequence().
  ItemType* getItemType() const { return itemType_; }
  /// Deletes the previous item type and takes ownership of the new one.
  void setItemType(ItemType* itemType);
  /// Not consulted for empty-sequence().
  OccurrenceIndicator getOccurrenceIndicator() const { return occurrence_; }
  void setOccurrence(OccurrenceIndicator occurrence) { occurrence_ = occurrence; }
  /// Requires an item type.
  ItemType::ItemTestType getItemTestType() const { return itemType_->getItemTestType(); }
  /// Null without an item type.
  const XMLCh* getNameURI() const { return itemType_ != nullptr ? itemType_->getNameURI() : nullptr; }
  const XMLCh* getTypeURI() const { return itemType_ != nullptr ? itemType_->getTypeURI() : nullptr; }
  /// The item type's name and type; require an item type.
  const QualifiedName* getConstrainingName() const { return itemType_->getName(); }
  const QualifiedName* getConstrainingType() const { return itemType_->getType(); }

  /// Resolves the item type, if any, at this type's own location; errors as
  /// `ItemType::staticResolution`.
  void staticResolution(StaticContext* context);
  /// Raises `StaticErrorException` (XQST0036) at `location` when the
  /// context lacks a type or global declaration that this resolved type
  /// names: a declaration of an imported module, resolved under that
  /// module's schemas, is referred to under the importer's.
  void checkDefinitionsInScope(const StaticContext* context, const LocationInfo* location) const;
  /// The static type of the whole sequence, the empty type for empty-sequence().
  void getStaticType(StaticType& out, const StaticContext* context, bool& isExact,
                     const LocationInfo* location) const;
  /// The query text, as written in messages and query plans.
  void toBuffer(XERCES_CPP_NAMESPACE::XMLBuffer& buffer) const;

  /// Whether every sequence of this type is of type `other`.
  bool isSubtypeOf(const SequenceType* other, const StaticContext* context) const;

  /// `result` with its number of items checked lazily: reads at most two
  /// items on the first pull and then hands the rest over untouched. A
  /// mismatch raises `XPath2TypeMatchException` with `errorCode` (for
  /// example "err:XPTY0004"; not copied) at `location`. This type must
  /// outlive the result.
  Result occurrenceMatches(const Result& result, const LocationInfo* location, const XMLCh* errorCode) const;
  /// `result` with every item checked against the item type as it is pulled;
  /// raises as `occurrenceMatches`. Use after the occurrence check for
  /// empty-sequence(), which lets no item through here.
  Result typeMatches(const Result& result, const LocationInfo* location, const XMLCh* errorCode) const;
  /// Both checks.
  Result matches(const Result& result, const LocationInfo* location, const XMLCh* errorCode) const;

  /// The function conversion rules as expression nodes around `argument`
  /// (atomization and promotions for an atomic type, coercion for a typed
  /// function test, ending in a treat-as check), not yet resolved. Defined
  /// with those expression nodes.
  ASTNode* convertFunctionArg(ASTNode* argument, StaticContext* context, bool numericFunction,
                              const LocationInfo* location);
  /// The function conversion rules applied lazily to a value: atomization and
  /// the promotions for an atomic type (none of them in XPath 1.0
  /// compatibility mode, where a single-item type takes the first item,
  /// through fn:string or fn:number for xs:string and xs:double), then
  /// `matches`. Function items are not coerced here.
  Result convertFunctionArg(const Result& value, DynamicContext* context, bool xpath1Compatible,
                            const LocationInfo* location, const XMLCh* errorCode) const;

private:
  ItemType* itemType_ = nullptr;
  OccurrenceIndicator occurrence_ = OCCURS_ONCE;
};
