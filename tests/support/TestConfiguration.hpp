// A configuration for unit tests of the contexts, with doubles of the
// document cache and the item factory.
#pragma once

#include <vantor/context/ItemFactory.hpp>
#include <vantor/schema/DocumentCache.hpp>
#include <vantor/simple-api/VantorConfiguration.hpp>

#include <functional>
#include <string>

namespace vt {

/// Knows the names of the XML Schema primitive types and xs:integer
/// (`getPrimitiveTypeIndex`, `getPrimitiveTypeName`; any other name raises
/// `TypeNotFoundException`). Every other operation raises an internal error
/// naming itself; tests that need values use the real item factory of
/// `TestValueContext`.
class TestItemFactory : public ItemFactory {
public:
  // The override compiles only because the base destructor is virtual, so the double can be
  // deleted through the ItemFactory pointer that createItemFactory of TestConfiguration returns.
  ~TestItemFactory() override;

  // The flag comes back through isPrimitive, so a caller has to pass a variable. It is needed
  // because xs:integer is known here too, although XML Schema derives it from xs:decimal and does
  // not count it as primitive. An unknown name leaves by exception, so neither the result nor the
  // flag may be used then.
  AnyAtomicTypeEnums::AtomicObjectType getPrimitiveTypeIndex(const XMLCh* typeURI, const XMLCh* typeName,
                                                             bool& isPrimitive) const override;
  // The reverse direction of getPrimitiveTypeIndex. Both names come back through references to
  // pointers, so the caller receives addresses rather than copies of the text.
  void getPrimitiveTypeName(AnyAtomicTypeEnums::AtomicObjectType type, const XMLCh*& typeURI,
                            const XMLCh*& typeName) const override;
  // The three overloads differ in their leading arguments: an index alone, an index with a type
  // name, or a type name alone. All of them must be overridden, since a signature left out would
  // hide the inherited one or leave the class abstract.
  AnyAtomicTypePtr createDerivedFromAtomicType(AnyAtomicTypeEnums::AtomicObjectType type, const XMLCh* value,
                                               const DynamicContext* context) override;
  // Type URI, type name and value share one pointer type, so the compiler accepts them in a wrong
  // order. The order is URI, local name, value throughout this interface.
  AnyAtomicTypePtr createDerivedFromAtomicType(AnyAtomicTypeEnums::AtomicObjectType type, const XMLCh* typeURI,
                                               const XMLCh* typeName, const XMLCh* value,
                                               const DynamicContext* context) override;
  AnyAtomicTypePtr createDerivedFromAtomicType(const XMLCh* typeURI, const XMLCh* typeName, const XMLCh* value,
                                               const DynamicContext* context) override;
  // The numeric and the lexical form are separate overloads. Both have to raise on their own, so
  // that a test notices whichever way the tested code builds its number.
  RefCountPointer<const ATDoubleOrDerived> createDouble(const MAPM& value, const DynamicContext* context) override;
  RefCountPointer<const ATDoubleOrDerived> createDouble(const XMLCh* value, const DynamicContext* context) override;
  RefCountPointer<const ATDoubleOrDerived> createDoubleOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                 const MAPM& value,
                                                                 const DynamicContext* context) override;
  RefCountPointer<const ATDoubleOrDerived> createDoubleOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                 const XMLCh* value,
                                                                 const DynamicContext* context) override;
  RefCountPointer<const ATFloatOrDerived> createFloat(const MAPM& value, const DynamicContext* context) override;
  RefCountPointer<const ATFloatOrDerived> createFloat(const XMLCh* value, const DynamicContext* context) override;
  RefCountPointer<const ATFloatOrDerived> createFloatOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                               const MAPM& value,
                                                               const DynamicContext* context) override;
  RefCountPointer<const ATFloatOrDerived> createFloatOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                               const XMLCh* value,
                                                               const DynamicContext* context) override;
  // A plain int is an exact match for this overload, so createInteger(5, context) comes here and
  // not to the MAPM form below.
  RefCountPointer<const ATDecimalOrDerived> createInteger(int value, const DynamicContext* context) override;
  RefCountPointer<const ATDecimalOrDerived> createInteger(const MAPM& value, const DynamicContext* context) override;
  RefCountPointer<const ATDecimalOrDerived> createInteger(const XMLCh* value, const DynamicContext* context) override;
  // There is no overload for text here, unlike createInteger, so a caller has to hold a number
  // already.
  RefCountPointer<const ATDecimalOrDerived> createNonNegativeInteger(const MAPM& value,
                                                                     const DynamicContext* context) override;
  RefCountPointer<const ATDecimalOrDerived> createDecimal(const MAPM& value, const DynamicContext* context) override;
  RefCountPointer<const ATDecimalOrDerived> createDecimal(const XMLCh* value, const DynamicContext* context) override;
  RefCountPointer<const ATDecimalOrDerived> createDecimalOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                   const MAPM& value,
                                                                   const DynamicContext* context) override;
  RefCountPointer<const ATDecimalOrDerived> createDecimalOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                   const XMLCh* value,
                                                                   const DynamicContext* context) override;
  // The date and time types are made from their lexical form only; none of these methods takes a
  // number.
  RefCountPointer<const ATDateOrDerived> createDate(const XMLCh* value, const DynamicContext* context) override;
  RefCountPointer<const ATDateOrDerived> createDateOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                             const XMLCh* value,
                                                             const DynamicContext* context) override;
  RefCountPointer<const ATDateTimeOrDerived> createDateTime(const XMLCh* value, const DynamicContext* context) override;
  RefCountPointer<const ATDateTimeOrDerived> createDateTimeOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                     const XMLCh* value,
                                                                     const DynamicContext* context) override;
  RefCountPointer<const ATTimeOrDerived> createTime(const XMLCh* value, const DynamicContext* context) override;
  RefCountPointer<const ATTimeOrDerived> createTimeOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                             const XMLCh* value,
                                                             const DynamicContext* context) override;
  // The Gregorian types from here to createGYearOrDerived have no short form without a type name,
  // so a caller must name the type even for the primitive one.
  RefCountPointer<const ATGDayOrDerived> createGDayOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                             const XMLCh* value,
                                                             const DynamicContext* context) override;
  RefCountPointer<const ATGMonthDayOrDerived> createGMonthDayOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                       const XMLCh* value,
                                                                       const DynamicContext* context) override;
  RefCountPointer<const ATGMonthOrDerived> createGMonthOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                 const XMLCh* value,
                                                                 const DynamicContext* context) override;
  RefCountPointer<const ATGYearMonthOrDerived> createGYearMonthOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                         const XMLCh* value,
                                                                         const DynamicContext* context) override;
  RefCountPointer<const ATGYearOrDerived> createGYearOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                               const XMLCh* value,
                                                               const DynamicContext* context) override;
  // Durations come as two separate families, and the text overloads of both take the same
  // arguments, so only the method name tells them apart.
  RefCountPointer<const ATDurationOrDerived> createDayTimeDuration(const XMLCh* value,
                                                                   const DynamicContext* context) override;
  // The number counts seconds here and months in createYearMonthDuration, so the same MAPM stands
  // for very different lengths in the two methods.
  RefCountPointer<const ATDurationOrDerived> createDayTimeDuration(const MAPM& seconds,
                                                                   const DynamicContext* context) override;
  RefCountPointer<const ATDurationOrDerived> createYearMonthDuration(const XMLCh* value,
                                                                     const DynamicContext* context) override;
  RefCountPointer<const ATDurationOrDerived> createYearMonthDuration(const MAPM& months,
                                                                     const DynamicContext* context) override;
  RefCountPointer<const ATStringOrDerived> createString(const XMLCh* value, const DynamicContext* context) override;
  RefCountPointer<const ATStringOrDerived> createStringOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                 const XMLCh* value,
                                                                 const DynamicContext* context) override;
  // The result is the general atomic pointer, as for createAnyURI, while createString returns a
  // string class. Code that needs string operations on it has to convert first.
  AnyAtomicTypePtr createUntypedAtomic(const XMLCh* value, const DynamicContext* context) override;
  // A pointer converts to bool implicitly. A narrow literal such as "false" would therefore choose
  // this overload and count as true, whereas u"false" matches the XMLCh overload exactly.
  RefCountPointer<const ATBooleanOrDerived> createBoolean(bool value, const DynamicContext* context) override;
  RefCountPointer<const ATBooleanOrDerived> createBoolean(const BoolResult& value,
                                                          const DynamicContext* context) override;
  RefCountPointer<const ATBooleanOrDerived> createBoolean(const XMLCh* value, const DynamicContext* context) override;
  RefCountPointer<const ATBooleanOrDerived> createBooleanOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                   bool value, const DynamicContext* context) override;
  RefCountPointer<const ATBooleanOrDerived> createBooleanOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                                   const XMLCh* value,
                                                                   const DynamicContext* context) override;
  AnyAtomicTypePtr createAnyURI(const XMLCh* value, const DynamicContext* context) override;
  // The prefix stands between URI and local name, while the constructor of TestQName takes only
  // URI and name. All three have the same type, so a swap goes unnoticed by the compiler.
  RefCountPointer<const ATQNameOrDerived> createQName(const XMLCh* uri, const XMLCh* prefix, const XMLCh* name,
                                                      const DynamicContext* context) override;
  // The first two names describe the type and the next three the value, five pointers of one type
  // in a row.
  RefCountPointer<const ATQNameOrDerived> createQNameOrDerived(const XMLCh* typeURI, const XMLCh* typeName,
                                                               const XMLCh* uri, const XMLCh* prefix, const XMLCh* name,
                                                               const DynamicContext* context) override;
};

