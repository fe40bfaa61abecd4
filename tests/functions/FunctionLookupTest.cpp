// The function tables: arity ranges, overlap errors, the process-wide table
// answering first, update functions and external functions.
#include <vantor/functions/ExternalFunction.hpp>
#include <vantor/functions/FuncFactoryTemplate.hpp>
#include <vantor/functions/FunctionLookup.hpp>
#include <vantor/functions/XQFunction.hpp>
#include <vantor/memory/XPath2MemoryManagerImpl.hpp>
#include <vantor/update/FunctionPut.hpp>

#include "support/TestExpressions.hpp"
#include "support/TestSupport.hpp"

#include <xercesc/util/XMemory.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

// Fills function tables with factories and external functions and checks which entry, if any, a
// name and an argument count lead to. Lookups go through tables local to a test and through the
// process-wide one, which is shared state: the fixture calls initialize() before and after each
// test. The nodes made by the factories are never evaluated, so null arguments are enough and only
// their number matters. Later tests cover the built-in functions and the separate lookup of
// external functions by exact arity.
const XMLCh testNS[] = u"urn:test";

/// A call node that remembers how many arguments it was made with.
class TestCall : public vt::TestExpression {
public:
  // The factory constructor that gets only a namespace and a memory manager takes the name and the
  // arity range from these members.
  static const XMLCh name[];
  static const std::size_t minArgs = 2;
  static const std::size_t maxArgs = 10000;

  TestCall(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
    : vt::TestExpression(mm, nullptr), argumentCount(args.size()) {}

  std::size_t argumentCount;
};
const XMLCh TestCall::name[] = u"concat";

/// Another call node, to tell which table answered.
class OtherCall : public TestCall {
public:
  using TestCall::TestCall;
};

class FunctionLookupTest : public ::testing::Test {
protected:
  void SetUp() override { FunctionLookup::initialize(); }
  // One test ends the process-wide tables itself, so they are set up again here for whatever runs
  // next.
  void TearDown() override { FunctionLookup::initialize(); }

  template <class T = TestCall>
  FuncFactory* factory(const XMLCh* localName, std::size_t minArgs, std::size_t maxArgs,
                       XPath2MemoryManager* in = nullptr) {
    // Entries meant for the process-wide table must be made in its own manager, since mm is
    // destroyed with the fixture while that table lives on.
    XPath2MemoryManager* target = in != nullptr ? in : &mm;
    return new (target) FuncFactoryTemplate<T>(testNS, localName, minArgs, maxArgs, target);
  }
  ASTNode* call(const FunctionLookup& table, const XMLCh* localName, std::size_t count) {
    // Makes count null arguments; the result is null when no entry fits the name and the count.
    VectorOfASTNodes args(count, nullptr, VantorAllocator<ASTNode*>(&mm));
    return table.lookUpFunction(testNS, localName, args, &mm);
  }
  std::size_t arity(ASTNode* node) { return node == nullptr ? 0 : static_cast<TestCall*>(node)->argumentCount; }

  XPath2MemoryManagerImpl mm;
};

TEST_F(FunctionLookupTest, ArityRangeBoundsAreInclusive) {
  FunctionLookup table(&mm);
  table.insertFunction(new (&mm) FuncFactoryTemplate<TestCall>(testNS, &mm));
  // The range is 2 to 10000, so 1 and 10001 are the nearest counts that must fail.
  const struct {
    std::size_t count;
    bool found;
  } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {10000, true}, {10001, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    ASTNode* node = call(table, u"concat", c.count);
    EXPECT_EQ(node != nullptr, c.found);
    if (c.found) {
      EXPECT_EQ(arity(node), c.count);
    }
  }
  // A name that merely begins with a registered one must not match.
  EXPECT_EQ(call(table, u"concat2", 2), nullptr);
}

TEST_F(FunctionLookupTest, OverlappingRangesRaiseXQST0034NamingTheClashingCount) {
  // The number reported is the lowest count both ranges share: 1-2 with 2-3 gives 2, and 1-2 with
  // 0-5 gives 1. Ranges that only adjoin, such as 1-2 and 3-4, are accepted.
  const struct {
    std::size_t existingMin, existingMax, addedMin, addedMax;
    const char* number;  // nullptr: accepted
  } cases[] = {
      {1, 2, 2, 3, "2"}, {1, 2, 0, 5, "1"},     {3, 4, 1, 3, "3"},
      {2, 2, 2, 2, "2"}, {1, 2, 3, 4, nullptr}, {3, 4, 0, 2, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.addedMin) + "-" + std::to_string(c.addedMax));
    FunctionLookup table(&mm);
    table.insertFunction(factory(u"f", c.existingMin, c.existingMax));
    FuncFactory* added = factory(u"f", c.addedMin, c.addedMax);
    // The reason is empty when nothing is raised, which is how the accepted cases are told apart.
    const std::string reason = vt::errorReason([&] { table.insertFunction(added); });
    if (c.number == nullptr) {
      EXPECT_EQ(reason, "");
      EXPECT_NE(call(table, u"f", c.addedMax), nullptr);
      continue;
    }
    EXPECT_EQ(reason, std::string("Multiple functions have the same expanded QName and number of arguments "
                                  "{urn:test}f#") +
                          c.number + " [err:XQST0034].");
    // The table is unchanged: a count only the refused range covers finds nothing.
    if (c.addedMax > c.existingMax) {
      // For 1-2 with 0-5 this looks up count 5, which could be found only if the refused factory
      // had been stored.
      EXPECT_EQ(call(table, u"f", c.addedMax), nullptr);
    }
  }
}

