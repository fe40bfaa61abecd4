// Variable references and the context item: their static types, their
// errors statically and at run time, their values.
#include <vantor/ast/XQContextItem.hpp>
#include <vantor/ast/XQVariable.hpp>
#include <vantor/context/VariableTypeStore.hpp>
#include <vantor/context/impl/VarStoreImpl.hpp>
#include <vantor/runtime/ResultBufferImpl.hpp>

#include "ExpressionTest.hpp"

namespace vt {
namespace {

// Checks variable references and the context item at typing and at evaluation. Each call of
// declare opens one scope in the type store and counts it, and the destructor removes that many,
// so the shared context leaves a test with the scopes it had before. The destructor body runs
// before the members are destroyed, so the analyses handed to the store outlive their scopes.
// Tests then build a node, resolve, type or evaluate it, and compare either the analysis or the
// raised error.
class FocusAndVariableTest : public ExpressionTest {
protected:
  FocusAndVariableTest() { context.setNamespaceBinding(u"p", u"urn:p"); }
  ~FocusAndVariableTest() override {
    for (int i = 0; i < scopes_; ++i) context.getVariableTypeStore()->removeScope();
  }
  /// Declares a local variable of `type` with properties `properties` in a new scope.
  void declare(const XMLCh* uri, const XMLCh* name, const StaticType& type, unsigned int properties) {
    // Held through a pointer so that the analysis keeps its address when a later declaration makes
    // the vector grow.
    analyses_.emplace_back(new StaticAnalysis(context.getMemoryManager()));
    StaticAnalysis* analysis = analyses_.back().get();
    analysis->getStaticType() = type;
    analysis->setProperties(properties);
    context.getVariableTypeStore()->addLogicalBlockScope();
    ++scopes_;
    context.getVariableTypeStore()->declareVar(uri, name, *analysis);
  }

private:
  int scopes_ = 0;
  std::vector<std::unique_ptr<StaticAnalysis>> analyses_;
};

TEST_F(FocusAndVariableTest, AVariableInScopeGivesItsTypeAndIsRecordedAsUsed) {
  declare(u"urn:p", u"x", StaticType(StaticType::ELEMENT_TYPE, 0, 3), 0x7f);
  ASTNode* node = build.compile(build.variable("p:x"));
  const XQVariable* variable = astCast<XQVariable>(node);
  EXPECT_EQ(utf8(variable->getURI()), "urn:p");
  EXPECT_EQ(utf8(variable->getPrefix()), "p");
  const StaticAnalysis& analysis = node->getStaticAnalysis();
  EXPECT_EQ(analysis.getStaticType().getFlags(), StaticType::ELEMENT_TYPE);
  EXPECT_EQ(analysis.getStaticType().getMax(), 3u);
  EXPECT_TRUE(analysis.isVariableUsed(u"urn:p", u"x"));
  // The declaration sets all seven low bits; the reference passes them on except the subtree and
  // same-document ones.
  EXPECT_EQ(analysis.getProperties(), 0x7fu & ~(StaticAnalysis::PROP_SUBTREE | StaticAnalysis::PROP_SAME_DOCUMENT));
  EXPECT_FALSE(node->isConstant());
}

TEST_F(FocusAndVariableTest, AnUnknownOrStillTypedVariableDoesNotExist) {
  // This variable is in the store, but its typing-in-progress mark makes a reference to it fail
  // exactly as one to a missing name does.
  declare(nullptr, u"circular", StaticType(StaticType::ITEM_TYPE), StaticAnalysis::PROP_TYPING_IN_PROGRESS);
  for (const char* name : {"missing", "circular"}) {
    SCOPED_TRACE(name);
    build.at(8, 3);
    // Resolving stays outside the checked call: it must succeed for an unknown name, and typing
    // raises the error, although the reported operation reads staticResolution.
    ASTNode* node = build.resolve(build.variable(name));
    const RaisedError error = raised([&] { build.type(node); });
    EXPECT_EQ(error.type, "StaticErrorException");
    EXPECT_EQ(error.operation, "XQVariable::staticResolution");
    EXPECT_EQ(error.reason, std::string("A variable called {}") + name + " does not exist [err:XPST0008]");
    EXPECT_EQ(error.line, 8u);
    EXPECT_EQ(error.column, 3u);
  }
  // An unbound prefix fails earlier, while the name is resolved, so typing is not needed here.
  EXPECT_EQ(errorCode([&] { build.resolve(build.variable("unbound:x")); }), "XPST0081");
}

TEST_F(FocusAndVariableTest, AVariableReadsTheStoreOfTheMoment) {
  VarStoreImpl store(context.getMemoryManager(), dynamic->getVariableStore());
  store.setVar(u"urn:p", u"x", Result(str(u"bound")), ResultBufferImpl::UNLIMITED_COUNT);
  // Resolved but not typed: $p:x is set in the run-time store only, and typing would look for it
  // in the type store and raise XPST0008.
  XQVariable* node = astCast<XQVariable>(build.resolve(build.variable("p:x")));
  // With the store not yet installed the variable is unknown at run time, which gives an empty
  // result and no error.
  EXPECT_TRUE(eval(node).empty());
  dynamic->setVariableStore(&store);
  EXPECT_EQ(eval(node), Texts{"bound"});
}

TEST_F(FocusAndVariableTest, TheContextItemTakesTheContextItemTypeExactlyOnce) {
  // The declared type allows zero or one item; the expression reports exactly one, because an
  // absent item is an error and not an empty result.
  const StaticType numbers(StaticType::NUMERIC_TYPE, 0, 1);
  context.setContextItemType(numbers);
  ASTNode* node = build.compile(build.contextItem());
  const StaticAnalysis& analysis = node->getStaticAnalysis();
  EXPECT_EQ(analysis.getStaticType().getFlags(), StaticType::NUMERIC_TYPE);
  EXPECT_EQ(analysis.getStaticType().getMin(), 1u);
  EXPECT_EQ(analysis.getStaticType().getMax(), 1u);
  EXPECT_EQ(analysis.getProperties(), 0x7fu);
  EXPECT_TRUE(analysis.isContextItemUsed());
  dynamic->setContextItem(integer(4));
  EXPECT_EQ(eval(node), Texts{"4"});
}

TEST_F(FocusAndVariableTest, NoContextItemIsXPDY0002StaticallyAndAtRunTime) {
  const std::string reason = "It is an error for the context item to be undefined when using it [err:XPDY0002]";
  build.at(5, 11);
  context.setContextItemType(StaticType());
  const RaisedError statically = raised([&] { build.compile(build.contextItem()); });
  EXPECT_EQ(statically.type, "DynamicErrorException");
  EXPECT_EQ(statically.operation, "XQContextItem::staticTyping");
  EXPECT_EQ(statically.reason, reason);
  EXPECT_EQ(statically.line, 5u);
  EXPECT_EQ(statically.column, 11u);

  // The node goes to evaluation without typing, which would have raised first, so the run-time
  // check is the one reached.
  const RaisedError atRunTime = raised([&] { eval(build.contextItem()); });
  EXPECT_EQ(atRunTime.type, "DynamicErrorException");
  EXPECT_EQ(atRunTime.operation, "XQContextItem::ContextItemResult::createResult");
  EXPECT_EQ(atRunTime.reason, reason);
  EXPECT_EQ(atRunTime.line, 5u);

  const LocationInfo step(u"s.xq", 2, 2);
  const RaisedError forAStep = raised([&] { XQContextItem::result(dynamic.get(), &step); });
  EXPECT_EQ(forAStep.operation, "XQContextItem::result");
  EXPECT_EQ(forAStep.line, 2u);
}

}  // namespace
}  // namespace vt