/// Keeps its entity resolver and PSVI flag, answers `isTypeOrDerivedFromType`
/// by equal names, counts schema imports and makes derived caches of its own
/// kind. `parseDocument` into a context runs `parseHook` (which may raise) and
/// yields no node. Every other operation raises an internal error.
class TestDocumentCache : public DocumentCache {
public:
  TestDocumentCache() = default;
  ~TestDocumentCache() override;

  // Empty until a test assigns it. It takes no arguments, so a hook that needs the source or the
  // context has to capture them itself.
  std::function<void()> parseHook;
  // Each cache object has its own counters starting at zero, so what happens in a derived cache
  // has to be read from that cache and not from its parent.
  int schemaImports = 0;
  int derivedCaches = 0;

  // Loading by URI is not covered by parseHook. A test that needs a document has to go through
  // parseDocument or override this method.
  Node::Ptr loadDocument(const XMLCh* uri, DynamicContext* context, const QueryPathNode* projection) override;
  // The answer is a null node even when the hook returns normally, so the code under test must
  // cope with a parse that gives nothing.
  Node::Ptr parseDocument(XERCES_CPP_NAMESPACE::InputSource& source, DynamicContext* context,
                          const QueryPathNode* projection) override;
  // This overload reports to an event handler and returns nothing. It is not the one that
  // parseHook serves.
  void parseDocument(XERCES_CPP_NAMESPACE::InputSource& source, EventHandler* handler,
                     DynamicContext* context) override;
  // Only the pointer is stored, and a former resolver is replaced without being deleted. The
  // resolver must stay alive as long as someone may ask for it; passing null clears it.
  void setXMLEntityResolver(XERCES_CPP_NAMESPACE::XMLEntityResolver* handler) override { entityResolver_ = handler; }
  XERCES_CPP_NAMESPACE::XMLEntityResolver* getXMLEntityResolver() const override { return entityResolver_; }
  bool getDoPSVI() const override { return doPSVI_; }
  // The flag is merely remembered for getDoPSVI, so a test can check that a setting reached the
  // cache.
  void setDoPSVI(bool value) override { doPSVI_ = value; }
  // This pair stores and answers like the PSVI pair and does not raise, but it starts out false.
  bool getValidateAgainstImports() const override { return validateAgainstImports_; }
  void setValidateAgainstImports(bool value) override { validateAgainstImports_ = value; }
  // Accepted and ignored rather than raised, so code that merges the types of another cache runs
  // on. Nothing is taken over, and later type questions are answered as before.
  void addRunTimeTypes(const DocumentCache*) override {}
  // No derivation is followed. Asking whether xs:integer is derived from xs:decimal gives false,
  // since the names differ, although XML Schema says otherwise; a test that depends on derivation
  // needs a real cache.
  bool isTypeOrDerivedFromType(const XMLCh* uri, const XMLCh* typeName, const XMLCh* uriToCheck,
                               const XMLCh* typeNameToCheck) const override;
  // Raises where a plain false might look like a valid answer, so a test learns that its code asks
  // for schema knowledge.
  bool isTypeDefined(const XMLCh* uri, const XMLCh* typeName) const override;
  void addSchemaLocation(const XMLCh* uri, VectorOfStrings* locations, StaticContext* context,
                         const LocationInfo* location) override;
  unsigned int getSchemaUriId(const XMLCh* uri) const override;
  const XMLCh* getSchemaUri(unsigned int id) const override;
  // The Xerces lookups from here to getAttributeDecl raise instead of returning null, because a
  // null pointer could be taken for a type or declaration that does not exist.
  XERCES_CPP_NAMESPACE::GrammarResolver* getGrammarResolver() const override;
  XERCES_CPP_NAMESPACE::DatatypeValidator* getDatatypeValidator(const XMLCh* uri, const XMLCh* typeName) const override;
  XERCES_CPP_NAMESPACE::ComplexTypeInfo* getComplexTypeInfo(const XMLCh* uri, const XMLCh* typeName) const override;
  XERCES_CPP_NAMESPACE::SchemaElementDecl* getElementDecl(const XMLCh* elementUri,
                                                          const XMLCh* elementName) const override;
  XERCES_CPP_NAMESPACE::SchemaAttDef* getAttributeDecl(const XMLCh* attributeUri,
                                                       const XMLCh* attributeName) const override;
  // The result has the base type, but the object is again a TestDocumentCache, so a test may cast
  // it down to reach its hook and counters.
  DocumentCache* createDerivedCache(XERCES_CPP_NAMESPACE::MemoryManager* mm) override;

private:
  // Null until setXMLEntityResolver is called, so a fresh cache reports no resolver.
  XERCES_CPP_NAMESPACE::XMLEntityResolver* entityResolver_ = nullptr;
  // Starts true, so a test of this setting has to pass false to see a change.
  bool doPSVI_ = true;
  bool validateAgainstImports_ = false;
};

