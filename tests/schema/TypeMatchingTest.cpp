// Run-time checks of lazy sequences against sequence types (the four
// mismatch messages, what they read) and the conversion of values to
// declared types.
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/runtime/ResultImpl.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/schema/SequenceType.hpp>

#include "SequenceTypeTestSupport.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace vt {
namespace {

// Feeds hand-made inputs through the checks and conversions of a SequenceType and compares the
// items, the errors and the number of pulls that result. Inputs come from source(), which makes a
// lazy IntegerSource that counts into the fixture's pulls, or from items(), which wraps values
// already built. The type comes from resolved(), and read() drains a result into strings.
// Mismatches surface while a result is being pulled, so the pulling has to happen inside the try
// block or the errorCode call. The error code declared here is handed to the checks and comes back
// at the end of their messages.
const XMLCh* const code = u"err:XPDY0050";

/// Yields the integers 1, 2, ... up to `count` (by default for ever),
/// counting its pulls; pull `badAt` yields the string "bad" instead and pull
/// `failAt` raises a dynamic error [err:FOER0000].
class IntegerSource : public ResultImpl {
public:
  // badAt and failAt count pulls from 1. Their default 0 switches them off, because produced_ is
  // already at least 1 when it is compared with them.
  IntegerSource(int* pulls, int count = INT_MAX, int badAt = 0, int failAt = 0)
    : ResultImpl(nullptr), pulls_(pulls), count_(count), badAt_(badAt), failAt_(failAt) {}

  Item::Ptr next(DynamicContext* context) override {
    // The end is tested before anything is counted, so asking an exhausted source again leaves the
    // pull count alone, and a count of 0 is an empty sequence that never adds to it.
    if (produced_ == count_) return Item::Ptr();
    ++*pulls_;
    ++produced_;
    // The pull that fails has already been counted. If failAt and badAt are equal, the error wins
    // over the string.
    if (produced_ == failAt_) VANTOR_RAISE(DynamicErrorException, u"IntegerSource::next", u"failed [err:FOER0000]", this);
    if (produced_ == badAt_) return context->getItemFactory()->createString(u"bad", context);
    return context->getItemFactory()->createInteger(produced_, context);
  }

private:
  // Belongs to the test, not to the source, so the count stays readable when the source is wrapped
  // or already gone. It must outlive the source.
  int* pulls_;
  int count_;
  int badAt_;
  int failAt_;
  int produced_ = 0;
};

class TypeMatchingTest : public SequenceTypeTest {
protected:
  // All sources of one test add to the same counter and nothing is reset here, so a test that
  // counts a second source sets pulls back to 0 first.
  Result source(int count = INT_MAX, int badAt = 0, int failAt = 0) {
    return new IntegerSource(&pulls, count, badAt, failAt);
  }
  Result items(const std::vector<Item::Ptr>& values) {
    Sequence sequence(mm());
    for (const Item::Ptr& value : values) sequence.addItem(value);
    return Result(sequence);
  }
  /// Every item of `result` as "typeName:text".
  std::vector<std::string> read(Result result) {
    // The type name is written without its namespace, so an s:small value reads "small:5" and an
    // untyped element "untyped:7". If a pull raises, the items gathered so far are lost with it.
    std::vector<std::string> out;
    while (const Item::Ptr item = result->next(dynamic.get()))
      out.push_back(utf8(item->getTypeName()) + ":" + utf8(item->asString(dynamic.get())));
    return out;
  }

