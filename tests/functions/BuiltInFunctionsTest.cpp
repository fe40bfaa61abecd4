// The process-wide function table as a whole: every registered name and
// arity resolves to a call node whose signature fits the call.
#include <vantor/functions/FuncFactory.hpp>
#include <vantor/functions/FunctionLookup.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/functions/VantorFunction.hpp>
#include <vantor/functions/XQFunction.hpp>

#include "functions/FunctionTest.hpp"
#include "support/TestSupport.hpp"

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace vt {
namespace {

// Looks functions up through the global table rather than through a parsed query, so that names
// and arities can be tried which no query text here mentions.
class BuiltInFunctionsTest : public FunctionTest {
protected:
  /// A call of `factory`'s function with `count` empty arguments, from the process-wide table.
  ASTNode* lookUp(const FuncFactory& factory, std::size_t count) {
    XPath2MemoryManager* mm = build.mm();
    VectorOfASTNodes args{VantorAllocator<ASTNode*>(mm)};
    // Empty sequences are enough as arguments, since the lookup is tested for the number of
    // arguments and nothing is evaluated.
    for (std::size_t i = 0; i < count; ++i) args.push_back(build.sequence());
    return FunctionLookup::lookUpGlobalFunction(factory.getURI(), factory.getName(), args, mm, nullptr);
  }
  // The key has the form "name:uri", which is how the second test spells the names it expects.
  static std::string key(const FuncFactory& factory) { return utf8(factory.getURINameHash()); }
};

// Walks the whole table, so a newly registered function is covered without a change here. For each
// factory it tries several permitted argument counts and one that is too small.
TEST_F(BuiltInFunctionsTest, EveryRegisteredNameAndArityResolvesAndFitsItsSignature) {
  const std::vector<const FuncFactory*> factories = FunctionLookup::getGlobalFunctions();
  // Without this an empty table would let the loop below pass without checking anything.
  ASSERT_FALSE(factories.empty());
  for (const FuncFactory* factory : factories) {
    SCOPED_TRACE(key(*factory));
    ASSERT_LE(factory->getMinArgs(), factory->getMaxArgs());
    // The bounds and the counts just inside them; variadic functions are not tried up to their limit.
    std::set<std::size_t> counts{factory->getMinArgs(), std::min(factory->getMinArgs() + 1, factory->getMaxArgs())};
    // A function of 1 to 3 arguments is tried with 1, 2 and 3, and one of exactly 2 with 2 alone,
    // because the set drops repeated counts. With a maximum of 100 or more only the minimum and
    // the count after it are tried.
    if (factory->getMaxArgs() < 100) counts.insert(factory->getMaxArgs());
    for (std::size_t count : counts) {
      SCOPED_TRACE(count);
      ASTNode* node = lookUp(*factory, count);
      ASSERT_NE(node, nullptr);
      // Has to hold before the static_cast below, which checks nothing itself. The ASSERT ends the
      // test here rather than letting it go on with a node of another kind.
      ASSERT_TRUE(XQFunction::isInstance(node));
      XQFunction* function = static_cast<XQFunction*>(node);
      // The URI may differ: a node may serve under a second namespace.
      EXPECT_EQ(utf8(function->getFunctionName()), utf8(factory->getName()));
      EXPECT_EQ(function->getNumArgs(), count);
      // The signature is read only after this call has parsed it; its parameter count then has to
      // equal the number of arguments passed, also for variadic functions.
      function->parseSignature(&context);
      ASSERT_NE(function->getSignature(), nullptr);
      EXPECT_EQ(function->getSignature()->getNumArgs(), count);
    }
    // One argument too few must find nothing. The guard matters because the counts are unsigned: 0
    // - 1 would wrap to a huge count instead of meaning "fewer than none".
    if (factory->getMinArgs() > 0) {
      EXPECT_EQ(lookUp(*factory, factory->getMinArgs() - 1), nullptr);
    }
  }
}

TEST_F(BuiltInFunctionsTest, TheSequenceContextDateAndDiagnosticFunctionsAreRegistered) {
  const std::string fn = utf8(XQFunction::XMLChFunctionURI);
  const std::string vantor = utf8(VantorFunction::XMLChFunctionURI);
  // A set of keys, so each count() below is 0 or 1. Several factories of one name and namespace,
  // for different arities, fall together into one entry.
  std::set<std::string> registered;
  for (const FuncFactory* factory : FunctionLookup::getGlobalFunctions()) registered.insert(key(*factory));
  // Names expected in the standard function namespace. The first test cannot notice when one of
  // them is missing, because it only visits what is registered.
  const char* fnNames[] = {
      "resolve-uri",
      "QName",
      "local-name-from-QName",
      "namespace-uri-from-QName",
      "prefix-from-QName",
      "position",
      "last",
      "current-date",
      "current-dateTime",
      "current-time",
      "implicit-timezone",
      "default-collation",
      "static-base-uri",
      "dateTime",
      "year-from-date",
      "month-from-date",
      "day-from-date",
      "year-from-dateTime",
      "month-from-dateTime",
      "day-from-dateTime",
      "hours-from-dateTime",
      "minutes-from-dateTime",
      "seconds-from-dateTime",
      "hours-from-time",
      "minutes-from-time",
      "seconds-from-time",
      "years-from-duration",
      "months-from-duration",
      "days-from-duration",
      "hours-from-duration",
      "minutes-from-duration",
      "seconds-from-duration",
      "timezone-from-date",
      "timezone-from-dateTime",
      "timezone-from-time",
      "adjust-date-to-timezone",
      "adjust-dateTime-to-timezone",
      "adjust-time-to-timezone",
      "count",
      "distinct-values",
      "empty",
      "not",
      "head",
      "tail",
      "unordered",
      "error",
      "trace",
      "function-arity",
      "function-name",
  };
  for (const char* name : fnNames) EXPECT_EQ(registered.count(std::string(name) + ":" + fn), 1u) << name;
  // These are looked for under the library's own namespace; being registered under the standard
  // one would not satisfy the check.
  for (const char* name : {"drop", "take", "time"})
    EXPECT_EQ(registered.count(std::string(name) + ":" + vantor), 1u) << name;
}

}  // namespace
}  // namespace vt