TEST_F(FunctionLookupTest, RemovalTakesOnlyTheSameRange) {
  FunctionLookup table(&mm);
  FuncFactory* low = factory(u"f", 1, 2);
  table.insertFunction(low);
  table.insertFunction(factory(u"f", 3, 4));
  // This range overlaps both entries but equals neither, so removing it must leave them in place.
  table.removeFunction(factory(u"f", 1, 3));
  EXPECT_NE(call(table, u"f", 1), nullptr);
  table.removeFunction(low);
  EXPECT_EQ(call(table, u"f", 1), nullptr);
  EXPECT_NE(call(table, u"f", 4), nullptr);
}

TEST_F(FunctionLookupTest, TheProcessWideTableAnswersFirst) {
  FunctionLookup::insertGlobalFunction(factory(u"f", 1, 1, FunctionLookup::getMemoryManager()));
  FunctionLookup context(&mm);
  // Both tables now hold f#1, but only the local one makes an OtherCall, so the type of the node
  // tells where it came from.
  context.insertFunction(factory<OtherCall>(u"f", 1, 1));
  context.insertFunction(factory<OtherCall>(u"g", 1, 1));
  EXPECT_EQ(dynamic_cast<OtherCall*>(call(context, u"f", 1)), nullptr);
  EXPECT_NE(dynamic_cast<OtherCall*>(call(context, u"g", 1)), nullptr);
  VectorOfASTNodes one(1, nullptr, VantorAllocator<ASTNode*>(&mm));
  // The last argument is the table to try after the process-wide one; with null, only the
  // process-wide entries can be found.
  EXPECT_NE(FunctionLookup::lookUpGlobalFunction(testNS, u"f", one, &mm, nullptr), nullptr);
  EXPECT_EQ(FunctionLookup::lookUpGlobalFunction(testNS, u"g", one, &mm, nullptr), nullptr);
  EXPECT_NE(FunctionLookup::lookUpGlobalFunction(testNS, u"g", one, &mm, &context), nullptr);
}

TEST_F(FunctionLookupTest, UpdateFunctionsReachOnlyTheTablesThatAskForThem) {
  FunctionLookup::insertGlobalUpdateFunction(factory(u"refresh", 1, 2, FunctionLookup::getMemoryManager()));
  FunctionLookup plain(&mm);
  FunctionLookup updating(&mm);
  // Update functions enter a table only through this call; plain never makes it and so must not
  // find them.
  updating.insertUpdateFunctions(&mm);
  EXPECT_EQ(call(plain, u"refresh", 1), nullptr);
  EXPECT_NE(call(updating, u"refresh", 1), nullptr);
  EXPECT_NE(call(updating, u"refresh", 2), nullptr);
  // fn:put is registered for updating tables from the start.
  VectorOfASTNodes one(1, nullptr, VantorAllocator<ASTNode*>(&mm));
  // This lookup also asks the process-wide table, so a null result shows that fn:put is not kept
  // among the ordinary functions there.
  EXPECT_EQ(plain.lookUpFunction(XQFunction::XMLChFunctionURI, FunctionPut::name, one, &mm), nullptr);
  EXPECT_NE(
      dynamic_cast<FunctionPut*>(updating.lookUpFunction(XQFunction::XMLChFunctionURI, FunctionPut::name, one, &mm)),
      nullptr);
}

TEST_F(FunctionLookupTest, TerminateDropsTheProcessWideTables) {
  FunctionLookup::insertGlobalFunction(factory(u"f", 1, 1, FunctionLookup::getMemoryManager()));
  FunctionLookup::terminate();
  EXPECT_EQ(FunctionLookup::getMemoryManager(), nullptr);
  // A second call with the tables already gone must do no harm.
  FunctionLookup::terminate();
  FunctionLookup context(&mm);
  // With no process-wide tables, a lookup must find nothing rather than fail.
  EXPECT_EQ(call(context, u"f", 1), nullptr);
  FunctionLookup::initialize();
  EXPECT_NE(FunctionLookup::getMemoryManager(), nullptr);
  // Setting the tables up again does not bring back the f registered before terminate().
  EXPECT_EQ(call(context, u"f", 1), nullptr);
}

