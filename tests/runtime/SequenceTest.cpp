// Materialised sequences: storage, bounds, and the two sorts.
#include <vantor/context/Collation.hpp>
#include <vantor/context/impl/CodepointCollation.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/items/impl/ATDecimalOrDerivedImpl.hpp>
#include <vantor/memory/XPath2MemoryManagerImpl.hpp>
#include <vantor/runtime/Sequence.hpp>

#include "support/TestContext.hpp"
#include "support/TestItems.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using vt::TestAtomic;
using vt::TestNode;

// Builds small sequences of strings or numbered nodes, runs an operation on them and compares the
// outcome as plain vectors. The tests fill a Sequence item by item or through strings(), then read
// it back with texts() for atomic values or orders() for nodes. The fixture's context serves
// string conversion and sorting, while its memory manager goes to the sequences whose allocations
// or manager identity matter. Failures are checked by error code or reason, and an empty code
// means that nothing was thrown.
class SequenceTest : public ::testing::Test {
protected:
  // Reads items through asString(), so a decimal is compared by its string form, and order and
  // repeats stay visible.
  std::vector<std::string> texts(const Sequence& s) {
    std::vector<std::string> out;
    for (const Item::Ptr& item : s) out.push_back(vt::utf8(item->asString(&context)));
    return out;
  }
  Sequence strings(std::initializer_list<const char16_t*> values, XERCES_CPP_NAMESPACE::MemoryManager* mm = nullptr) {
    Sequence s(mm);
    for (const char16_t* v : values) s.addItem(TestAtomic::make(v));
    return s;
  }
  // The cast is unchecked, so the sequence may hold nothing but TestNode items.
  std::vector<int> orders(const Sequence& s) {
    std::vector<int> out;
    for (const Item::Ptr& item : s) out.push_back(static_cast<const TestNode*>(item.get())->getOrder());
    return out;
  }

  vt::TestContext context;
  XPath2MemoryManagerImpl mm;
};

