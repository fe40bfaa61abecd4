// Sequence types: their text forms, static resolution and its errors, and
// the static types they stand for.
#include <vantor/ast/StaticType.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/QualifiedName.hpp>
#include <vantor/schema/SequenceType.hpp>

#include "SequenceTypeTestSupport.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

namespace vt {
namespace {

// Checks sequence types by reading them from query syntax, resolving them against the fixture's
// static context and looking at the result. Four properties are covered: the printed text, the
// names and namespaces bound by resolution, the errors resolution raises, and the static type
// derived from the resolved type. Tables of cases drive the larger tests, and smaller tests handle
// what depends on changing the context or on types built by hand. A static type can be asked for
// only after resolution, which is why those tests start from `resolved`, while the error test uses
// `parse` and resolves on its own.
struct TextCase {
  const char* written;
  const char* printed;  // null: as written
};

// Every test kind and every occurrence indicator, resolved against the
// fixture's bindings (p, s, xs) and no default element namespace.
const TextCase textCases[] = {
    {"empty-sequence()", nullptr},
    {"item()", nullptr},
    {"item()?", nullptr},
    {"item()*", nullptr},
    {"item()+", nullptr},
    {"node()", nullptr},
    {"text()*", nullptr},
    {"comment()?", nullptr},
    {"namespace-node()+", nullptr},
    {"processing-instruction()", nullptr},
    {"processing-instruction(target)*", nullptr},
    {"element()", nullptr},
    {"element(a)", nullptr},
    {"element(p:a)+", nullptr},
    {"element(p:a, xs:integer)", nullptr},
    {"element(*, xs:integer)?", nullptr},
    {"element(p:a, xs:integer?)", "element(p:a, xs:integer)"},
    {"element(p:a, xs:anyType)", "element(p:a)"},
    {"element(*, s:headType)*", nullptr},
    {"attribute()", nullptr},
    {"attribute(x)?", nullptr},
    {"attribute(p:x, xs:int)", nullptr},
    {"attribute(*, s:small)+", nullptr},
    {"schema-element(s:head)", nullptr},
    {"schema-element(s:member)*", nullptr},
    {"schema-attribute(s:code)?", nullptr},
    {"document-node()", nullptr},
    {"document-node(element(p:a))", nullptr},
    {"document-node(element(*, xs:integer))?", nullptr},
    {"document-node(schema-element(s:head))+", nullptr},
    {"xs:integer", nullptr},
    {"xs:anyAtomicType?", nullptr},
    {"xs:string*", nullptr},
    {"s:small+", nullptr},
    {"function(*)", nullptr},
    {"function(*)*", nullptr},
    {"function() as item()*", nullptr},
    {"function(xs:integer) as xs:string", nullptr},
    {"(function(xs:integer) as xs:string)?", nullptr},
    {"(function(xs:integer, item()*) as xs:string)*", "(function(xs:integer,item()*) as xs:string)*"},
    {"function(xs:integer) as xs:string+*", nullptr},
    {"function(function(*)) as (function() as node())?", nullptr},
};

// Rows with a second text show what printing does not keep: the `?` after a type name, an
// `xs:anyType` constraint, and the space after a comma between parameters. In
// `function(xs:integer) as xs:string+*` the `+` belongs to the return type and the `*` to the
// function test; where the return type has no indicator, parentheses are needed to keep the two
// apart.
TEST_F(SequenceTypeTest, TextFormOfEveryKindAndOccurrence) {
  for (const TextCase& c : textCases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(text(resolved(c.written)), c.printed != nullptr ? c.printed : c.written);
  }
}

// A name that took the default namespace has no prefix to print, so its URI appears in braces.
TEST_F(SequenceTypeTest, NamesPrintWithTheirPrefixXsOrTheURIInBraces) {
  context.setDefaultElementAndTypeNS(u"urn:d");
  EXPECT_EQ(text(resolved("element(a)")), "element({urn:d}a)");
  EXPECT_EQ(text(resolved("document-node(element(a))")), "document-node(element({urn:d}a))");
  // Attribute and processing-instruction names take no default namespace.
  EXPECT_EQ(text(resolved("attribute(a)")), "attribute(a)");
  EXPECT_EQ(text(resolved("processing-instruction(a)")), "processing-instruction(a)");
  // Put back to null so that nothing below depends on the default; the types that follow are built
  // directly and are not resolved at all.
  context.setDefaultElementAndTypeNS(nullptr);

  // Types the engine makes itself have no prefix.
  EXPECT_EQ(text(new (mm()) SequenceType(kXS, u"integer", SequenceType::OCCURS_ANY, mm())), "xs:integer*");
  // The fixture binds `s` to this namespace, yet the URI is printed: a type made without a prefix
  // does not search the context for one.
  EXPECT_EQ(text(new (mm()) SequenceType(kSubstNS, u"small", SequenceType::OCCURS_ONCE, mm())), "{urn:subst}small");
  // With no namespace there are no braces either, just the local name and the indicator.
  EXPECT_EQ(text(new (mm()) SequenceType(nullptr, u"local", SequenceType::OCCURS_OPTIONAL, mm())), "local?");
  // A prefix inside the given name wins over the `xs` that the schema namespace would otherwise
  // print.
  EXPECT_EQ(text(new (mm()) SequenceType(kXS, u"p:integer", SequenceType::OCCURS_ONCE, mm())), "p:integer");
}

// Resolving twice must be harmless. The default namespace changes between the two passes, so a
// second binding of `a` would show as `urn:later`.
TEST_F(SequenceTypeTest, ResolutionBindsPrefixesAndTheDefaultNamespaceOnce) {
  context.setDefaultElementAndTypeNS(u"urn:d");
  SequenceType* type = resolved("element(a, s:small)");
  SequenceType* attribute = resolved("attribute(a)");
  context.setDefaultElementAndTypeNS(u"urn:later");
  // The first resolution took place inside `resolved`, under `urn:d`.
  type->staticResolution(&context);
  EXPECT_EQ(utf8(type->getNameURI()), "urn:d");
  EXPECT_EQ(utf8(type->getTypeURI()), "urn:subst");
  // Attribute names ignore the default namespace, so the URI is null although `urn:d` was set at
  // the time.
  EXPECT_EQ(attribute->getNameURI(), nullptr);
  EXPECT_EQ(utf8(type->getConstrainingType()->getName()), "small");

  // element(N, xs:anyType) is element(N).
  SequenceType* anyType = resolved("element(a, xs:anyType)");
  // Resolution removes the constraint altogether, name and type, so later code sees the same
  // object state as for `element(a)`.
  EXPECT_EQ(anyType->getConstrainingType(), nullptr);
  EXPECT_EQ(anyType->getTypeURI(), nullptr);
}

// `exceptionType` is compared with the text from `getType`, and `reason` with the complete message
// including the error code.
struct ErrorCase {
  const char* type;
  const char* exceptionType;
  const char* reason;
};

// Two message forms occur. A type used as an item type gives `{uri}:name` with XPST0051, both when
// it is unknown and when it is not atomic; a name inside an element, attribute or schema test
// gives `{uri}name` with XPST0008. An unbound prefix, in the last row, fails earlier, with a
// lookup exception.
const ErrorCase errorCases[] = {
    {"xs:nope", "StaticErrorException",
     "Type {http://www.w3.org/2001/XMLSchema}:nope is not defined [err:XPST0051]"},
    {"nope?", "StaticErrorException", "Type {}:nope is not defined [err:XPST0051]"},
    {"xs:anyType", "StaticErrorException",
     "Type {http://www.w3.org/2001/XMLSchema}:anyType is not an atomic type [err:XPST0051]"},
    {"s:headType*", "StaticErrorException", "Type {urn:subst}:headType is not an atomic type [err:XPST0051]"},
    {"element(a, s:nope)", "StaticErrorException", "Type {urn:subst}nope is not defined [err:XPST0008]"},
    {"document-node(element(*, nope))", "StaticErrorException", "Type {}nope is not defined [err:XPST0008]"},
    {"attribute(a, xs:nope)", "StaticErrorException",
     "Type {http://www.w3.org/2001/XMLSchema}nope is not defined [err:XPST0008]"},
    {"schema-element(s:nope)", "StaticErrorException",
     "Element {urn:subst}nope is not defined as a global element [err:XPST0008]"},
    {"document-node(schema-element(s:code))", "StaticErrorException",
     "Element {urn:subst}code is not defined as a global element [err:XPST0008]"},
    {"schema-attribute(code)", "StaticErrorException",
     "Attribute {}code is not defined as a global attribute [err:XPST0008]"},
    {"schema-attribute(s:head)", "StaticErrorException",
     "Attribute {urn:subst}head is not defined as a global attribute [err:XPST0008]"},
    {"function(xs:integer, xs:nope) as item()", "StaticErrorException",
     "Type {http://www.w3.org/2001/XMLSchema}:nope is not defined [err:XPST0051]"},
    {"function() as element(a, s:nope)", "StaticErrorException",
     "Type {urn:subst}nope is not defined [err:XPST0008]"},
    {"element(q:a)", "NamespaceLookupException", "No namespace for prefix 'q' [err:XPST0081]"},
};

TEST_F(SequenceTypeTest, ResolutionErrors) {
  for (const ErrorCase& c : errorCases) {
    SCOPED_TRACE(c.type);
    // Parsed but not resolved, because the location must be set before resolution raises.
    SequenceType* type = parse(c.type);
    // Marks the outer type only. Parameter and return types are objects of their own and keep
    // their unset location.
    type->setLocationInfo(u"query.xq", 3, 9);
    try {
      type->staticResolution(&context);
      // Records the failure and carries on, so that one row without an error does not hide the
      // rows after it.
      ADD_FAILURE() << "no error";
    } catch (const XQException& e) {
      EXPECT_EQ(utf8(e.getType()), c.exceptionType);
      EXPECT_EQ(utf8(e.getReason()), c.reason);
      // The types inside a function test raise at their own (here unset) location.
      const bool nested = std::string(c.type).rfind("function(", 0) == 0;
      // For `function(xs:integer, xs:nope) as item()` the failing type is a parameter, so file,
      // line and column are empty, 0 and 0 instead of `query.xq`, 3 and 9.
      EXPECT_EQ(utf8(e.getQueryFile()), nested ? "" : "query.xq");
      EXPECT_EQ(e.getQueryLine(), nested ? 0u : 3u);
      EXPECT_EQ(e.getQueryColumn(), nested ? 0u : 9u);
      // The operation is compared for static errors alone; a prefix lookup is not held to this
      // name.
      if (std::string(c.exceptionType) != "NamespaceLookupException") {
        EXPECT_EQ(utf8(e.getOperation()), "SequenceType::ItemType::staticResolution");
      }
    }
  }
}

// `min` and `max` bound the number of items. `exact` tells whether the static type describes the
// sequence type fully, or only a wider set that contains it.
struct StaticTypeCase {
  const char* type;
  unsigned int flags;
  unsigned int min;
  unsigned int max;
  bool exact;
};

constexpr unsigned int kMany = StaticType::UNLIMITED;

// The flags have no room for names, schema types or derived atomic types, so such rows are
// inexact. `xs:integer+` becomes decimal with 1 to unlimited items and `exact` false, since
// decimal also admits non-integers; `xs:decimal` itself is exact. A function test is exact without
// parameters and with an exact return type.
const StaticTypeCase staticTypeCases[] = {
    {"empty-sequence()", 0, 0, 0, true},
    {"item()*", StaticType::ITEM_TYPE, 0, kMany, true},
    {"node()+", StaticType::NODE_TYPE, 1, kMany, true},
    {"element()", StaticType::ELEMENT_TYPE, 1, 1, true},
    {"element(a)?", StaticType::ELEMENT_TYPE, 0, 1, false},
    {"element(*, xs:integer)", StaticType::ELEMENT_TYPE, 1, 1, false},
    {"attribute()", StaticType::ATTRIBUTE_TYPE, 1, 1, true},
    {"schema-element(s:head)", StaticType::ELEMENT_TYPE, 1, 1, false},
    {"schema-attribute(s:code)", StaticType::ATTRIBUTE_TYPE, 1, 1, false},
    {"document-node()", StaticType::DOCUMENT_TYPE, 1, 1, true},
    {"document-node(element(a))", StaticType::DOCUMENT_TYPE, 1, 1, false},
    {"document-node(schema-element(s:head))", StaticType::DOCUMENT_TYPE, 1, 1, false},
    {"processing-instruction()", StaticType::PI_TYPE, 1, 1, true},
    {"processing-instruction(t)", StaticType::PI_TYPE, 1, 1, false},
    {"comment()", StaticType::COMMENT_TYPE, 1, 1, true},
    {"text()", StaticType::TEXT_TYPE, 1, 1, true},
    {"namespace-node()", StaticType::NAMESPACE_TYPE, 1, 1, true},
    {"xs:anyAtomicType*", StaticType::ANY_ATOMIC_TYPE, 0, kMany, true},
    {"xs:decimal", StaticType::DECIMAL_TYPE, 1, 1, true},
    {"xs:integer+", StaticType::DECIMAL_TYPE, 1, kMany, false},
    {"s:small?", StaticType::DECIMAL_TYPE, 0, 1, false},
    {"xs:untypedAtomic", StaticType::UNTYPED_ATOMIC_TYPE, 1, 1, true},
    {"function(*)", StaticType::FUNCTION_TYPE, 1, 1, true},
    {"function() as xs:string", StaticType::FUNCTION_TYPE, 1, 1, true},
    {"function() as element(a)", StaticType::FUNCTION_TYPE, 1, 1, false},
    {"function(xs:integer) as xs:string", StaticType::FUNCTION_TYPE, 1, 1, false},
};

TEST_F(SequenceTypeTest, StaticTypes) {
  for (const StaticTypeCase& c : staticTypeCases) {
    SCOPED_TRACE(c.type);
    // Starts from an unrelated type, so that most rows would fail if the call left `out`
    // untouched.
    StaticType out(StaticType::TEXT_TYPE);
    // Starts as the opposite of the expected value, so the call has to set it in both directions.
    bool exact = !c.exact;
    resolved(c.type)->getStaticType(out, &context, exact, nullptr);
    EXPECT_EQ(out.getFlags(), c.flags);
    EXPECT_EQ(out.getMin(), c.min);
    EXPECT_EQ(out.getMax(), c.max);
    EXPECT_EQ(exact, c.exact);
  }
}

TEST_F(SequenceTypeTest, FunctionTestStaticTypeCarriesArityAndReturnType) {
  StaticType out;
  bool exact = true;
  // The outer `*` gives the 0 and unlimited counts of the functions, while the `?` inside gives
  // the return type its maximum of 1.
  resolved("(function(xs:integer, node()) as xs:string?)*")->getStaticType(out, &context, exact, nullptr);
  EXPECT_EQ(out.getMin(), 0u);
  EXPECT_EQ(out.getMax(), kMany);
  EXPECT_EQ(out.getMinArgs(), 2u);
  EXPECT_EQ(out.getMaxArgs(), 2u);
  // Stops the test on null, because the next lines dereference the pointer.
  ASSERT_NE(out.getReturnType(), nullptr);
  EXPECT_EQ(out.getReturnType()->getFlags(), StaticType::STRING_TYPE);
  EXPECT_EQ(out.getReturnType()->getMax(), 1u);
  // The parameter types are reduced to a count of 2, so the static type no longer says which
  // arguments the function takes.
  EXPECT_FALSE(exact);
}

TEST_F(SequenceTypeTest, StaticTypeOfAnUnknownAtomicTypeRaisesTypeNotFound) {
  bool exact = false;
  // `StaticType::create` is called without a sequence type here, so the check for unknown names
  // cannot rely on an earlier static resolution.
  EXPECT_EQ(errorCode([&] { StaticType::create(kXS, u"nope", &context, exact); }), "XPST0051");
  EXPECT_EQ(StaticType::create(kSubstNS, u"small", &context, exact).getFlags(), StaticType::DECIMAL_TYPE);
  EXPECT_FALSE(exact);
}

}  // namespace
}  // namespace vt