/// Makes test doubles for every context it configures: a `TestDocumentCache`,
/// a `TestItemFactory`, no sequence builder, update factory or plan writer,
/// and the default URI resolver `makeDefaultResolver` returns (none when it
/// is unset). Counts the hook calls; `interruptHook` may raise.
class TestConfiguration : public VantorConfiguration {
public:
  // Called with the memory manager of the context being set up, so the resolver can be allocated
  // from it. Leaving it empty is valid and means no default resolver.
  std::function<URIResolver*(XERCES_CPP_NAMESPACE::MemoryManager*)> makeDefaultResolver;
  // TestContext::setInterruptHook assigns this one. An exception from it travels out of
  // testInterrupt to the evaluation that asked.
  std::function<void()> interruptHook;
  // Nothing declared here resets the counters. A configuration used for several contexts adds them
  // up, so a test should compare differences or take a fresh configuration.
  int staticContextsPopulated = 0;
  int dynamicContextsPopulated = 0;
  int sequenceBuildersMade = 0;
  int updateFactoriesMade = 0;
  // TestContext::getInterruptCount converts this to unsigned, which holds as long as the count is
  // never negative.
  int interruptTests = 0;

  DocumentCache* createDocumentCache(XERCES_CPP_NAMESPACE::MemoryManager* mm) override;
  // The null result means that code under test must not build sequences through the context, but
  // the request is still counted.
  SequenceBuilder* createSequenceBuilder(const DynamicContext* context) override;
  // The item factory double works from fixed type names, so values cannot be made through a
  // context configured here.
  ItemFactory* createItemFactory(DocumentCache* cache, XERCES_CPP_NAMESPACE::MemoryManager* mm) override;
  // Answers null like createSequenceBuilder, with its own counter, so a test can tell which of the
  // two was requested.
  UpdateFactory* createUpdateFactory(XERCES_CPP_NAMESPACE::MemoryManager* mm) override;
  URIResolver* createDefaultURIResolver(XERCES_CPP_NAMESPACE::MemoryManager* mm) override;
  // Null as well, but no counter belongs to it, so a request for a plan writer leaves no trace.
  ASTToXML* createASTToXML() override;
  void populateStaticContext(StaticContext* context) override;
  void populateDynamicContext(DynamicContext* context) override;
  // TestContext::getInterruptCount reads the count kept for these calls, which lets a test prove
  // that a long evaluation asks for interrupts at all.
  void testInterrupt() override;
};

}  // namespace vt
