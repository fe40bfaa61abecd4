// Schema import into the document cache and the type and declaration lookups over it.
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/exceptions/LocationInfo.hpp>
#include <vantor/schema/DocumentCacheImpl.hpp>

#include "schema/CacheTestSupport.hpp"
#include "support/TestSupport.hpp"

#include <xercesc/util/RefHashTableOf.hpp>
#include <xercesc/validators/datatype/DatatypeValidator.hpp>
#include <xercesc/validators/datatype/DatatypeValidatorFactory.hpp>
#include <xercesc/validators/schema/ComplexTypeInfo.hpp>
#include <xercesc/validators/schema/SchemaAttDef.hpp>
#include <xercesc/validators/schema/SchemaElementDecl.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

// Imports small schemas into a DocumentCacheImpl and checks what the cache then answers about
// types, elements, attributes and namespace numbers. A test first imports, from named locations or
// through an entity resolver, and then queries, because the answers for a user namespace change
// with the import. The error tests compare the raised text or code, since the import reports a
// refusal by throwing. The derivation tests run tables of type pairs through one shared loop.
XERCES_CPP_NAMESPACE_USE

namespace {

using vt::CacheTest;
using vt::errorCode;
using vt::errorReason;
using vt::utf8;

constexpr const XMLCh* XS = u"http://www.w3.org/2001/XMLSchema";
constexpr const XMLCh* TINY = u"urn:tiny";

class DocumentCacheSchema : public CacheTest {};

// The first location fails to load and the second succeeds, so an import goes on past a failure;
// finding the type code shows that tiny.xsd was the one used.
TEST_F(DocumentCacheSchema, ImportsTheFirstLocationThatLoads) {
  import(TINY, {u"broken.xsd", u"tiny.xsd"});
  EXPECT_NE(cache().getDatatypeValidator(TINY, u"code"), nullptr);
}

TEST_F(DocumentCacheSchema, ImportErrors) {
  const std::string loadError = "An error occurred while trying to load the schema for namespace ";
  const std::string code = " [err:XQST0059]";

  // Both locations fail: the error names the second one and carries its message.
  const std::string both = errorReason([&] { import(u"urn:a", {u"broken.xsd", u"unclosed.xml"}); });
  // rfind with position 0 can match at the start alone, which makes this a prefix test; the
  // parser's own message that follows is left open.
  EXPECT_EQ(both.rfind(loadError + "\"urn:a\" from \"unclosed.xml\": ", 0), 0u) << both;
  EXPECT_NE(both.find("'b'"), std::string::npos) << both;
  EXPECT_EQ(both.substr(both.size() - code.size()), code) << both;

  // Well-formed, but not a valid schema.
  const std::string invalid = errorReason([&] { import(u"urn:b", {u"invalid.xsd"}); });
  EXPECT_EQ(invalid.rfind(loadError + "\"urn:b\" from \"invalid.xsd\": ", 0), 0u) << invalid;

  EXPECT_EQ(errorReason([&] { import(u"urn:c", {}); }), "Schema for namespace \"urn:c\" not found [err:XQST0059]");
  EXPECT_EQ(errorReason([&] { importWithoutLocations(u"urn:d"); }), "Schema not found [err:XQST0059]");
  // A missing file loads no grammar, which ends the import at once.
  EXPECT_EQ(errorReason([&] { import(u"urn:e", {u"nosuch.xsd", u"tiny.xsd"}); }), "Schema not found [err:XQST0059]");

  vt::MapResolver resolver;
  // The schema element is never closed, so the parse fails. With no location to name, the message
  // goes from the namespace straight to the colon, without a from part.
  resolver.texts[u""] = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>";
  cache().setXMLEntityResolver(&resolver);
  const std::string unlocated = errorReason([&] { importWithoutLocations(u"urn:f"); });
  EXPECT_EQ(unlocated.rfind(loadError + "\"urn:f\": ", 0), 0u) << unlocated;
  EXPECT_EQ(unlocated.substr(unlocated.size() - code.size()), code) << unlocated;
}

TEST_F(DocumentCacheSchema, ErrorsCarryTheCallersLocation) {
  const LocationInfo where(u"query.xq", 7, 3);
  try {
    VectorOfStrings none(VantorAllocator<const XMLCh*>(context_.getMemoryManager()));
    cache().addSchemaLocation(TINY, &none, &context_, &where);
    // Covers a call that returns normally; an exception of another type leaves the catch below
    // unmatched and fails the test as well.
    FAIL() << "no error";
  } catch (const StaticErrorException& e) {
    EXPECT_EQ(utf8(e.getOperation()), "DocumentCacheImpl::addSchemaLocation");
    EXPECT_EQ(utf8(e.getQueryFile()), "query.xq");
    EXPECT_EQ(e.getQueryLine(), 7u);
  }
}

TEST_F(DocumentCacheSchema, SecondImportOfANamespaceIsXQST0058) {
  // A failed import still claims its namespace: the second attempt gets the duplicate error
  // instead of a load of tiny.xsd.
  EXPECT_EQ(errorCode([&] { import(u"urn:failed", {u"broken.xsd"}); }), "XQST0059");
  EXPECT_EQ(errorReason([&] { import(u"urn:failed", {u"tiny.xsd"}); }),
            "More than one 'import schema' specifies the same target namespace \"urn:failed\" [err:XQST0058]");
  import(TINY, {u"tiny.xsd"});
  EXPECT_EQ(errorCode([&] { import(TINY, {u"tiny.xsd"}); }), "XQST0058");
}

TEST_F(DocumentCacheSchema, TheXmlSchemaNamespaceImportsSilently) {
  import(XS, {u"nosuch.xsd"});
  // The missing nosuch.xsd raised no error above, yet the namespace was recorded, so a repeat is
  // still a duplicate.
  EXPECT_EQ(errorCode([&] { import(XS, {u"nosuch.xsd"}); }), "XQST0058");
}

TEST_F(DocumentCacheSchema, EntityResolverSuppliesSchemas) {
  vt::MapResolver resolver;
  resolver.texts[u""] =
      "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:mem'>"
      "<xs:simpleType name='word'><xs:restriction base='xs:string'/></xs:simpleType>"
      "<xs:element name='w' type='xs:int'/></xs:schema>";
  cache().setXMLEntityResolver(&resolver);
  // Turned on for the last check, in which the type xs:int can only come from the imported
  // declaration of w.
  cache().setValidateAgainstImports(true);
  importWithoutLocations(u"urn:mem");
  ASSERT_EQ(resolver.asked.size(), 1u);
  EXPECT_EQ(resolver.asked[0], "0||" + utf8(baseURI_.c_str()) + "|urn:mem");
  EXPECT_TRUE(cache().isTypeOrDerivedFromType(u"urn:mem", u"word", XS, u"string"));

  // Recorded under the source's system id, the import reaches the scanner.
  resolver.texts[u"w.xml"] = "<w xmlns='urn:mem'>5</w>";
  EXPECT_EQ(vt::findEvent(load(u"w.xml"), "</w"), "</w xs:int");
}

// Type keys of a namespace too long for a key built on the stack.
TEST_F(DocumentCacheSchema, LookUpsInALongNamespace) {
  const std::string ns = "urn:" + std::string(300, 'n');
  vt::MapResolver resolver;
  // The prefix t is bound to the target namespace itself, so that t:word and t:box refer to types
  // declared in this same schema.
  resolver.texts[u""] = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' xmlns:t='" + ns +
                        "' targetNamespace='" + ns +
                        "'>"
                        "<xs:simpleType name='word'><xs:restriction base='xs:string'/></xs:simpleType>"
                        "<xs:complexType name='box'><xs:simpleContent><xs:extension base='t:word'/>"
                        "</xs:simpleContent></xs:complexType>"
                        "<xs:element name='b' type='t:box'/><xs:attribute name='a' type='t:word'/></xs:schema>";
  cache().setXMLEntityResolver(&resolver);
  // Widening one char at a time is right here because the URI is pure ASCII. The string must also
  // outlive the c_str pointers used below.
  const std::u16string uri(ns.begin(), ns.end());
  importWithoutLocations(uri.c_str());
  EXPECT_NE(cache().getDatatypeValidator(uri.c_str(), u"word"), nullptr);
  EXPECT_NE(cache().getComplexTypeInfo(uri.c_str(), u"box"), nullptr);
  EXPECT_EQ(cache().getComplexTypeInfo(uri.c_str(), u"word"), nullptr);
  EXPECT_NE(cache().getElementDecl(uri.c_str(), u"b"), nullptr);
  EXPECT_NE(cache().getAttributeDecl(uri.c_str(), u"a"), nullptr);
  // box extends word and word restricts xs:string, so the answer needs a walk from a complex type
  // with simple content to its simple base and on to the built-in type.
  EXPECT_TRUE(cache().isTypeOrDerivedFromType(uri.c_str(), u"box", XS, u"string"));
  EXPECT_FALSE(cache().isTypeOrDerivedFromType(uri.c_str(), u"box", XS, u"integer"));
}

// One question with its expected answer: is the first type the same as, or derived from, the
// second? The order of the two pairs matters, and a uri may be null.
struct DerivationCase {
  const XMLCh* uri;
  const XMLCh* name;
  const XMLCh* uriToCheck;
  const XMLCh* nameToCheck;
  bool derived;
};

template <std::size_t N>
void expectDerivations(const DocumentCacheImpl& cache, const DerivationCase (&cases)[N]) {
  for (const DerivationCase& c : cases) {
    // Names the pair in a failure, as the expectation alone would not tell which row went wrong.
    // One row has a null name, which passes through utf8 here too.
    SCOPED_TRACE(utf8(c.name) + " from " + utf8(c.nameToCheck));
    EXPECT_EQ(cache.isTypeOrDerivedFromType(c.uri, c.name, c.uriToCheck, c.nameToCheck), c.derived);
  }
}

TEST_F(DocumentCacheSchema, IsTypeOrDerivedFromType) {
  import(TINY, {u"tiny.xsd"});
  // The relation is reflexive but directed: integer derives from decimal, not the reverse.
  // NMTOKENS is a list type, so it lies outside anyAtomicType. A type the cache does not know
  // still counts as derived from anyType, but not from something more specific such as string.
  const DerivationCase cases[] = {
      {XS, u"integer", XS, u"decimal", true},
      {XS, u"integer", XS, u"anyAtomicType", true},
      {XS, u"decimal", XS, u"integer", false},
      {XS, u"integer", XS, u"integer", true},
      {XS, u"integer", XS, u"anySimpleType", true},
      {XS, u"NMTOKENS", XS, u"anyAtomicType", false},
      {u"urn:nosuch", u"thing", XS, u"anyType", true},
      {u"urn:nosuch", u"thing", XS, u"string", false},
      {nullptr, u"same", u"", u"same", true},
      {TINY, u"code", XS, u"token", true},
      {TINY, u"code", XS, u"string", true},
      {TINY, u"code", XS, u"integer", false},
      {TINY, u"extended", TINY, u"base", true},
      {TINY, u"base", TINY, u"extended", false},
      {TINY, u"price", XS, u"decimal", true},
      {TINY, u"price", XS, u"string", false},
  };
  expectDerivations(cache(), cases);
}

// Values name their types by the registry's own constants, queries by texts of
// their own: both must give one answer, for the library's own types too.
TEST_F(DocumentCacheSchema, BuiltInDerivationIsTheSameByAddressAndByText) {
  // The false keeps the enumerator from adopting the table: the registry belongs to Xerces and
  // must survive the enumerator's destruction.
  XERCES_CPP_NAMESPACE::RefHashTableOfEnumerator<XERCES_CPP_NAMESPACE::DatatypeValidator> types(
      XERCES_CPP_NAMESPACE::DatatypeValidatorFactory::getBuiltInRegistry(), false);
  // Holds the registry's key pointers, not copies, since the comparison below depends on passing
  // the original addresses.
  std::vector<const XMLCh*> names;
  while (types.hasMoreElements()) names.push_back(static_cast<const XMLCh*>(types.nextElementKey()));
  // With a nearly empty registry the nested loops would pass while comparing almost nothing; 41
  // names already give 1,681 pairs.
  ASSERT_GT(names.size(), 40u);
  const XMLCh* const xs = XERCES_CPP_NAMESPACE::SchemaSymbols::fgURI_SCHEMAFORSCHEMA;
  const XMLCh* const intName = XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_INT;
  const XMLCh* const decimalName = XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_DECIMAL;
  for (const XMLCh* a : names) {
    // Same characters at another address, so a match by pointer is ruled out.
    const std::u16string aText(a);
    for (const XMLCh* b : names) {
      const std::u16string bText(b);
      SCOPED_TRACE(utf8(a) + " from " + utf8(b));
      // Checks that both ways agree, not that the answer is right; the table below pins down
      // selected answers.
      EXPECT_EQ(cache().isTypeOrDerivedFromType(xs, a, xs, b),
                cache().isTypeOrDerivedFromType(XS, aText.c_str(), XS, bText.c_str()));
    }
  }
  // Pairs such as int and long appear in both directions, to catch an answer given without regard
  // to order. A null name has to give false and must not be dereferenced.
  const DerivationCase cases[] = {
      {xs, u"dayTimeDuration", xs, u"duration", true},
      {xs, u"yearMonthDuration", xs, u"dayTimeDuration", false},
      {xs, u"untypedAtomic", xs, u"anyAtomicType", true},
      {xs, u"anyAtomicType", xs, u"anySimpleType", true},
      {xs, u"anySimpleType", xs, u"anyAtomicType", false},
      {xs, u"ID", xs, u"NCName", true},
      {xs, u"int", xs, u"long", true},
      {xs, u"long", xs, u"int", false},
      {xs, u"unsignedByte", xs, u"nonNegativeInteger", true},
      {xs, u"string", xs, u"anyType", true},
      {xs, u"untyped", xs, u"anyType", true},
      {xs, u"anyType", xs, u"untyped", false},
      // The registry's own name constants in another namespace are no built-in types.
      {u"urn:nosuch", intName, xs, decimalName, false},
      {xs, intName, u"urn:nosuch", intName, false},
      {xs, nullptr, xs, decimalName, false},
  };
  expectDerivations(cache(), cases);
}

TEST_F(DocumentCacheSchema, IsTypeDefined) {
  EXPECT_TRUE(cache().isTypeDefined(XS, u"untyped"));
  EXPECT_TRUE(cache().isTypeDefined(XS, u"anyType"));
  EXPECT_TRUE(cache().isTypeDefined(XS, u"integer"));
  EXPECT_FALSE(cache().isTypeDefined(XS, u"nosuch"));
  EXPECT_FALSE(cache().isTypeDefined(u"urn:nosuch", u"untyped"));
  // The same question is asked before and after the import, so the order of these lines matters:
  // the answer turns from false to true.
  EXPECT_FALSE(cache().isTypeDefined(TINY, u"code"));
  import(TINY, {u"tiny.xsd"});
  EXPECT_TRUE(cache().isTypeDefined(TINY, u"code"));
  EXPECT_TRUE(cache().isTypeDefined(TINY, u"extended"));
}

TEST_F(DocumentCacheSchema, DeclarationLookups) {
  import(TINY, {u"tiny.xsd"});
  import(nullptr, {u"nons.xsd"});

  const DatatypeValidator* code = cache().getDatatypeValidator(TINY, u"code");
  // An ASSERT, not an EXPECT, because the next line dereferences the pointer.
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(utf8(code->getTypeLocalName()), "code");
  EXPECT_NE(cache().getDatatypeValidator(XS, u"integer"), nullptr);
  // A null namespace selects the schema imported above from nons.xsd.
  EXPECT_NE(cache().getDatatypeValidator(nullptr, u"small"), nullptr);
  EXPECT_EQ(cache().getDatatypeValidator(TINY, u"nosuch"), nullptr);

  const ComplexTypeInfo* extended = cache().getComplexTypeInfo(TINY, u"extended");
  ASSERT_NE(extended, nullptr);
  EXPECT_EQ(utf8(extended->getTypeLocalName()), "extended");
  // code exists but is a simple type, so the lookup for complex types returns null.
  EXPECT_EQ(cache().getComplexTypeInfo(TINY, u"code"), nullptr);
  EXPECT_EQ(cache().getComplexTypeInfo(u"urn:nosuch", u"extended"), nullptr);

  const SchemaElementDecl* root = cache().getElementDecl(TINY, u"root");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(utf8(root->getBaseName()), "root");
  EXPECT_NE(cache().getElementDecl(nullptr, u"s"), nullptr);
  EXPECT_EQ(cache().getElementDecl(TINY, u"n"), nullptr);  // local
  EXPECT_EQ(cache().getElementDecl(u"urn:nosuch", u"root"), nullptr);

  EXPECT_NE(cache().getAttributeDecl(TINY, u"global"), nullptr);
  EXPECT_EQ(cache().getAttributeDecl(TINY, u"code"), nullptr);  // local
  EXPECT_EQ(cache().getAttributeDecl(u"urn:nosuch", u"global"), nullptr);
}

TEST_F(DocumentCacheSchema, SchemaUriNumbers) {
  import(TINY, {u"tiny.xsd"});
  const unsigned int id = cache().getSchemaUriId(TINY);
  // 0 is the answer for an unknown namespace, so a real number must differ from it; the number
  // then leads back to the same URI.
  EXPECT_NE(id, 0u);
  EXPECT_EQ(utf8(cache().getSchemaUri(id)), "urn:tiny");
  EXPECT_EQ(cache().getSchemaUriId(u"urn:never-seen"), 0u);
  EXPECT_EQ(cache().getSchemaUriId(u"urn:never-seen"), 0u);  // looked up, not added
  EXPECT_EQ(cache().getSchemaUri(0), nullptr);
  EXPECT_EQ(cache().getSchemaUri(1000000), nullptr);
}

}  // namespace
