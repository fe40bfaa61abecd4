// The datatype factories (whitespace rules, validation, errors) and the
// lookup from any atomic type to its primitive.
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/DatatypeFactory.hpp>
#include <vantor/items/DatatypeLookup.hpp>
#include <vantor/memory/ProxyMemoryManager.hpp>
#include <vantor/memory/StringPool.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/exceptions/VantorException.hpp>

#include "items/ValueTestFixture.hpp"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/validators/datatype/DatatypeValidatorFactory.hpp>

#include <set>
#include <string>

// Checks how a type name leads to the factory of its primitive and how that factory turns text
// into a value. DatatypeLookup resolves built-in and schema-defined names alike. The chosen
// factory normalises whitespace by the type's rule, validates the text and builds the value with
// the requested type name. Types added to the context's schema cache are visible to the fixture's
// lookup, which is built earlier over that same cache. The last test repeats the lookup's
// construction under failing allocations and expects all memory to be returned.
XERCES_CPP_NAMESPACE_USE

namespace {

typedef AnyAtomicType::AtomicObjectType Type;

// Gives each test a lookup of its own over the context's schema cache. Factories are compared by
// pointer, so both sides of a comparison have to come from this one object.
class DatatypeLookupTest : public vt::ValueTest {
protected:
  // The base class is constructed first, so the context and its schema cache exist when the lookup
  // takes the cache's address. The lookup is also destroyed before them.
  DatatypeLookupTest() : lookup(&context.schemaCache(), XMLPlatformUtils::fgMemoryManager) {}

  // Reports through isPrimitive whether the name is itself a primitive or a type derived from one.
  // An unknown name raises TypeNotFoundException instead of returning null.
  const DatatypeFactory* byName(const XMLCh* uri, const XMLCh* name, bool& isPrimitive) const {
    return lookup.lookupDatatype(uri, name, isPrimitive);
  }