  const LocationInfo where{u"query.xq", 4, 2};
  int pulls = 0;
};

struct MismatchCase {
  const char* type;
  // Ignored when attribute is set.
  int count;  // integers 1..count
  bool attribute;  // one attribute node instead
  const char* operation;
  const char* reason;
};

// The first three rows break the allowed number of items and are raised by the occurrence check.
// The last two have an allowed number but a wrong item, one atomic and one node, and are raised by
// the item type check.
const MismatchCase mismatchCases[] = {
    {"xs:integer+", 0, false, "SequenceType::OccurrenceMatchesResult::next",
     "Sequence does not match type xs:integer+ - the sequence does not contain items [err:XPDY0050]"},
    {"xs:integer", 2, false, "SequenceType::OccurrenceMatchesResult::next",
     "Sequence does not match type xs:integer - the sequence contains more than one item [err:XPDY0050]"},
    {"empty-sequence()", 1, false, "SequenceType::OccurrenceMatchesResult::next",
     "Sequence does not match type empty-sequence() - the sequence contains items [err:XPDY0050]"},
    {"xs:string*", 1, false, "SequenceType::MatchesResult::next",
     "Sequence does not match type xs:string* - found item of type {http://www.w3.org/2001/XMLSchema}integer "
     "[err:XPDY0050]"},
    {"element()?", 0, true, "SequenceType::MatchesResult::next",
     "Sequence does not match type element()? - found item of type "
     "attribute(x, {http://www.w3.org/2001/XMLSchema}untypedAtomic) [err:XPDY0050]"},
};

TEST_F(TypeMatchingTest, TheFourMismatchMessages) {
  for (const MismatchCase& c : mismatchCases) {
    SCOPED_TRACE(c.type);
    const SequenceType* type = resolved(c.type);
    Result input = c.attribute ? Result(Item::Ptr(TreeNode::make(Node::attribute_string, nullptr, u"x")))
                               : source(c.count);
    // Outside the try block on purpose of the contract: building the check must not raise, only
    // reading it may.
    Result checked = type->matches(input, &where, code);
    try {
      read(checked);
      // Records the failure without leaving the function, so the remaining rows still run.
      ADD_FAILURE() << "no error";
    } catch (const XQException& e) {
      EXPECT_EQ(utf8(e.getType()), "XPath2TypeMatchException");
      EXPECT_EQ(utf8(e.getOperation()), c.operation);
      EXPECT_EQ(utf8(e.getReason()), c.reason);
      EXPECT_EQ(e.getQueryLine(), 4u);
      EXPECT_EQ(e.getQueryColumn(), 2u);
    }
  }
}

TEST_F(TypeMatchingTest, MatchingSequencesPassUnchanged) {
  EXPECT_EQ(read(resolved("xs:integer*")->matches(source(0), &where, code)), std::vector<std::string>{});
  EXPECT_EQ(read(resolved("xs:integer?")->matches(source(0), &where, code)), std::vector<std::string>{});
  EXPECT_EQ(read(resolved("empty-sequence()")->matches(source(0), &where, code)), std::vector<std::string>{});
  // An integer is accepted as xs:decimal by derivation and is not converted: it comes out as
  // "integer:1", not as a decimal.
  EXPECT_EQ(read(resolved("xs:decimal")->matches(source(1), &where, code)), std::vector<std::string>{"integer:1"});
  EXPECT_EQ(read(resolved("xs:integer+")->matches(source(3), &where, code)),
            (std::vector<std::string>{"integer:1", "integer:2", "integer:3"}));
  EXPECT_EQ(read(resolved("item()*")->matches(source(2), &where, code)),
            (std::vector<std::string>{"integer:1", "integer:2"}));
}

TEST_F(TypeMatchingTest, TypeCheckReadsOnlyWhatItMust) {
  Result checked = resolved("xs:integer*")->typeMatches(source(INT_MAX, /*badAt=*/3), &where, code);
  EXPECT_NE(checked->next(dynamic.get()), nullptr);
  EXPECT_NE(checked->next(dynamic.get()), nullptr);
  // Two items cost exactly two pulls, so the item check does not look ahead to the string waiting
  // at pull 3.
  EXPECT_EQ(pulls, 2);
  EXPECT_EQ(errorCode([&] { checked->next(dynamic.get()); }), "XPDY0050");
  EXPECT_EQ(pulls, 3);
}

TEST_F(TypeMatchingTest, OccurrenceCheckReadsAtMostTwoItemsAndThenStepsAside) {
  const SequenceType* many = resolved("xs:integer+");
  Result checked = many->matches(source(), &where, code);
  // The source is practically endless, so a check that drained its input first would not come
  // back. For "+" one item is enough to know the sequence is not empty.
  EXPECT_NE(checked->next(dynamic.get()), nullptr);
  EXPECT_EQ(pulls, 1);
  for (int i = 0; i < 4; ++i) checked->next(dynamic.get());
  // One pull from before plus four in the loop: the check adds no reads of its own.
  EXPECT_EQ(pulls, 5);

  // With nothing else in the chain, the owner now holds the source itself.
  pulls = 0;
  Result occurrence = many->occurrenceMatches(source(), &where, code);
  occurrence->next(dynamic.get());
  EXPECT_NE(dynamic_cast<IntegerSource*>(occurrence.get()), nullptr);

  pulls = 0;
  // Exactly one item is allowed, so the second pull already settles the mismatch and the rest of
  // the source is left unread.
  EXPECT_EQ(errorCode([&] { read(resolved("xs:integer")->matches(source(), &where, code)); }), "XPDY0050");
  EXPECT_EQ(pulls, 2);
}

TEST_F(TypeMatchingTest, ErrorsOfTheSourcePassThroughWhenTheCheckReadsThatFar) {
  // At most one item: the second is read at once, and its error comes with it.
  Result optional = resolved("xs:integer?")->matches(source(INT_MAX, 0, /*failAt=*/2), &where, code);
  // The first item is good, yet it is not delivered: the look at the second item happens within
  // the same call to next.
  EXPECT_EQ(errorCode([&] { optional->next(dynamic.get()); }), "FOER0000");

  Result any = resolved("xs:integer*")->matches(source(INT_MAX, 0, /*failAt=*/2), &where, code);
  // With "*" there is no upper bound to check, so the first item is delivered before the failing
  // second pull is made.
  EXPECT_NE(any->next(dynamic.get()), nullptr);
  EXPECT_EQ(errorCode([&] { any->next(dynamic.get()); }), "FOER0000");
}

struct ConversionCase {
  const char* type;
  // Selects the XPath 1.0 compatibility rules of the conversion.
  bool xpath1;
  std::vector<Item::Ptr> input;
  std::vector<std::string> expected;  // empty with `error` set: that code
  const char* error;
};

TEST_F(TypeMatchingTest, ConvertsValuesToDeclaredTypes) {
  // Its typed value is the untyped text "7", so an atomic target type gets 7 cast to that type,
  // while an element type gets the node itself.
  const Item::Ptr seven(TreeNode::make(Node::element_string, nullptr, u"n")->text(u"7"));
  // A function item has no typed value, so conversion to an atomic type must end in FOTY0013 and
  // not in the mismatch code.
  const Item::Ptr function(new SignatureOnlyFunction(nullptr));
  // Without compatibility, untyped values are cast and a failed cast is FORG0001, as for "1.5" to
  // xs:integer or 50 to s:small. Typed values are only promoted, such as decimal to double or
  // anyURI to string. Where no promotion exists, as from double to float, the result is the
  // mismatch code passed in.
  const ConversionCase cases[] = {
      {"xs:double", false, {untyped("1.5")}, {"double:1.5"}, nullptr},
      {"xs:double", false, {atomic("decimal", "2.5")}, {"double:2.5"}, nullptr},
      {"xs:double*", false, {atomic("integer", "3"), atomic("float", "0.5")}, {"double:3", "double:0.5"}, nullptr},
      {"xs:float", false, {atomic("decimal", "0.5")}, {"float:0.5"}, nullptr},
      {"xs:float", false, {atomic("double", "1")}, {}, "XPDY0050"},
      {"xs:string", false, {atomic("anyURI", "urn:x")}, {"string:urn:x"}, nullptr},
      {"xs:anyURI", false, {atomic("anyURI", "urn:x")}, {"anyURI:urn:x"}, nullptr},
      {"xs:integer", false, {untyped("12")}, {"integer:12"}, nullptr},
      {"xs:integer", false, {untyped("1.5")}, {}, "FORG0001"},
      {"xs:integer", false, {seven}, {"integer:7"}, nullptr},
      {"xs:integer", false, {atomic("double", "1")}, {}, "XPDY0050"},
      {"s:small", false, {untyped("5")}, {"small:5"}, nullptr},
      {"s:small", false, {untyped("50")}, {}, "FORG0001"},
      {"xs:anyAtomicType", false, {untyped("a")}, {"untypedAtomic:a"}, nullptr},
      {"xs:string", false, {function}, {}, "FOTY0013"},
      {"element()*", false, {seven}, {"untyped:7"}, nullptr},
      {"element()", false, {atomic("string", "a")}, {}, "XPDY0050"},
      {"xs:integer?", false, {}, {}, nullptr},
      // XPath 1.0 compatibility: the first item, fn:string or fn:number for
      // xs:string and xs:double, and no promotion.
      {"xs:string", true, {seven, atomic("integer", "8")}, {"string:7"}, nullptr},
      {"xs:string", true, {}, {"string:"}, nullptr},
      {"xs:double", true, {}, {"double:NaN"}, nullptr},
      {"xs:double", true, {seven}, {"double:7"}, nullptr},
      {"xs:double", true, {atomic("string", "abc")}, {"double:NaN"}, nullptr},
      {"xs:integer?", true, {atomic("integer", "1"), atomic("integer", "2")}, {"integer:1"}, nullptr},
      {"xs:integer", true, {untyped("3")}, {}, "XPDY0050"},
      {"element()?", true, {seven, seven}, {"untyped:7"}, nullptr},
      {"xs:integer*", true, {atomic("integer", "1"), atomic("integer", "2")}, {"integer:1", "integer:2"}, nullptr},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(std::string(c.type) + (c.xpath1 ? " (XPath 1.0)" : ""));
    const SequenceType* type = resolved(c.type);
    std::vector<std::string> out;
    // Converting and reading share one lambda, so it does not matter whether an error is raised by
    // the call or by a later pull.
    const std::string error = errorCode([&] {
      out = read(type->convertFunctionArg(items(c.input), dynamic.get(), c.xpath1, &where, code));
    });
    EXPECT_EQ(error, c.error != nullptr ? c.error : "");
    // After an error out was never assigned, so only the code is compared.
    if (c.error == nullptr) {
      EXPECT_EQ(out, c.expected);
    }
  }
}

}  // namespace
}  // namespace vt