TEST_F(SequenceTest, OneItemAllocatesNothing) {
  const unsigned long before = mm.getAllocatedObjectCount();
  // A sequence of one item is built, copied and moved, and the manager's count must not change
  // through all three steps.
  Sequence one(Item::Ptr(TestAtomic::make(u"a")), &mm);
  Sequence copy(one);
  Sequence moved(std::move(copy));
  EXPECT_EQ(mm.getAllocatedObjectCount(), before);
  // The second item is what calls for storage: exactly one allocation, taken from the manager
  // given at construction.
  one.addItem(TestAtomic::make(u"b"));
  EXPECT_EQ(mm.getAllocatedObjectCount(), before + 1);
  EXPECT_EQ(texts(one), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(texts(moved), std::vector<std::string>{"a"});
}

TEST_F(SequenceTest, ConstructorsAndAssignment) {
  const Sequence abc = strings({u"a", u"b", u"c"});
  // A null item pointer gives an empty sequence, not a sequence holding a null.
  EXPECT_TRUE(Sequence(Item::Ptr()).isEmpty());
  // The second argument is the index to start from: 1 skips "a". A start equal to the length (3)
  // or beyond it (7) gives an empty sequence rather than an error.
  EXPECT_EQ(texts(Sequence(abc, 1, &mm)), (std::vector<std::string>{"b", "c"}));
  EXPECT_TRUE(Sequence(abc, 3, &mm).isEmpty());
  EXPECT_TRUE(Sequence(abc, 7, &mm).isEmpty());

  Sequence target(&mm);
  target = abc;
  // Copy assignment brings over the items but leaves the target on its own manager.
  EXPECT_EQ(target.getMemoryManager(), &mm);
  EXPECT_EQ(texts(target), texts(abc));

  Sequence heap = strings({u"x", u"y"});
  target = std::move(heap);  // different managers: the items move, the storage stays
  EXPECT_EQ(target.getMemoryManager(), &mm);
  EXPECT_EQ(texts(target), (std::vector<std::string>{"x", "y"}));
  EXPECT_TRUE(heap.isEmpty());

  // Here both sides use the same manager, the other case of move assignment; the three new items
  // must replace the two old ones.
  Sequence same = strings({u"p", u"q", u"r"}, &mm);
  target = std::move(same);
  EXPECT_EQ(texts(target), (std::vector<std::string>{"p", "q", "r"}));
}

TEST_F(SequenceTest, AddingItemsOfTheSequenceItself) {
  Sequence s = strings({u"a"});
  // Each argument comes from the very sequence that is growing, so it must survive a change of
  // storage. The length goes from 1 to 2, to 3, and then doubles to 6.
  s.addItem(s.first());
  s.addItemFront(s.item(1));
  s.joinSequence(s);
  EXPECT_EQ(texts(s), (std::vector<std::string>{"a", "a", "a", "a", "a", "a"}));

  // Distinct strings show the positions, which the equal items above cannot: b c becomes a b c,
  // then a b c d.
  Sequence ordered = strings({u"b", u"c"});
  ordered.addItemFront(TestAtomic::make(u"a"));
  ordered.joinSequence(strings({u"d"}));
  EXPECT_EQ(texts(ordered), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(vt::utf8(ordered.second()->asString(&context)), "b");
  ordered.clear();
  EXPECT_TRUE(ordered.isEmpty());
}

TEST_F(SequenceTest, FirstAndSecondOfShortSequencesAreInternalErrors) {
  const Sequence empty;
  const Sequence one = strings({u"a"});
  EXPECT_EQ(vt::errorCode([&] { empty.first(); }), "VANTOR");
  EXPECT_EQ(vt::errorCode([&] { one.second(); }), "VANTOR");
  EXPECT_EQ(vt::errorCode([&] { one.first(); }), "");
}

TEST_F(SequenceTest, DocumentOrderSortsNodesAndRemovesDuplicates) {
  const TestNode n3(Node::element_string, 3), n1(Node::text_string, 1), n2(Node::comment_string, 2);
  Sequence s;
  for (const TestNode* n : {&n3, &n1, &n2}) s.addItem(TestNode::sameNode(*n));
  // The input is now 3, 1, 2, 1, 3. Neither repeat stands next to its twin, so comparing
  // neighbours before sorting would miss both.
  s.addItem(TestNode::sameNode(n1));
  s.addItem(TestNode::sameNode(n3));
  s.sortIntoDocumentOrder(&context);
  EXPECT_EQ(orders(s), (std::vector<int>{1, 2, 3}));
}

TEST_F(SequenceTest, DocumentOrderOfAnOrderedRunKeepsItAndStillDropsRepeats) {
  const TestNode n1(Node::text_string, 1), n2(Node::comment_string, 2), n3(Node::element_string, 3);
  Sequence ordered, repeated;
  for (const TestNode* n : {&n1, &n2, &n3}) ordered.addItem(TestNode::sameNode(*n));
  // Already in order, so nothing has to move, yet the second 2 must still go.
  for (const TestNode* n : {&n1, &n2, &n2, &n3}) repeated.addItem(TestNode::sameNode(*n));
  ordered.sortIntoDocumentOrder(&context);
  repeated.sortIntoDocumentOrder(&context);
  EXPECT_EQ(orders(ordered), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(orders(repeated), (std::vector<int>{1, 2, 3}));
}

TEST_F(SequenceTest, DocumentOrderLeavesAtomicValuesAlone) {
  // Both the order and the repeated "b" must survive, since neither sorting nor removal of
  // duplicates applies to atomic values.
  Sequence s = strings({u"b", u"a", u"b"});
  s.sortIntoDocumentOrder(&context);
  EXPECT_EQ(texts(s), (std::vector<std::string>{"b", "a", "b"}));
  Sequence empty;
  empty.sortIntoDocumentOrder(&context);
  EXPECT_TRUE(empty.isEmpty());
}

TEST_F(SequenceTest, DocumentOrderOfAMixIsAnError) {
  const TestNode node(Node::element_string, 1);
  Sequence nodeFirst;
  nodeFirst.addItem(TestNode::sameNode(node));
  nodeFirst.addItem(TestAtomic::make(u"a"));
  Sequence atomicFirst;
  atomicFirst.addItem(TestAtomic::make(u"a"));
  atomicFirst.addItem(TestNode::sameNode(node));
  // The error must come whichever kind is first, and a failed sort must leave both items in place.
  for (Sequence* s : {&nodeFirst, &atomicFirst}) {
    EXPECT_EQ(vt::errorCode([&] { s->sortIntoDocumentOrder(&context); }), "XPTY0018");
    EXPECT_EQ(s->getLength(), 2u);
  }
}

// A collation that answers with magnitudes other than one.
class WideCollation : public Collation {
public:
  const XMLCh* getCollationName() const override { return u"urn:wide"; }
  // Returns its input unsorted, so the order the test expects can only come from compare().
  Sequence sort(const Sequence& data, const DynamicContext*) const override { return data; }
  int compare(const XMLCh* a, const XMLCh* b) const override {
    // Scaling keeps the sign and keeps zero at zero: a result of -1 becomes -7. Code that tests
    // for exactly -1 or 1 would sort wrongly.
    return 7 * CodepointCollation::getInstance()->compare(a, b);
  }
};

TEST_F(SequenceTest, CollationSortUsesTheSignOfTheComparison) {
  Sequence s = strings({u"d", u"b", u"e", u"a", u"c"});
  WideCollation wide;
  s.sortWithCollation(&wide, &context);
  EXPECT_EQ(texts(s), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

TEST_F(SequenceTest, CodepointSortOrdersNumbersAsStrings) {
  Sequence s;
  // By value the order would be 1, 9, 10. As strings "10" comes before "9", because the character
  // 1 is below 9.
  for (const char16_t* n : {u"10", u"9", u"1"}) s.addItem(Item::Ptr(new TestAtomic(n, AnyAtomicType::AOT_DECIMAL)));
  s.sortWithCollation(context.getDefaultCollation(nullptr), &context);
  EXPECT_EQ(texts(s), (std::vector<std::string>{"1", "10", "9"}));
  Sequence empty;
  empty.sortWithCollation(context.getDefaultCollation(nullptr), &context);
  EXPECT_TRUE(empty.isEmpty());
}

TEST_F(SequenceTest, DecimalIndicesRoundAndRefuseNegatives) {
  const Sequence s = strings({u"a", u"b", u"c"});
  const auto index = [&](const char* text) {
    return ATDecimalOrDerived::Ptr(
        new ATDecimalOrDerivedImpl(u"http://www.w3.org/2001/XMLSchema", u"decimal", MAPM(text), &context));
  };
  // Indices count from zero, so 1 is the second item; 1.5 rounds up to 2, the third.
  EXPECT_EQ(vt::utf8(s.item(index("1"))->asString(&context)), "b");
  EXPECT_EQ(vt::utf8(s.item(index("1.5"))->asString(&context)), "c");
  try {
    s.item(index("-1"));
    ADD_FAILURE() << "no error";
  } catch (const MiscException& e) {
    // Comparing the reason, not just the code, shows that the sign of the index was what refused
    // it.
    EXPECT_EQ(vt::utf8(e.getReason()), "Index less than zero");
  }
  // The last valid index is 2, so 3 is the first one past the end.
  EXPECT_EQ(vt::errorCode([&] { s.item(index("3")); }), "VANTOR");
}

}  // namespace
