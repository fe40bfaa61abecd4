// The deep copier: copies share no node with their sources or with each
// other, keep every setting the source's construction and resolution gave
// it, and outlive the source they were made from.
#include <vantor/optimizer/ASTCopier.hpp>

#include <vantor/ast/ContextTuple.hpp>
#include <vantor/ast/ForTuple.hpp>
#include <vantor/ast/XQContextItem.hpp>
#include <vantor/ast/XQElementConstructor.hpp>
#include <vantor/ast/XQFunctionDeref.hpp>
#include <vantor/ast/XQInlineFunction.hpp>
#include <vantor/ast/XQLiteral.hpp>
#include <vantor/ast/XQPartialApply.hpp>
#include <vantor/ast/XQReturn.hpp>
#include <vantor/ast/XQSimpleContent.hpp>
#include <vantor/ast/XQTypeswitch.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/functions/RegExpFunction.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/functions/XQUserFunctionInstance.hpp>
#include <vantor/operators/GeneralComp.hpp>
#include <vantor/operators/OrderComparison.hpp>
#include <vantor/operators/UnaryMinus.hpp>

#include "optimizer/CompiledQuery.hpp"
#include "support/TestSupport.hpp"
#include "support/TestValueContext.hpp"
#include "support/TreeBuilder.hpp"