  DatatypeLookup lookup;
};

TEST_F(DatatypeLookupTest, EveryPrimitiveIsMadeFromTextByName) {
  // Indexed by enum value, and each text is already canonical because the test expects it back
  // unchanged. The double is 1.5E7 since a value that large is written with an exponent.
  const char* const texts[] = {"x",    "http://a/b", "AQID",     "true",    "2024-02-29", "2024-02-29T10:00:00",
                               "PT1H", "1.5",        "1.5E7",    "P1Y",     "2.5",        "---05",
                               "--05", "--05-01",    "2024",     "2024-05", "0F",         "n",
                               "q",    "s",          "10:00:00", "u",       "P1Y2M"};
  for (int i = 0; i < AnyAtomicType::NumAtomicObjectTypes; ++i) {
    const Type index = static_cast<Type>(i);
    const XMLCh* name = DatatypeLookup::getPrimitiveTypeName(index);
    SCOPED_TRACE(vt::utf8(name));
    // Builds by name, while the checks below compare with the index, so a name that led to the
    // wrong primitive would show.
    const AnyAtomicType::Ptr made = factory()->createDerivedFromAtomicType(xs, name, XStr(texts[i]).str(), &context);
    EXPECT_EQ(made->getPrimitiveTypeIndex(), index);
    EXPECT_EQ(vt::utf8(made->getTypeName()), vt::utf8(name));
    EXPECT_EQ(vt::utf8(made->getPrimitiveTypeName()), vt::utf8(name));
    EXPECT_EQ(text(made), texts[i]);
    // An assertion that ends the test on null, because the next lines dereference the pointer.
    ASSERT_NE(lookup.lookupDatatype(index), nullptr);
    EXPECT_EQ(lookup.lookupDatatype(index)->getPrimitiveTypeIndex(), index);
    EXPECT_EQ(vt::utf8(lookup.lookupDatatype(index)->getPrimitiveTypeName()), vt::utf8(name));
  }
  // Lookup by index answers null outside 0 to 22, unlike lookup by name, which raises.
  EXPECT_EQ(lookup.lookupDatatype(static_cast<Type>(23)), nullptr);
  EXPECT_EQ(lookup.lookupDatatype(static_cast<Type>(-1)), nullptr);
}

// Derived names resolve to the factory of their primitive however many steps lie between:
// unsignedByte is several restrictions below decimal and yields the same factory as integer.
TEST_F(DatatypeLookupTest, NamesFindTheirPrimitive) {
  bool isPrimitive = false;
  EXPECT_EQ(byName(xs, u"string", isPrimitive), lookup.getStringFactory());
  EXPECT_TRUE(isPrimitive);
  EXPECT_EQ(byName(xs, u"integer", isPrimitive), lookup.getDecimalFactory());
  EXPECT_FALSE(isPrimitive);
  EXPECT_EQ(byName(xs, u"unsignedByte", isPrimitive), lookup.getDecimalFactory());
  EXPECT_EQ(byName(xs, u"NMTOKEN", isPrimitive), lookup.getStringFactory());
  EXPECT_EQ(byName(xs, u"untypedAtomic", isPrimitive), lookup.getUntypedAtomicFactory());
  // The flag was last seen false, so this also shows that each lookup writes it afresh.
  EXPECT_TRUE(isPrimitive);
  DatatypeValidator* integers = DatatypeValidatorFactory::getBuiltInRegistry()->get(u"integer");
  // Added after the lookup was constructed, so the lookup has to consult the cache at the time of
  // the call.
  context.schemaCache().addType(u"urn:t", u"small", integers, u"maxInclusive", u"10");
  EXPECT_EQ(byName(u"urn:t", u"small", isPrimitive), lookup.getDecimalFactory());
  EXPECT_FALSE(isPrimitive);

  struct Unknown {
    const XMLCh* uri;
    const XMLCh* name;
    const char* reason;
  };
  // The namespace is part of the key, so string in urn:t is unknown. A null URI prints as nothing
  // before the colon, and anyAtomicType is refused because it has no primitive of its own.
  const Unknown unknown[] = {
      {u"urn:t", u"string", "Type urn:t:string not found [err:XPST0051]"},
      {nullptr, u"thing", "Type :thing not found [err:XPST0051]"},
      {xs, u"anyAtomicType", "Type http://www.w3.org/2001/XMLSchema:anyAtomicType not found [err:XPST0051]"},
      {xs, u"NOTATIONS", "Type http://www.w3.org/2001/XMLSchema:NOTATIONS not found [err:XPST0051]"},
  };
  for (const Unknown& u : unknown) {
    SCOPED_TRACE(u.reason);
    try {
      byName(u.uri, u.name, isPrimitive);
      ADD_FAILURE() << "no error";
    } catch (const TypeNotFoundException& e) {
      EXPECT_EQ(vt::utf8(e.getReason()), u.reason);
    }
  }
}

// The same text gives different values by type: string keeps it, token trims it and collapses
// inner runs to one space, and normalizedString swaps each tab or newline for a space without
// shortening the text.
TEST_F(DatatypeLookupTest, WhitespaceRulesComeFromTheValidator) {
  const DatatypeFactory* strings = lookup.getStringFactory();
  EXPECT_EQ(text(strings->createInstance(u"  a \t b  ", &context)), "  a \t b  ");
  EXPECT_EQ(text(strings->createInstance(xs, u"token", u"  a \t b  ", &context)), "a b");
  EXPECT_EQ(text(strings->createInstance(xs, u"normalizedString", u" a\tb\nc ", &context)), " a b c ");
  // Two effects meet here: the spaces are collapsed before reading, and the trailing zero goes
  // when the value is printed.
  EXPECT_EQ(text(value("decimal", " 12.50 ")), "12.5");
  EXPECT_EQ(text(lookup.getUntypedAtomicFactory()->createInstance(u" \t any text ", &context)), " \t any text ");
  // A text already in shape is used as it is; the value keeps its own copy,
  // not one in the context's pool.
  const XMLCh* shaped = u"a b";
  // Read just before the call, so strings pooled by earlier steps do not count.
  const unsigned int pooledBefore = context.getMemoryManager()->getStringPool()->getCount();
  EXPECT_EQ(text(strings->createInstance(xs, u"token", shaped, &context)), "a b");
  EXPECT_EQ(context.getMemoryManager()->getStringPool()->getCount(), pooledBefore);
}

// A text refused by the primitive type has a reason without an error code, while one refused by a
// derived type has the code appended. An unknown type raises a different exception, from a
// different operation.
TEST_F(DatatypeLookupTest, LexicalErrorsCarryTheValidatorsMessage) {
  const DatatypeFactory* decimals = lookup.getDecimalFactory();
  try {
    decimals->createInstance(u"abc", &context);
    ADD_FAILURE() << "no error";
  } catch (const InvalidLexicalSpaceException& e) {
    EXPECT_EQ(vt::utf8(e.getOperation()), "DatatypeFactory::createInstance");
    EXPECT_EQ(vt::utf8(e.getReason()).find("[err:"), std::string::npos);
  }
  try {
    decimals->createInstance(xs, u"byte", u"300", &context);
    ADD_FAILURE() << "no error";
  } catch (const InvalidLexicalSpaceException& e) {
    const std::string reason = vt::utf8(e.getReason());
    // The last 15 characters are the space, the brackets and the code. The validator's own words
    // before them are left unchecked.
    EXPECT_EQ(reason.substr(reason.size() - 15), " [err:FORG0001]");
  }
  try {
    decimals->createInstance(u"urn:t", u"missing", u"1", &context);
    ADD_FAILURE() << "no error";
  } catch (const TypeNotFoundException& e) {
    EXPECT_EQ(vt::utf8(e.getOperation()), "DatatypeFactoryTemplate::createInstance");
    EXPECT_EQ(vt::utf8(e.getReason()), "Type urn:t:missing not found [err:XPST0051]");
  }
}

// The bool covers the text alone: a bad text gives false, but an unknown type still raises, as the
// last line shows.
TEST_F(DatatypeLookupTest, CheckInstanceAnswersWithoutRaising) {
  MemoryManager* mm = context.getMemoryManager();
  EXPECT_FALSE(lookup.getBooleanFactory()->checkInstance(u"yes", mm));
  EXPECT_TRUE(lookup.getBooleanFactory()->checkInstance(u"1", mm));
  EXPECT_TRUE(lookup.getStringFactory()->checkInstance(xs, u"NCName", u"ab", mm));
  // The leading space is fatal because checkInstance tests the text as given. createInstance would
  // collapse the whitespace first.
  EXPECT_FALSE(lookup.getStringFactory()->checkInstance(xs, u"NCName", u" ab", mm));
  EXPECT_THROW(lookup.getStringFactory()->checkInstance(u"urn:t", u"missing", u"ab", mm), TypeNotFoundException);
}

TEST_F(DatatypeLookupTest, DerivedTypesCarryTheirNameAndFacets) {
  DatatypeValidator* integers = DatatypeValidatorFactory::getBuiltInRegistry()->get(u"integer");
  context.schemaCache().addType(u"urn:t", u"small", integers, u"maxInclusive", u"10");
  const AnyAtomicType::Ptr seven = factory()->createDerivedFromAtomicType(u"urn:t", u"small", u"7", &context);
  EXPECT_EQ(vt::utf8(seven->getTypeURI()), "urn:t");
  EXPECT_EQ(typeName(seven), "small");
  EXPECT_TRUE(seven->isInstanceOfType(xs, u"integer", &context));
  EXPECT_TRUE(seven->isInstanceOfType(xs, u"anyAtomicType", &context));
  // 7 would fit in an int, but membership follows the chain of base types, and small derives
  // directly from integer.
  EXPECT_FALSE(seven->isInstanceOfType(xs, u"int", &context));
  EXPECT_EQ(vt::errorCode([&] { factory()->createDerivedFromAtomicType(u"urn:t", u"small", u"11", &context); }),
            "FORG0001");
  // Arithmetic on a derived integer type yields xs:integer.
  const Numeric::Ptr sum = static_cast<const Numeric*>(seven.get())->add(integer("1"), &context);
  EXPECT_EQ(typeName(sum), "integer");
  EXPECT_EQ(text(sum), "8");
  // A cast to the derived type whose facets the value breaks.
  EXPECT_EQ(vt::errorReason([&] { integer("11")->castAs(AnyAtomicType::AOT_DECIMAL, u"urn:t", u"small", &context); }),
            "Value does not conform to facets [err:FORG0001]");
}

// Moves the failing allocation one step further each round until a round completes, so each
// allocation the work makes gets its turn to fail. After each round the outer manager must hold
// nothing.
TEST_F(DatatypeLookupTest, FailedAllocationsLeaveNothingBehind) {
  for (std::size_t n = 1;; ++n) {
    SCOPED_TRACE(n);
    vt::FailingMemoryManager outer;
    bool completed = false;
    {
      // Lives in the inner block so that it is destroyed, and has released its memory, before the
      // live count is read below.
      ProxyMemoryManager mm(&outer);
      outer.failAt(n);
      try {
        const DatatypeLookup failing(&context.schemaCache(), &mm);
        // Carries the work past the lookup's construction, so later rounds can fail while a
        // finished lookup exists and must be unwound.
        for (int i = 0; i < 100; ++i) mm.createInteger(i);
        completed = true;
      } catch (const VantorException& e) {
        EXPECT_EQ(e.getCode(), 54);
      }
    }
    EXPECT_EQ(outer.live(), 0u);
    // Ends the otherwise endless loop, after the check above, so the round without a failure is
    // checked for leftovers too.
    if (completed) break;
  }
}

}  // namespace