TEST_F(FunctionLookupTest, FactoryKeysJoinLocalNameAndURI) {
  FuncFactoryTemplate<TestCall> named(u"urn:a", u"f", 1, 1, &mm);
  EXPECT_EQ(vt::utf8(named.getURINameHash()), "f:urn:a");
  // Null names count as empty, which leaves only the separator.
  FuncFactoryTemplate<TestCall> unnamed(nullptr, nullptr, 0, 0, &mm);
  EXPECT_EQ(vt::utf8(unnamed.getURINameHash()), ":");
  const std::u16string longName(300, u'n');
  // The URI is passed first although it comes last in the key. The 300 characters must all appear
  // in the key, so a long name may not be cut.
  unnamed.setURINameHash(nullptr, longName.c_str());
  EXPECT_EQ(vt::u16(unnamed.getURINameHash()), longName + u":");
}

TEST_F(FunctionLookupTest, InitializationRegistersTheBuiltInFunctionsWithTheirArityRanges) {
  const struct {
    const char* name;
    std::size_t minArgs, maxArgs;
  } cases[] = {
      {"string", 0, 1},        {"codepoints-to-string", 1, 1}, {"string-to-codepoints", 1, 1}, {"concat", 2, 10000},
      {"substring", 2, 3},     {"string-length", 0, 1},        {"normalize-space", 0, 1},
  };
  for (const auto& c : cases) {
    const XMLCh* localName = mm.getPooledString(c.name);
    // Tries both ends of the range and the counts just outside: for substring, 1, 2, 3 and 4.
    for (std::size_t count : {c.minArgs - 1, c.minArgs, c.maxArgs, c.maxArgs + 1}) {
      // When the minimum is 0, subtracting 1 wraps around to the largest size_t, which is no
      // usable argument count.
      if (count == std::size_t(-1)) continue;
      SCOPED_TRACE(std::string(c.name) + "#" + std::to_string(count));
      VectorOfASTNodes args(count, nullptr, VantorAllocator<ASTNode*>(&mm));
      ASTNode* node = FunctionLookup::lookUpGlobalFunction(XQFunction::XMLChFunctionURI, localName, args, &mm, nullptr);
      const bool inRange = c.minArgs <= count && count <= c.maxArgs;
      // Must stop the test on a mismatch, because the node is used below.
      ASSERT_EQ(node != nullptr, inRange);
      if (!inRange) continue;
      const XQFunction* function = astCast<XQFunction>(node);
      EXPECT_EQ(vt::utf8(function->getFunctionName()), c.name);
      EXPECT_EQ(vt::utf8(function->getFunctionURI()), "http://www.w3.org/2005/xpath-functions");
      // The node keeps the number of arguments given, not the maximum: substring called with 2
      // reports 2.
      EXPECT_EQ(function->getNumArgs(), count);
    }
  }
}

// Leaves execute() alone, so that the last test reaches the inherited implementation.
class TestExternal : public ExternalFunction {
public:
  TestExternal(const XMLCh* localName, unsigned int arity, XPath2MemoryManager* mm)
    : ExternalFunction(testNS, localName, arity, mm) {}
};

TEST_F(FunctionLookupTest, ExternalFunctionsMatchTheExactArity) {
  FunctionLookup table(&mm);
  TestExternal one(u"f", 1, &mm), two(u"f", 2, &mm), replacement(u"f", 2, &mm);
  // The key holds no arity, so f#1 and f#2 share it and the lookup has to compare the argument
  // count as well.
  EXPECT_EQ(vt::utf8(two.getURINameHash()), "f:urn:test");
  table.insertExternalFunction(&one);
  table.insertExternalFunction(&two);
  EXPECT_EQ(table.lookUpExternalFunction(testNS, u"f", 0), nullptr);
  EXPECT_EQ(table.lookUpExternalFunction(testNS, u"f", 1), &one);
  EXPECT_EQ(table.lookUpExternalFunction(testNS, u"f", 2), &two);
  EXPECT_EQ(table.lookUpExternalFunction(testNS, u"f", 3), nullptr);
  // A second external function with the same name and arity takes the place of the first, where a
  // clashing factory would raise XQST0034.
  table.insertExternalFunction(&replacement);
  EXPECT_EQ(table.lookUpExternalFunction(testNS, u"f", 2), &replacement);
  EXPECT_EQ(table.lookUpExternalFunction(testNS, u"f", 1), &one);

  TestExternal global(u"f", 1, &mm);
  FunctionLookup::insertGlobalExternalFunction(&global);
  // The local table has its own f#1, but the process-wide one answers first; f#2 exists only
  // locally and is found through the table passed in.
  EXPECT_EQ(FunctionLookup::lookUpGlobalExternalFunction(testNS, u"f", 1, &table), &global);
  EXPECT_EQ(FunctionLookup::lookUpGlobalExternalFunction(testNS, u"f", 2, &table), &replacement);
  EXPECT_EQ(FunctionLookup::lookUpGlobalExternalFunction(testNS, u"f", 2, nullptr), nullptr);
}

TEST_F(FunctionLookupTest, TheDefaultExternalImplementationYieldsNothing) {
  TestExternal f(u"f", 0, &mm);
  EXPECT_TRUE(f.execute(nullptr, nullptr).isNull());
}

}  // namespace