#include <xercesc/util/RefHashTableOf.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace vt {
namespace {

// Takes trees from compiled queries or builds them by hand, copies them, and compares source and
// copy setting by setting. Whole trees are compared as sets of the addresses that
// CompiledQuery::parts() collects, where null entries are skipped because a part absent from both
// trees is not a shared one. Several tests go on to install the copy as the query's body, release
// the source and run the query, so that a pointer left into the source would matter. Between
// releasing a body and installing its replacement nothing may run, as the query still refers to
// the released tree.
bool disjoint(const std::set<const void*>& a, const std::set<const void*>& b) {
  return std::none_of(a.begin(), a.end(), [&b](const void* part) { return part != nullptr && b.count(part) != 0; });
}

/// Every kind the grammar and the passes build today, in one body.
const char richQuery[] =
    "declare variable $n := 3;"
    "declare function local:twice($x as xs:integer) as xs:integer { $x * 2 };"
    "for $i at $p in (1, 2, $n) let $s := string($i) where $i mod 2 = 1 order by $i descending count $c "
    "return (typeswitch ($s) case $t as xs:integer return $t case xs:string | xs:untypedAtomic return "
    "<e a=\"{$s}\" xmlns:p=\"urn:p\">{$s}<!--c-->{text {$p}}</e> default return (),"
    " some $q in (1, 2) satisfies $q = $i, if ($i eq 1) then -$i else +$i, local:twice($i),"
    " $i cast as xs:double, $i castable as xs:date, matches($s, \"^[0-9]+$\"),"
    " ordered { $c }, $i instance of xs:integer, ($p, $i) treat as xs:integer+,"
    " function($x) { $x + $i }($p), concat(?, 'x')($s), local:twice#1($i))";

TEST(ASTCopierTest, TwoCopiesShareNothingAndOutliveTheirSource) {
  CompiledQuery compiled(richQuery);
  // Plan and result are recorded before any copying, so the checks below would also notice a copy
  // that changed its source.
  const std::string plan = compiled.plan(compiled.body());
  const std::string result = compiled.run();
  ASTNode* source = compiled.body();
  ASTNode* first = source->copy(compiled.context());
  // The first copy goes through the node's own copy(), this one through a copier used directly;
  // both must give an independent tree.
  ASTNode* second = ASTCopier().copy(source, compiled.context());

  const std::set<const void*> sourceParts = CompiledQuery::parts(source);
  const std::set<const void*> firstParts = CompiledQuery::parts(first);
  EXPECT_TRUE(disjoint(sourceParts, firstParts));
  EXPECT_TRUE(disjoint(sourceParts, CompiledQuery::parts(second)));
  // Two copies of one source must be apart from each other too, or releasing the first below would
  // damage the second.
  EXPECT_TRUE(disjoint(firstParts, CompiledQuery::parts(second)));
  EXPECT_EQ(compiled.plan(source), plan);
  EXPECT_EQ(compiled.plan(first), plan);
  EXPECT_EQ(first->getStaticAnalysis().toString(), source->getStaticAnalysis().toString());

  // The source goes before the first copy runs, and the first copy goes before the second runs, so
  // each run has only its own tree to rely on.
  source->release();
  compiled.query()->setQueryBody(first);
  EXPECT_EQ(compiled.run(), result);
  first->release();
  compiled.query()->setQueryBody(second);
  EXPECT_EQ(compiled.run(), result);
}

TEST(ASTCopierTest, ACopiedLiteralKeepsTypeValueLocationAndAnalysis) {
  TestValueContext context;
  TreeBuilder build(&context);
  build.at(3, 7);
  // The value looks like a number but is a string, so its trailing zero and its type must both
  // survive. The position was set before the literal was built, and the copy must not pick up
  // another.
  ASTNode* source = build.compile(build.string("2.50"));
  const XQLiteral* copy = astCast<XQLiteral>(source->copy(&context));
  EXPECT_NE(copy, source);
  EXPECT_EQ(utf8(copy->getValue()), "2.50");
  EXPECT_EQ(copy->getPrimitiveType(), AnyAtomicTypeEnums::AOT_STRING);
  EXPECT_EQ(copy->getLine(), 3u);
  EXPECT_EQ(copy->getColumn(), 7u);
  EXPECT_EQ(copy->getStaticAnalysis().toString(), source->getStaticAnalysis().toString());
}

TEST(ASTCopierTest, ARegexCallWithAConstantPatternCompilesItsOwn) {
  // The first call's pattern is a literal, so its expression can be compiled ahead. The second
  // builds its pattern from a variable, so it has none until it runs.
  CompiledQuery compiled("declare variable $s := 'aab'; matches($s, 'a+b', 'i'), matches($s, concat($s, 'x'))");
  const RegExpFunction* constant = static_cast<const RegExpFunction*>(compiled.first(ASTNode::FUNCTION));
  ASSERT_NE(constant->getRegExp(), nullptr);
  const RegExpFunction* copy = static_cast<const RegExpFunction*>(constant->copy(compiled.context()));
  ASSERT_NE(copy->getRegExp(), nullptr);
  // Each call needs its own compiled expression, while pattern and flags must still read the same.
  EXPECT_NE(copy->getRegExp(), constant->getRegExp());
  EXPECT_EQ(utf8(copy->getPattern()), "a+b");
  EXPECT_EQ(utf8(copy->getFlags()), "i");
  EXPECT_NE(copy->getSignature(), constant->getSignature());

  ASTNode* sequence = compiled.body();
  ASTNode* copied = sequence->copy(compiled.context());
  // The search starts at the second child of the copied sequence, so it finds the call with the
  // computed pattern and not the constant one.
  const RegExpFunction* variable = static_cast<const RegExpFunction*>(
      compiled.first(ASTNode::FUNCTION, astCast<XQSequence>(copied)->getChildren()[1]));
  EXPECT_EQ(variable->getRegExp(), nullptr);
  sequence->release();
  compiled.query()->setQueryBody(copied);
  // 'aab' matches a+b, giving true. The second pattern is 'aab' followed by 'x', which 'aab' does
  // not contain, giving false; the copied call had to build that pattern while running.
  EXPECT_EQ(compiled.run(), "true false");
}

TEST(ASTCopierTest, OperatorsKeepTheirOperationCollationModeDirectionAndSign) {
  TestValueContext context;
  TreeBuilder build(&context);
  Collation* collation = context.getDefaultCollation(nullptr);
  XPath2MemoryManager* mm = context.getMemoryManager();
  const VectorOfASTNodes args({build.integer("1"), build.integer("2")}, VantorAllocator<ASTNode*>(mm));
  // These nodes are made directly, without resolution, so each setting checked on the copy is one
  // passed to a constructor here.
  GeneralComp* comparison = new (mm) GeneralComp(GeneralComp::GREATER_THAN_EQUAL, args, collation, true, mm);
  const GeneralComp* comparisonCopy = static_cast<const GeneralComp*>(comparison->copy(&context));
  EXPECT_EQ(comparisonCopy->getOperatorName(), GeneralComp::name);
  EXPECT_EQ(comparisonCopy->getOperation(), GeneralComp::GREATER_THAN_EQUAL);
  // The collation is the same object in source and copy: a node refers to it and the copier does
  // not duplicate it.
  EXPECT_EQ(comparisonCopy->getCollation(), collation);
  EXPECT_TRUE(comparisonCopy->getXPath1CompatibilityMode());

  const VectorOfASTNodes nodes({build.contextItem(), build.contextItem()}, VantorAllocator<ASTNode*>(mm));
  // False asks for the "after" direction, which a copy must not turn into "before".
  OrderComparison* after = new (mm) OrderComparison(nodes, false, mm);
  EXPECT_FALSE(static_cast<const OrderComparison*>(after->copy(&context))->getTestBefore());
  EXPECT_EQ(static_cast<const XQOperator*>(after->copy(&context))->getOperatorName(), OrderComparison::name);

  const VectorOfASTNodes operand({build.integer("1")}, VantorAllocator<ASTNode*>(mm));
  // The same class serves both signs; true makes it the unary plus, so the flag is all that keeps
  // a copy from negating its operand.
  UnaryMinus* plus = new (mm) UnaryMinus(true, operand, mm);
  EXPECT_TRUE(static_cast<const UnaryMinus*>(plus->copy(&context))->getIsPositive());
}

TEST(ASTCopierTest, ATypeswitchGetsNewCasesThatShareTheirSequenceTypes) {
  CompiledQuery compiled(
      "declare variable $v := 1; typeswitch ($v) case $i as xs:integer return $i + 1 "
      "case xs:string return 0 default $d return $d");
  // The loop below covers the two typed cases; the default case is held apart from that list and
  // is checked after it.
  const XQTypeswitch* source = astCast<XQTypeswitch>(compiled.first(ASTNode::TYPESWITCH));
  ASSERT_NE(source, nullptr);
  const XQTypeswitch* copy = astCast<XQTypeswitch>(source->copy(compiled.context()));
  ASSERT_EQ(copy->getCases().size(), source->getCases().size());
  for (std::size_t i = 0; i < copy->getCases().size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(copy->getCases()[i], source->getCases()[i]);
    // Sequence types are compared by address and must be the same object, whereas the case and its
    // expression must be new. Releasing a tree leaves its sequence types alone, so sharing them
    // does not tie the copy to its source.
    EXPECT_EQ(copy->getCases()[i]->getSequenceType(), source->getCases()[i]->getSequenceType());
    EXPECT_NE(copy->getCases()[i]->getExpression(), source->getCases()[i]->getExpression());
    EXPECT_EQ(utf8(copy->getCases()[i]->getName()), utf8(source->getCases()[i]->getName()));
  }
  EXPECT_NE(copy->getDefaultCase(), source->getDefaultCase());
  EXPECT_EQ(utf8(copy->getDefaultCase()->getName()), "d");
}

TEST(ASTCopierTest, AFlworKeepsItsClauseOrderAndTupleEstimates) {
  CompiledQuery compiled("for $a in (1, 2, 3) let $b := $a for $c in ($a, $b) return $c");
  const XQReturn* source = astCast<XQReturn>(compiled.first(ASTNode::RETURN));
  const XQReturn* copy = astCast<XQReturn>(source->copy(compiled.context()));
  std::vector<int> kinds;
  // The two chains of clauses are walked in step, from the clause next to the return up to the
  // context tuple.
  const TupleNode* from = source->getParent();
  for (const TupleNode* to = copy->getParent(); to != nullptr; to = to->getParent(), from = from->getParent()) {
    ASSERT_NE(from, nullptr);
    EXPECT_NE(to, from);
    EXPECT_EQ(to->getType(), from->getType());
    EXPECT_EQ(to->getMin(), from->getMin());
    EXPECT_EQ(to->getMax(), from->getMax());
    kinds.push_back(to->getType());
  }
  // The loop ends with the copy's chain, so this catches a copy that has lost clauses at the top;
  // the assertion inside the loop catches one that has too many.
  EXPECT_EQ(from, nullptr);
  // The order is that of the walk, last clause first: for $c, let $b, for $a, then the context
  // tuple.
  EXPECT_EQ(kinds, (std::vector<int>{TupleNode::FOR, TupleNode::LET, TupleNode::FOR, TupleNode::CONTEXT_TUPLE}));
  // $a takes 3 values and ($a, $b) has 2 items for each, so the last clause gives at most 3 * 2 =
  // 6 tuples.
  EXPECT_EQ(copy->getParent()->getMax(), 6u);
}

TEST(ASTCopierTest, AnElementConstructorGetsANamespaceTableOfItsOwn) {
  CompiledQuery compiled("<e xmlns:p='urn:p' xmlns:q='urn:q' xmlns:r='urn:r' xmlns='urn:d'/>");
  const XQElementConstructor* source = astCast<XQElementConstructor>(compiled.first(ASTNode::DOM_CONSTRUCTOR));
  ASSERT_NE(source->getNamespaces(), nullptr);
  const XQElementConstructor* copy = astCast<XQElementConstructor>(source->copy(compiled.context()));
  ASSERT_NE(copy->getNamespaces(), nullptr);
  EXPECT_NE(copy->getNamespaces(), source->getNamespaces());
  // The empty prefix looks up the default namespace, which must be carried over along with the
  // three named ones.
  for (const char16_t* prefix : {u"p", u"q", u"r", u""})
    EXPECT_EQ(copy->getNamespaces()->get(prefix), source->getNamespaces()->get(prefix)) << utf8(prefix);
}

// An inline function holds a definition and also an instance that calls it. Copying both is not
// enough: the new instance must be pointed at the new definition, or it would call into the
// source's, which is released with the source.
TEST(ASTCopierTest, ACopiedInlineFunctionCallsItsCopiedDefinition) {
  CompiledQuery compiled("let $f := function($a, $b) { $a + $b } return ($f(1, 2), $f(3, ?)(4))");
  const XQInlineFunction* source = astCast<XQInlineFunction>(compiled.first(ASTNode::INLINE_FUNCTION));
  ASSERT_NE(source->getUserFunction(), nullptr);
  const XQInlineFunction* copy = astCast<XQInlineFunction>(source->copy(compiled.context()));
  ASSERT_NE(copy->getUserFunction(), nullptr);
  EXPECT_NE(copy->getUserFunction(), source->getUserFunction());
  EXPECT_NE(copy->getSignature(), source->getSignature());
  EXPECT_NE(copy->getUserFunction()->getFunctionBody(), source->getUserFunction()->getFunctionBody());
  const XQUserFunctionInstance* call = astCast<XQUserFunctionInstance>(copy->getInstance());
  EXPECT_EQ(call->getFunction(), copy->getUserFunction());
  // The source's instance must still call its own definition, so redirecting the copy may not
  // write to the source.
  EXPECT_EQ(astCast<XQUserFunctionInstance>(source->getInstance())->getFunction(), source->getUserFunction());
  // The source's definition goes with it; the copy still runs.
  const std::string result = compiled.run();
  ASTNode* body = compiled.body();
  // The body is copied and replaced before it is released, since the copier has to read it.
  compiled.query()->setQueryBody(body->copy(compiled.context()));
  body->release();
  EXPECT_EQ(compiled.run(), result);
  // 1 + 2 gives 3; the partial application fixes $a at 3 and is then called with 4, giving 7. Both
  // ways of calling the function are thus run on the copy.
  EXPECT_EQ(result, "3 7");
}

TEST(ASTCopierTest, PlaceholdersKeepTheirPositionsAndMissingListsStayMissing) {
  CompiledQuery compiled("let $f := concat#3 return $f(?, 'b', ?)('a', 'c')");
  const XQPartialApply* source = astCast<XQPartialApply>(compiled.first(ASTNode::PARTIAL_APPLY));
  const XQPartialApply* copy = astCast<XQPartialApply>(source->copy(compiled.context()));
  ASSERT_NE(copy->getArguments(), nullptr);
  EXPECT_NE(copy->getArguments(), source->getArguments());
  ASSERT_EQ(copy->getArguments()->size(), 3u);
  // A null entry marks a "?" in the call. It has to stay null at its index, as dropping it would
  // move 'b' from the second parameter to the first.
  EXPECT_EQ((*copy->getArguments())[0], nullptr);
  EXPECT_NE((*copy->getArguments())[1], nullptr);
  EXPECT_NE((*copy->getArguments())[1], (*source->getArguments())[1]);
  EXPECT_EQ((*copy->getArguments())[2], nullptr);

  XPath2MemoryManager* mm = compiled.context()->getMemoryManager();
  XQFunctionDeref* call = new (mm) XQFunctionDeref(new (mm) XQContextItem(mm), nullptr, mm);
  // A missing argument list must come back as null and not as an empty list.
  EXPECT_EQ(astCast<XQFunctionDeref>(call->copy(compiled.context()))->getArguments(), nullptr);
  XQSimpleContent* content = new (mm) XQSimpleContent(nullptr, mm);
  // Here the children are read through a reference, so a node made from a null list shows an empty
  // one, before and after copying.
  EXPECT_TRUE(astCast<XQSimpleContent>(content->copy(compiled.context()))->getChildren().empty());
}

TEST(ASTCopierTest, ACopiedTemplateInstanceCallsTheCopiedDefinition) {
  TestValueContext context;
  TreeBuilder build(&context);
  XPath2MemoryManager* mm = context.getMemoryManager();
  XQUserFunction* function =
      new (mm) XQUserFunction(u"local:f", new (mm) FunctionSignature(mm), build.integer("1"), true, mm);
  const VectorOfASTNodes none{VantorAllocator<ASTNode*>(mm)};
  // Definition and template instance now refer to each other, so the copier meets the function
  // again from inside it. The new instance must end up with the new definition, not the source's
  // and not a second copy.
  function->setTemplateInstance(new (mm) XQUserFunctionInstance(function, none, false, mm));
  XQUserFunction* copy = ASTCopier().copy(function, &context);
  ASSERT_NE(copy, function);
  EXPECT_NE(copy->getFunctionBody(), function->getFunctionBody());
  const XQUserFunctionInstance* call = astCast<XQUserFunctionInstance>(copy->getTemplateInstance());
  EXPECT_NE(call, function->getTemplateInstance());
  EXPECT_EQ(call->getFunction(), copy);
  // The source's own pair must be left as it was.
  EXPECT_EQ(astCast<XQUserFunctionInstance>(function->getTemplateInstance())->getFunction(), function);
}

}  // namespace
}  // namespace vt
