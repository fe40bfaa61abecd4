// Test doubles of the configuration, the document cache and the item factory.
#include "support/TestConfiguration.hpp"

#include "support/TestSupport.hpp"

#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/optimizer/ASTToXML.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

// Stands in for the library's configuration with objects that do very little and count how they
// are used. The configuration hands out a cache and an item factory, which answer a few type
// questions themselves and raise an "unsupported" error for operations a test is not expected to
// reach. Hooks let a test run its own code during a parse or an interrupt check. Counters are
// raised before a method returns its null or does nothing more, so tests can see that a call took
// place.
XERCES_CPP_NAMESPACE_USE

namespace vt {

namespace {

// Used both to recognise built-in types and as the URI given back for a primitive type.
const XMLCh schemaNamespace[] = u"http://www.w3.org/2001/XMLSchema";

// In the order of AnyAtomicType::AtomicObjectType.
const XMLCh* const primitiveNames[] = {
    u"anySimpleType", u"anyURI",           u"base64Binary", u"boolean",  u"date",  u"dateTime", u"dayTimeDuration",
    u"decimal",       u"double",           u"duration",     u"float",    u"gDay",  u"gMonth",   u"gMonthDay",
    u"gYear",         u"gYearMonth",       u"hexBinary",    u"NOTATION", u"QName", u"string",   u"time",
    u"untypedAtomic", u"yearMonthDuration"};

}  // namespace

TestItemFactory::~TestItemFactory() = default;

// Maps a type name to its primitive index. Names in the table report themselves as primitive, two
// further schema names map to a base with `isPrimitive` false, and the rest raise
// TypeNotFoundException.
AnyAtomicTypeEnums::AtomicObjectType TestItemFactory::getPrimitiveTypeIndex(const XMLCh* typeURI, const XMLCh* typeName,
                                                                            bool& isPrimitive) const {
  if (XMLString::equals(typeURI, schemaNamespace)) {
    // The index in the table is the enum value, so the table needs exactly NumAtomicObjectTypes
    // entries in enum order. For example, "boolean" is at position 3 and returns the enumerator
    // with value 3.
    for (int i = 0; i < AnyAtomicTypeEnums::NumAtomicObjectTypes; ++i) {
      if (!XMLString::equals(typeName, primitiveNames[i])) continue;
      isPrimitive = true;
      return AnyAtomicTypeEnums::AtomicObjectType(i);
    }
    isPrimitive = false;
    // xs:integer is derived from xs:decimal, so it yields the decimal index but is not itself
    // primitive.
    if (XMLString::equals(typeName, u"integer")) return AnyAtomicTypeEnums::AOT_DECIMAL;
    if (XMLString::equals(typeName, u"anyAtomicType")) return AnyAtomicTypeEnums::AOT_ANY_SIMPLE_TYPE;
  }
  // Reached for a foreign namespace or an unknown schema name. Null parts are left out of the
  // message, so a null URI with name "foo" reads `Type :foo not found`.
  XMLBuffer reason(127, XMLPlatformUtils::fgMemoryManager);
  reason.append(u"Type ");
  if (typeURI != nullptr) reason.append(typeURI);
  reason.append(u':');
  if (typeName != nullptr) reason.append(typeName);
  reason.append(u" not found");
  // This throws, which is why no return value follows.
  VANTOR_RAISE(TypeNotFoundException, u"TestItemFactory::getPrimitiveTypeIndex", reason.getRawBuffer(), nullptr);
}

// The inverse of the table lookup above. Both results point to static arrays, so the caller must
// not free them, and `type` must be a valid table index because it is not checked.
void TestItemFactory::getPrimitiveTypeName(AnyAtomicTypeEnums::AtomicObjectType type, const XMLCh*& typeURI,
                                           const XMLCh*& typeName) const {
  typeURI = schemaNamespace;
  typeName = primitiveNames[type];
}

// Defines a member that only raises, naming itself in the error. The empty u"" literal joins the
// stringized name and makes it UTF-16, so createDate passes u"createDate". The bodies have no
// return statement and so rely on raiseUnsupported() not returning.
#define VT_UNSUPPORTED(result, name, params)         \
  result TestItemFactory::name params {              \
    raiseUnsupported(u"TestItemFactory", u"" #name); \
  }
// Shorthands for parameter lists that recur below: a text value, a number, and a type URI and name
// with a value. The parentheses keep each list a single macro argument despite its commas.
#define VT_TEXT(result, name) VT_UNSUPPORTED(result, name, (const XMLCh*, const DynamicContext*))
#define VT_NUMBER(result, name) VT_UNSUPPORTED(result, name, (const MAPM&, const DynamicContext*))
#define VT_DERIVED(result, name) \
  VT_UNSUPPORTED(result, name, (const XMLCh*, const XMLCh*, const XMLCh*, const DynamicContext*))

// Overloads share a name and differ in their parameter lists, so the error names the method but
// not which overload was called.
VT_UNSUPPORTED(ItemFactory::AnyAtomicTypePtr, createDerivedFromAtomicType,
               (AnyAtomicTypeEnums::AtomicObjectType, const XMLCh*, const DynamicContext*))
VT_UNSUPPORTED(ItemFactory::AnyAtomicTypePtr, createDerivedFromAtomicType,
               (AnyAtomicTypeEnums::AtomicObjectType, const XMLCh*, const XMLCh*, const XMLCh*, const DynamicContext*))
VT_DERIVED(ItemFactory::AnyAtomicTypePtr, createDerivedFromAtomicType)
VT_NUMBER(RefCountPointer<const ATDoubleOrDerived>, createDouble)
VT_TEXT(RefCountPointer<const ATDoubleOrDerived>, createDouble)
VT_UNSUPPORTED(RefCountPointer<const ATDoubleOrDerived>, createDoubleOrDerived,
               (const XMLCh*, const XMLCh*, const MAPM&, const DynamicContext*))
VT_DERIVED(RefCountPointer<const ATDoubleOrDerived>, createDoubleOrDerived)
VT_NUMBER(RefCountPointer<const ATFloatOrDerived>, createFloat)
VT_TEXT(RefCountPointer<const ATFloatOrDerived>, createFloat)
VT_UNSUPPORTED(RefCountPointer<const ATFloatOrDerived>, createFloatOrDerived,
               (const XMLCh*, const XMLCh*, const MAPM&, const DynamicContext*))
VT_DERIVED(RefCountPointer<const ATFloatOrDerived>, createFloatOrDerived)
VT_UNSUPPORTED(RefCountPointer<const ATDecimalOrDerived>, createInteger, (int, const DynamicContext*))
VT_NUMBER(RefCountPointer<const ATDecimalOrDerived>, createInteger)
VT_TEXT(RefCountPointer<const ATDecimalOrDerived>, createInteger)
VT_NUMBER(RefCountPointer<const ATDecimalOrDerived>, createNonNegativeInteger)
VT_NUMBER(RefCountPointer<const ATDecimalOrDerived>, createDecimal)
VT_TEXT(RefCountPointer<const ATDecimalOrDerived>, createDecimal)
VT_UNSUPPORTED(RefCountPointer<const ATDecimalOrDerived>, createDecimalOrDerived,
               (const XMLCh*, const XMLCh*, const MAPM&, const DynamicContext*))
VT_DERIVED(RefCountPointer<const ATDecimalOrDerived>, createDecimalOrDerived)
VT_TEXT(RefCountPointer<const ATDateOrDerived>, createDate)
VT_DERIVED(RefCountPointer<const ATDateOrDerived>, createDateOrDerived)
VT_TEXT(RefCountPointer<const ATDateTimeOrDerived>, createDateTime)
VT_DERIVED(RefCountPointer<const ATDateTimeOrDerived>, createDateTimeOrDerived)
VT_TEXT(RefCountPointer<const ATTimeOrDerived>, createTime)
VT_DERIVED(RefCountPointer<const ATTimeOrDerived>, createTimeOrDerived)
VT_DERIVED(RefCountPointer<const ATGDayOrDerived>, createGDayOrDerived)
VT_DERIVED(RefCountPointer<const ATGMonthDayOrDerived>, createGMonthDayOrDerived)
VT_DERIVED(RefCountPointer<const ATGMonthOrDerived>, createGMonthOrDerived)
VT_DERIVED(RefCountPointer<const ATGYearMonthOrDerived>, createGYearMonthOrDerived)
VT_DERIVED(RefCountPointer<const ATGYearOrDerived>, createGYearOrDerived)
VT_TEXT(RefCountPointer<const ATDurationOrDerived>, createDayTimeDuration)
VT_NUMBER(RefCountPointer<const ATDurationOrDerived>, createDayTimeDuration)
VT_TEXT(RefCountPointer<const ATDurationOrDerived>, createYearMonthDuration)
VT_NUMBER(RefCountPointer<const ATDurationOrDerived>, createYearMonthDuration)
VT_TEXT(RefCountPointer<const ATStringOrDerived>, createString)
VT_DERIVED(RefCountPointer<const ATStringOrDerived>, createStringOrDerived)
VT_TEXT(ItemFactory::AnyAtomicTypePtr, createUntypedAtomic)
VT_UNSUPPORTED(RefCountPointer<const ATBooleanOrDerived>, createBoolean, (bool, const DynamicContext*))
VT_UNSUPPORTED(RefCountPointer<const ATBooleanOrDerived>, createBoolean, (const BoolResult&, const DynamicContext*))
VT_TEXT(RefCountPointer<const ATBooleanOrDerived>, createBoolean)
VT_UNSUPPORTED(RefCountPointer<const ATBooleanOrDerived>, createBooleanOrDerived,
               (const XMLCh*, const XMLCh*, bool, const DynamicContext*))
VT_DERIVED(RefCountPointer<const ATBooleanOrDerived>, createBooleanOrDerived)
VT_TEXT(ItemFactory::AnyAtomicTypePtr, createAnyURI)
VT_DERIVED(RefCountPointer<const ATQNameOrDerived>, createQName)
VT_UNSUPPORTED(RefCountPointer<const ATQNameOrDerived>, createQNameOrDerived,
               (const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*, const DynamicContext*))
#undef VT_DERIVED
#undef VT_NUMBER
#undef VT_TEXT
#undef VT_UNSUPPORTED

TestDocumentCache::~TestDocumentCache() = default;

// The input is not read. The hook runs first, so a test can observe the call or throw from it, and
// otherwise the caller gets a null node.
Node::Ptr TestDocumentCache::parseDocument(InputSource&, DynamicContext*, const QueryPathNode*) {
  if (parseHook) parseHook();
  return Node::Ptr();
}

// Types match only by equal URI and name, with no walk up the hierarchy: xs:integer is not
// reported as derived from xs:decimal. XMLString::equals treats null and empty strings as equal,
// so a null URI matches an empty one.
bool TestDocumentCache::isTypeOrDerivedFromType(const XMLCh* uri, const XMLCh* typeName, const XMLCh* uriToCheck,
                                                const XMLCh* typeNameToCheck) const {
  return XMLString::equals(uri, uriToCheck) && XMLString::equals(typeName, typeNameToCheck);
}

void TestDocumentCache::addSchemaLocation(const XMLCh*, VectorOfStrings*, StaticContext*, const LocationInfo*) {
  // The schema is not loaded; a test can only see how many imports were requested.
  ++schemaImports;
}

DocumentCache* TestDocumentCache::createDerivedCache(MemoryManager* mm) {
  // The count is kept on the parent cache, not on the new one.
  ++derivedCaches;
  TestDocumentCache* derived = new (mm) TestDocumentCache();
  // The PSVI setting is carried over to the derived cache, but the parse hook is not.
  derived->setDoPSVI(doPSVI_);
  return derived;
}

// The same idea as the item factory's macro, with a fourth argument for the const qualifier.
// Non-const members leave it empty, hence the trailing comma in their uses.
#define VT_UNSUPPORTED(result, name, params, qualifier) \
  result TestDocumentCache::name params qualifier {     \
    raiseUnsupported(u"TestDocumentCache", u"" #name);  \
  }

// The parseDocument overload that sends events to a handler raises here, while the one returning a
// node has its own body above.
VT_UNSUPPORTED(Node::Ptr, loadDocument, (const XMLCh*, DynamicContext*, const QueryPathNode*), )
VT_UNSUPPORTED(void, parseDocument, (InputSource&, EventHandler*, DynamicContext*), )
VT_UNSUPPORTED(bool, isTypeDefined, (const XMLCh*, const XMLCh*), const)
VT_UNSUPPORTED(unsigned int, getSchemaUriId, (const XMLCh*), const)
VT_UNSUPPORTED(const XMLCh*, getSchemaUri, (unsigned int), const)
VT_UNSUPPORTED(GrammarResolver*, getGrammarResolver, (), const)
VT_UNSUPPORTED(DatatypeValidator*, getDatatypeValidator, (const XMLCh*, const XMLCh*), const)
VT_UNSUPPORTED(ComplexTypeInfo*, getComplexTypeInfo, (const XMLCh*, const XMLCh*), const)
VT_UNSUPPORTED(SchemaElementDecl*, getElementDecl, (const XMLCh*, const XMLCh*), const)
VT_UNSUPPORTED(SchemaAttDef*, getAttributeDecl, (const XMLCh*, const XMLCh*), const)
#undef VT_UNSUPPORTED

DocumentCache* TestConfiguration::createDocumentCache(MemoryManager* mm) {
  // Allocated from the given memory manager, so the cache's lifetime is tied to that manager.
  return new (mm) TestDocumentCache();
}

SequenceBuilder* TestConfiguration::createSequenceBuilder(const DynamicContext*) {
  ++sequenceBuildersMade;
  // No builder is supplied, so code under test that goes on to construct nodes through it has
  // nothing to call.
  return nullptr;
}

ItemFactory* TestConfiguration::createItemFactory(DocumentCache*, MemoryManager* mm) {
  // The document cache is ignored because this factory answers type questions from its own table.
  return new (mm) TestItemFactory();
}

UpdateFactory* TestConfiguration::createUpdateFactory(MemoryManager*) {
  ++updateFactoriesMade;
  // Null here too; the counter shows that a factory was asked for.
  return nullptr;
}

URIResolver* TestConfiguration::createDefaultURIResolver(MemoryManager* mm) {
  // Without a maker set by the test there is no default resolver. With one, the memory manager is
  // passed on to it.
  return makeDefaultResolver ? makeDefaultResolver(mm) : nullptr;
}

ASTToXML* TestConfiguration::createASTToXML() {
  return new ASTToXML;
}

void TestConfiguration::populateStaticContext(StaticContext*) {
  // Nothing is added to the context, so it keeps the state it had before this call.
  ++staticContextsPopulated;
}

void TestConfiguration::populateDynamicContext(DynamicContext*) {
  ++dynamicContextsPopulated;
}

void TestConfiguration::testInterrupt() {
  // Counted before the hook runs, so a hook that throws to simulate an interruption still leaves
  // its call in the count.
  ++interruptTests;
  if (interruptHook) interruptHook();
}

}  // namespace vt
