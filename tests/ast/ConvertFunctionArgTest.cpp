// The function conversion rules as expression nodes: which nodes stay for
// an operand's static type, and what values reach the parameter.
#include <vantor/schema/SequenceType.hpp>

#include <vantor/ast/XQFunctionCoercion.hpp>

#include "ExpressionTest.hpp"

namespace vt {
namespace {

/// The kinds from the root down through single operands, as in "22 27 100".
std::string chain(const ASTNode* node) {
  std::string out;
  while (node != nullptr) {
    if (!out.empty()) out += " ";
    out += std::to_string(static_cast<int>(node->getType()));
    // Stays null unless one of the casts below succeeds, and a null ends the walk. A node of a
    // kind not listed is thus still printed, but nothing beneath it.
    const ASTNode* next = nullptr;
    if (const XQTreatAs* n = astCastIf<XQTreatAs>(node)) next = n->getExpression();
    if (const XQAtomize* n = astCastIf<XQAtomize>(node)) next = n->getExpression();
    if (const XQPromoteUntyped* n = astCastIf<XQPromoteUntyped>(node)) next = n->getExpression();
    if (const XQPromoteNumeric* n = astCastIf<XQPromoteNumeric>(node)) next = n->getExpression();
    if (const XQPromoteAnyURI* n = astCastIf<XQPromoteAnyURI>(node)) next = n->getExpression();
    if (const XQFunctionCoercion* n = astCastIf<XQFunctionCoercion>(node)) next = n->getExpression();
    node = next;
  }
  return out;
}

class ConvertFunctionArgTest : public ExpressionTest {
protected:
  /// The argument converted to `type` and compiled.
  ASTNode* converted(ASTNode* argument, SequenceType* type, bool numericFunction = false) {
    // The conversion puts its nodes around the argument and compile then types the whole. Tests
    // must use the returned pointer, since compile may hand back a different root; when nothing is
    // needed, that is the argument itself.
    return build.compile(type->convertFunctionArg(argument, &context, numericFunction, build.location()));
  }
};

TEST_F(ConvertFunctionArgTest, OnlyTheNodesTheOperandsTypeNeedsStay) {
  // Each expected chain ends in this number, as the operand is a TestExpression and the walk stops
  // there.
  const std::string test = std::to_string(TestExpression::TEST_KIND);
  // Each chain lists what is left above the operand, outermost first. The first two cases differ
  // only in the numeric function flag, which makes one more node stay. An anyURI needs a node for
  // string but none for anyURI. A string with the bounds 0 to 1 keeps a check, because the
  // parameter wants exactly one item and the type alone can't promise it.
  const struct {
    const char* what;
    const char* target;
    StaticType operand;
    bool numericFunction;
    std::string chain;
  } cases[] = {
      {"untyped for anyAtomicType", "anyAtomicType", StaticType(StaticType::UNTYPED_ATOMIC_TYPE), false, test},
      {"untyped for anyAtomicType, numeric function", "anyAtomicType", StaticType(StaticType::UNTYPED_ATOMIC_TYPE),
       true, "22 " + test},
      {"a decimal for double", "double", StaticType(StaticType::DECIMAL_TYPE), false, "23 " + test},
      {"an anyURI for string", "string", StaticType(StaticType::ANY_URI_TYPE), false, "24 " + test},
      {"an anyURI for anyURI", "anyURI", StaticType(StaticType::ANY_URI_TYPE), false, test},
      {"an element for integer", "integer", StaticType(StaticType::ELEMENT_TYPE), false, "11 22 27 " + test},
      {"maybe a string for string", "string", StaticType(StaticType::STRING_TYPE, 0, 1), false, "11 " + test},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    context.getDocumentCache()->setDoPSVI(false);
    ASTNode* node =
        converted(build.ofType(c.operand), build.atomicType(c.target, SequenceType::OCCURS_ONCE), c.numericFunction);
    EXPECT_EQ(chain(node), c.chain);
  }
  TestExpression* elements = build.ofType(StaticType(StaticType::ELEMENT_TYPE, 0, StaticType::UNLIMITED));
  // Compares pointers, not chains: any number of elements already satisfies a test for any number
  // of nodes, so the operand must come back as the same object with nothing around it.
  EXPECT_EQ(converted(elements, build.kindType(SequenceType::ItemType::ANY_NODE_TEST, SequenceType::OCCURS_ANY)),
            elements);
}

TEST_F(ConvertFunctionArgTest, ValuesReachTheParameterConverted) {
  // The type name before the colon shows whether a conversion took place, which the text alone
  // would hide: the untyped "12" stays untypedAtomic:12 for anyAtomicType, but turns into
  // double:12 once the numeric function flag is set.
  const struct {
    const char* what;
    Item::Ptr item;
    const char* target;
    bool numericFunction;
    const char* result;
  } cases[] = {
      {"untyped to integer", value("untypedAtomic", u"12"), "integer", false, "integer:12"},
      {"untyped stays for anyAtomicType", value("untypedAtomic", u"12"), "anyAtomicType", false, "untypedAtomic:12"},
      {"untyped to double for a numeric function", value("untypedAtomic", u"12"), "anyAtomicType", true, "double:12"},
      {"decimal to double", value("decimal", u"0.5"), "double", false, "double:0.5"},
      {"anyURI to string", value("anyURI", u"urn:x"), "string", false, "string:urn:x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASTNode* node =
        converted(build.items({c.item}), build.atomicType(c.target, SequenceType::OCCURS_ONCE), c.numericFunction);
    EXPECT_EQ(evalTyped(node), Texts{c.result});
  }
}

// function(*) is only checked; a typed test coerces what may hold function items.
TEST_F(ConvertFunctionArgTest, OnlyTypedFunctionTestsCoerceAndOnlyWhatMayHoldFunctions) {
  // With no parameter types and a null return type this builds function(*); otherwise it builds a
  // test for functions from one xs:integer to one xs:string. Both accept any number of items, so
  // the cases differ only in the typing of the function.
  auto functionTest = [&](bool typed) {
    if (!typed) return build.functionType({}, nullptr, SequenceType::OCCURS_ANY);
    return build.functionType({build.atomicType("integer", SequenceType::OCCURS_ONCE)},
                              build.atomicType("string", SequenceType::OCCURS_ONCE), SequenceType::OCCURS_ANY);
  };
  const std::string test = std::to_string(TestExpression::TEST_KIND);
  // Items of any kind may include functions, so the typed test leaves one more node than
  // function(*) does. Elements can't be functions, so for them that node goes and the chain is the
  // same as for function(*).
  const StaticType anyItems(StaticType::ITEM_TYPE, 0, StaticType::UNLIMITED);
  const StaticType elements(StaticType::ELEMENT_TYPE, 0, StaticType::UNLIMITED);
  const struct {
    const char* what;
    bool typed;
    StaticType operand;
    std::string chain;
  } cases[] = {
      {"any items for function(*)", false, anyItems, "11 " + test},
      {"any items for a typed test", true, anyItems, "11 21 " + test},
      {"elements for a typed test", true, elements, "11 " + test},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(chain(converted(build.ofType(c.operand), functionTest(c.typed))), c.chain);
  }
}

TEST_F(ConvertFunctionArgTest, MismatchesFailWithTheDefaultCode) {
  build.at(3, 3);
  // Nothing is evaluated in this lambda, so the error comes from compiling. Numeric promotion
  // leads from float to double and not back, so a double can never fit a float parameter.
  const RaisedError staticError = raised([&] {
    converted(build.ofType(StaticType(StaticType::DOUBLE_TYPE)), build.atomicType("float", SequenceType::OCCURS_ONCE));
  });
  EXPECT_EQ(staticError.reason,
            "Expression does not match type xs:float - the expression has a static type of xs:double [err:XPTY0004]");
  EXPECT_EQ(staticError.line, 3u);

  // This compiles, since an untyped value may well hold an integer. Only the cast at run time
  // finds that "1.5" is not in the lexical form of one, hence a cast error and not a type error.
  ASTNode* fraction =
      converted(build.items({value("untypedAtomic", u"1.5")}), build.atomicType("integer", SequenceType::OCCURS_ONCE));
  EXPECT_EQ(errorCode([&] { eval(fraction); }), "FORG0001");
  // The conversion is compiled outside the lambda, so the surplus item is found while the sequence
  // is read. The message accordingly speaks of the sequence, where the static one above speaks of
  // the expression.
  ASTNode* twoItems =
      converted(build.items({integer(1), integer(2)}), build.atomicType("integer", SequenceType::OCCURS_ONCE));
  EXPECT_EQ(raised([&] { eval(twoItems); }).reason,
            "Sequence does not match type xs:integer - the sequence contains more than one item [err:XPTY0004]");
}

}  // namespace
}  // namespace vt
