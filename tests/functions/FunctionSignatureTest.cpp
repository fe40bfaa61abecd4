// Function signatures: the reader of signature texts, the text forms,
// resolution with the duplicate-parameter check, and copies.
#include <vantor/functions/FunctionSignature.hpp>

#include "functions/SignatureText.hpp"

#include <vantor/ast/StaticType.hpp>
#include <vantor/functions/string/FunctionCodepointsToString.hpp>
#include <vantor/functions/string/FunctionConcat.hpp>
#include <vantor/functions/string/FunctionNormalizeSpace.hpp>
#include <vantor/functions/string/FunctionString.hpp>
#include <vantor/functions/string/FunctionStringLength.hpp>
#include <vantor/functions/string/FunctionStringToCodepoints.hpp>
#include <vantor/functions/string/FunctionSubstring.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/schema/SequenceType.hpp>

#include "support/TestSupport.hpp"
#include "support/TestValueContext.hpp"

#include <xercesc/framework/XMLBuffer.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds signature texts to parseSignatureText and checks what comes back in three ways: by
// printing the signature again with toBuffer, by reading its getters, or by catching the error
// raised. Reading keeps names as written; staticResolution then fills in the URI, local name and
// static analysis of the parameters, so tests that look at those call it first. The tests work
// through the fixture's context, whose memory manager holds the signatures and whose namespace
// bindings resolution consults.
class FunctionSignatureTest : public ::testing::Test {
protected:
  // Resolution looks prefixes up in this context, so xs is bound before a test resolves a type
  // such as xs:string. Reading needs no binding: ($c:x) further down reads without trouble and
  // fails only when resolved.
  FunctionSignatureTest() { context.setNamespaceBinding(u"xs", u"http://www.w3.org/2001/XMLSchema"); }

  XPath2MemoryManager* mm() { return context.getMemoryManager(); }

  // The text is pooled in the same memory manager that the reader gets, so tests hold plain
  // pointers and delete nothing. A refused text raises from here, which is why the refusal test
  // wraps this call.
  FunctionSignature* read(const char* text) { return parseSignatureText(mm()->getPooledString(text), mm()); }
  static std::string text(const FunctionSignature* signature, bool typesOnly = false) {
    XERCES_CPP_NAMESPACE::XMLBuffer buffer;
    signature->toBuffer(buffer, typesOnly);
    return vt::utf8(buffer.getRawBuffer());
  }
  // The index counts from zero. The list is dereferenced unchecked, and a signature read from "()"
  // has a null list, so use this only on signatures with parameters.
  static ArgumentSpec* param(const FunctionSignature* signature, std::size_t index) {
    return (*signature->getArgSpecs())[index];
  }

  vt::TestValueContext context;
};

// The printed form is a normalised one, not an echo of the input. A missing parameter or return
// type prints as item()*, element(*) as element(), and xs:untyped? without its question mark; the
// quotes of 'go', the parentheses round a single item type, comments and extra white space
// disappear.
TEST_F(FunctionSignatureTest, ReadsTheSequenceTypeGrammar) {
  const struct {
    const char* text;
    const char* form;  // the full text form of what was read
  } cases[] = {
      {"($arg as item()?) as xs:string", "function($arg as item()?) as xs:string"},
      {"() as xs:integer*", "function() as xs:integer*"},
      {"($a, $b as xs:string+)", "function($a as item()*, $b as xs:string+) as item()*"},
      {"($n as node(), $t as text()?, $c as comment()*, $ns as namespace-node())",
       "function($n as node(), $t as text()?, $c as comment()*, $ns as namespace-node()) as item()*"},
      {"($e as element(), $f as element(*), $g as element(p:e, xs:untyped?), $h as element(*, xs:anyType))",
       "function($e as element(), $f as element(), $g as element(p:e, xs:untyped), $h as element(*, xs:anyType)) "
       "as item()*"},
      {"($a as attribute(), $b as attribute(p:a), $c as attribute(*, xs:ID))",
       "function($a as attribute(), $b as attribute(p:a), $c as attribute(*, xs:ID)) as item()*"},
      {"($d as document-node(), $e as document-node(element(r)), $f as document-node(schema-element(s)))",
       "function($d as document-node(), $e as document-node(element(r)), $f as document-node(schema-element(s))) "
       "as item()*"},
      {"($s as schema-element(p:s), $t as schema-attribute(t))",
       "function($s as schema-element(p:s), $t as schema-attribute(t)) as item()*"},
      {"($p as processing-instruction(), $q as processing-instruction(go), $r as processing-instruction('go'))",
       "function($p as processing-instruction(), $q as processing-instruction(go), $r as "
       "processing-instruction(go)) as item()*"},
      {"($f as function(*), $g as function() as item(), $h as function(xs:string, node()*) as xs:integer?)",
       "function($f as function(*), $g as function() as item(), $h as function(xs:string,node()*) as xs:integer?) "
       "as item()*"},
      {"($x as (xs:integer)?) as empty-sequence()", "function($x as xs:integer?) as empty-sequence()"},
      {" (\n $arg (: a (: nested :) comment :) as\txs:string ? ) as xs:string",
       "function($arg as xs:string?) as xs:string"},
      {"($p:arg as xs:string)", "function($p:arg as xs:string) as item()*"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(text(read(c.text)), c.form);
  }
}

TEST_F(FunctionSignatureTest, ReadsTheOptionsAndLocatesParametersAndTypes) {
  const FunctionSignature* plain = read("() as xs:string");
  // A signature without parameters has a null list, not an empty one, and callers must test for
  // that before indexing.
  EXPECT_EQ(plain->getArgSpecs(), nullptr);
  // Not stated is a third value beside true and false, so an absent option can be told from one
  // that was written in its negative form.
  EXPECT_EQ(plain->getUpdating(), FunctionSignature::OPTION_NOT_STATED);
  EXPECT_EQ(plain->getPrivateOption(), FunctionSignature::OPTION_NOT_STATED);
  EXPECT_EQ(plain->getNondeterministic(), FunctionSignature::OPTION_NOT_STATED);

  const FunctionSignature* options = read("updating private nondeterministic ($node as node())");
  EXPECT_EQ(options->getUpdating(), FunctionSignature::OPTION_TRUE);
  EXPECT_EQ(options->getPrivateOption(), FunctionSignature::OPTION_TRUE);
  EXPECT_EQ(options->getNondeterministic(), FunctionSignature::OPTION_TRUE);
  // The negative keywords set the same two options as their opposites: public makes the private
  // option false, and deterministic makes the nondeterministic option false.
  const FunctionSignature* negated = read("public deterministic ()");
  EXPECT_EQ(negated->getPrivateOption(), FunctionSignature::OPTION_FALSE);
  EXPECT_EQ(negated->getNondeterministic(), FunctionSignature::OPTION_FALSE);

  const FunctionSignature* located = read("($a as xs:string,\n   $b as\n xs:integer)");
  EXPECT_EQ(param(located, 0)->getLine(), 1u);
  EXPECT_EQ(param(located, 0)->getColumn(), 2u);
  EXPECT_EQ(param(located, 1)->getLine(), 2u);
  EXPECT_EQ(param(located, 1)->getColumn(), 4u);
  EXPECT_EQ(param(located, 1)->getType()->getLine(), 3u);
  EXPECT_EQ(param(located, 1)->getType()->getColumn(), 2u);
  EXPECT_EQ(param(located, 1)->getFile(), nullptr);
  // Names stay lexical until resolution.
  EXPECT_EQ(vt::utf8(param(located, 1)->getQName()), "b");
  EXPECT_EQ(param(located, 1)->getName(), nullptr);
}

// The option rows show two codes: a repeated updating raises XPST0003, while a second visibility
// or determinism option raises XQST0106. That holds for the opposite keyword as well as the same
// one, and the message names the option that came first.
TEST_F(FunctionSignatureTest, RefusesEverythingElseWithXPST0003) {
  const struct {
    const char* text;
    const char* reason;
    // Zero means the column is not compared. The other values point at the second option: in
    // "private public ()" the first word and the space fill columns 1 to 8, so public starts at 9.
    unsigned int column;
  } cases[] = {
      {"", "syntax error, unexpected <end of file>", 0},
      {"($arg as)", "syntax error, unexpected )", 0},
      {"($arg as xs:string) as", "syntax error, unexpected <end of file>", 0},
      {"($arg as xs:string) as xs:string xs:string", "syntax error, unexpected <qualified name>", 0},
      {"(arg)", "syntax error, unexpected <qualified name>", 0},
      {"($a $b)", "syntax error, unexpected $", 0},
      {"($a as xs:string#)", "syntax error, unexpected #", 0},
      {"($a as xs:integer())", "syntax error, unexpected (", 0},
      {"($a as element(1))", "syntax error, unexpected <integer literal>", 0},
      {"($a as function())", "syntax error, unexpected )", 0},
      {"($a as 'text')", "syntax error, unexpected \"'...'\"", 0},
      {"static ($a)", "syntax error, unexpected <qualified name>", 0},
      {"updating updating ()", "Function option 'updating' already specified [err:XPST0003]", 10},
      {"private public ()", "Function option 'private' already specified [err:XQST0106]", 9},
      {"public private ()", "Function option 'public' already specified [err:XQST0106]", 8},
      {"nondeterministic deterministic ()", "Function option 'nondeterministic' already specified [err:XQST0106]",
       18},
      {"deterministic deterministic ()", "Function option 'deterministic' already specified [err:XQST0106]", 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const vt::RaisedError error = vt::raised([&] { read(c.text); });
    // Syntax errors are the grammar's, positioned by its lexer; the options' errors sit at the option.
    EXPECT_EQ(error.reason.substr(0, std::string(c.reason).size()), c.reason);
    // The syntax rows give only the beginning of the message, so the presence of an error code is
    // checked apart from the prefix.
    EXPECT_NE(error.reason.find("[err:"), std::string::npos);
    EXPECT_EQ(error.type, "XQException");
    EXPECT_EQ(error.line, 1u);
    if (c.column != 0) {
      EXPECT_EQ(error.column, c.column);
    }
  }
}

// The texts are the signature constants of the function classes themselves, so a change to the
// grammar or to one of these constants that makes them disagree shows up here. They are only read,
// not resolved.
TEST_F(FunctionSignatureTest, EveryBuiltInSignatureTextReads) {
  const char* const texts[] = {FunctionString::signature,          FunctionStringLength::signature,
                               FunctionSubstring::signature,       FunctionConcat::signature,
                               FunctionCodepointsToString::signature, FunctionStringToCodepoints::signature,
                               FunctionNormalizeSpace::signature};
  for (const char* signatureText : texts) {
    SCOPED_TRACE(signatureText);
    EXPECT_EQ(vt::errorReason([&] { read(signatureText); }), "");
  }
}

TEST_F(FunctionSignatureTest, TextFormsFullAndTypesOnly) {
  FunctionSignature* signature = read("($a as xs:string, $b) as xs:integer");
  EXPECT_EQ(text(signature), "function($a as xs:string, $b as item()*) as xs:integer");
  // The types-only form drops the dollar signs and names but keeps the return type. Its parameters
  // are separated by a comma and a space, unlike the types inside a function test, which print as
  // function(xs:string,node()*).
  EXPECT_EQ(text(signature, true), "function(xs:string, item()*) as xs:integer");
  EXPECT_EQ(text(read("()")), "function() as item()*");

  // Without a written name: "{URI}" (empty braces for the empty URI), then the local name.
  ArgumentSpec* spec = param(signature, 0);
  // While a written QName is present it is what gets printed, so it has to be cleared before the
  // URI and local name show.
  spec->setQName(nullptr);
  spec->setURI(u"");
  spec->setName(u"x");
  // No URI is set here and the signature was never resolved, so the name prints without braces, as
  // $y.
  param(signature, 1)->setQName(nullptr);
  param(signature, 1)->setName(u"y");
  EXPECT_EQ(text(signature), "function(${}x as xs:string, $y as item()*) as xs:integer");
}

TEST_F(FunctionSignatureTest, TwoParametersOfOneExpandedNameRaiseXQST0039AtTheLaterOne) {
  // Two prefixes for one URI make $a:x and $b:x the same parameter although their written names
  // differ. An unprefixed $x is in no namespace and clashes with neither.
  context.setNamespaceBinding(u"a", u"urn:same");
  context.setNamespaceBinding(u"b", u"urn:same");
  const struct {
    const char* text;
    const char* reason;  // nullptr: resolves
    // The column is that of the later parameter's dollar sign: in ($x, $y, $x) the third parameter
    // starts at column 10.
    unsigned int column;
  } cases[] = {
      {"($x, $y, $x)", "Two parameters have the same expanded QName '{}x' [err:XQST0039]", 10},
      {"($a:x as xs:string, $b:x)", "Two parameters have the same expanded QName '{urn:same}x' [err:XQST0039]", 21},
      {"($x, $a:x, $b:y)", nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    FunctionSignature* signature = read(c.text);
    const vt::RaisedError error = vt::raised([&] { signature->staticResolution(&context); });
    if (c.reason == nullptr) {
      EXPECT_FALSE(error.raised) << error.reason;
      // These checks fit the one row that resolves, ($x, $a:x, $b:y); another row with a null
      // reason would have to satisfy them too.
      EXPECT_EQ(vt::utf8(param(signature, 1)->getURI()), "urn:same");
      EXPECT_EQ(vt::utf8(param(signature, 2)->getName()), "y");
      continue;
    }
    EXPECT_EQ(error.type, "StaticErrorException");
    EXPECT_EQ(error.operation, "XQUserFunction::staticResolution");
    EXPECT_EQ(error.reason, c.reason);
    EXPECT_EQ(error.column, c.column);
  }
  // Reading stays outside the lambda, so the expected code can come only from resolution, where
  // the prefix c is looked up.
  FunctionSignature* unbound = read("($c:x)");
  EXPECT_EQ(vt::errorCode([&] { unbound->staticResolution(&context); }), "XPST0081");
}

TEST_F(FunctionSignatureTest, ResolutionGivesEachParameterItsTypeAndSingleItemsTheNodeOrderProperties) {
  FunctionSignature* signature = read("($one as xs:string, $opt as node()?, $any as xs:string*, $more as node()+)");
  signature->staticResolution(&context);
  // Occurrence alone decides the properties in these rows: a maximum of one gives 0x7f, for a
  // string as for a node, and an unlimited maximum gives 0. The minimum is 0 for ? and *, and 1
  // for + or no indicator.
  const struct {
    unsigned int properties;
    unsigned int min, max;
  } expected[] = {{0x7f, 1, 1}, {0x7f, 0, 1}, {0, 0, StaticType::UNLIMITED}, {0, 1, StaticType::UNLIMITED}};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const StaticAnalysis& analysis = param(signature, i)->getStaticAnalysis();
    EXPECT_EQ(analysis.getProperties(), expected[i].properties);
    EXPECT_EQ(analysis.getStaticType().getMin(), expected[i].min);
    EXPECT_EQ(analysis.getStaticType().getMax(), expected[i].max);
  }
  EXPECT_TRUE(param(signature, 0)->getStaticAnalysis().getStaticType().containsType(StaticType::STRING_TYPE));
  EXPECT_TRUE(param(signature, 1)->getStaticAnalysis().getStaticType().containsType(StaticType::NODE_TYPE));
}

TEST_F(FunctionSignatureTest, CopiesShareTypesAndCanLeaveOneParameterOut) {
  FunctionSignature* source = read("updating ($a as xs:string, $b as xs:integer, $c) as xs:boolean");
  // The source is resolved before it is copied, because the copy is expected to carry the resolved
  // local names.
  source->staticResolution(&context);
  // Changing the flag on one parameter shows that a copy takes it over instead of starting afresh.
  param(source, 2)->setUsed(false);

  const FunctionSignature* all = new (mm()) FunctionSignature(source, mm());
  EXPECT_EQ(text(all), text(source));
  EXPECT_EQ(all->getUpdating(), FunctionSignature::OPTION_TRUE);
  EXPECT_EQ(all->getReturnType(), source->getReturnType());
  // Pointers are compared, not texts: the copy refers to the very same type objects, while the
  // next check shows that its parameter objects are its own.
  EXPECT_EQ(param(all, 1)->getType(), param(source, 1)->getType());
  EXPECT_NE(param(all, 1), param(source, 1));
  EXPECT_FALSE(param(all, 2)->isUsed());
  // A copy has its names, but neither location nor analysis until resolved again.
  EXPECT_EQ(vt::utf8(param(all, 1)->getName()), "b");
  EXPECT_EQ(param(all, 1)->getLine(), 0u);
  EXPECT_EQ(param(all, 1)->getStaticAnalysis().getStaticType().getFlags(), 0u);

  // The extra argument is the zero-based index of the parameter to leave out, here $b. The source
  // must keep all three, as the second check confirms.
  const FunctionSignature* without = new (mm()) FunctionSignature(source, 1, mm());
  EXPECT_EQ(text(without), "function($a as xs:string, $c as item()*) as xs:boolean");
  EXPECT_EQ(text(source), "function($a as xs:string, $b as xs:integer, $c as item()*) as xs:boolean");

  // With nothing to leave out, index 0 is accepted and the copy's list stays null, as it is after
  // reading "()".
  const FunctionSignature* none = new (mm()) FunctionSignature(read("()"), 0, mm());
  EXPECT_EQ(none->getArgSpecs(), nullptr);

  // Releasing gives back the parameters but leaves the shared types alone.
  FunctionSignature* released = new (mm()) FunctionSignature(source, mm());
  released->release();
  EXPECT_EQ(text(source), "function($a as xs:string, $b as xs:integer, $c as item()*) as xs:boolean");
}

}  // namespace
