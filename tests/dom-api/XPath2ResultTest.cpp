// XPath 2.0 expressions and results as an application uses them: result
// classes, value getters, iterator invalidation, errors and release orders.
#include "DOMApplication.hpp"

#include <vantor/dom-api/VantorExpression.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Evaluates XPath 2 expressions through the DOM interface and checks what each kind of result
// permits. A result holds a current item, chosen by iterateNext, by snapshotItem or by the
// evaluation itself for a first result, and the value getters read that item or raise an error
// when there is none. Most tests share a small document from the fixture and use errorOf to
// compare both the code and the exact message. The last test varies the order in which expressions
// and results are released.
XERCES_CPP_NAMESPACE_USE
using namespace domapp;

namespace {

// The three elements hold 1, 2 and 3, so an item's integer value also tells its position.
class XPath2ResultTest : public ::testing::Test {
protected:
  XPath2ResultTest() : document_(parse(u"<r><a>1</a><a>2</a><a>3</a></r>")) {}

  // A null context stands for the whole document. The type is a plain int so that tests can pass
  // values such as 103 or -1, for which the returned Result is empty.
  Result evaluate(const XMLCh* expression, int type, const DOMNode* context = nullptr) {
    return Result(document_->evaluate(expression, context != nullptr ? context : document_.get(), nullptr,
                                      static_cast<DOMXPathResult::ResultType>(type), nullptr));
  }
  Result first(const XMLCh* expression) { return evaluate(expression, DOMXPathResult::FIRST_RESULT_TYPE); }

  // As a fixture member it is destroyed after the test body's local results, which refer to its
  // nodes.
  Document document_;
};

const std::u16string kNoCurrent = u"There is no current result in the result";

}  // namespace

// Requests 4 and 5 give an iterator (101), the others from 0 to 9 a snapshot (102), and 100 to 102
// give themselves. Values outside these, such as 10, 103 and -1, give a null result and no
// exception.
TEST_F(XPath2ResultTest, RequestedTypeSelectsTheClass) {
  struct Case {
    int requested;
    int actual;  // 0: no result
  };
  const Case cases[] = {
      {0, 102}, {1, 102}, {2, 102}, {3, 102}, {4, 101}, {5, 101}, {6, 102}, {7, 102}, {8, 102},
      {9, 102}, {10, 0}, {100, 100}, {101, 101}, {102, 102}, {103, 0}, {-1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    Result result = evaluate(u"//a", c.requested);
    if (c.actual == 0) {
      EXPECT_EQ(result, nullptr);
      continue;
    }
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getResultType(), c.actual);
  }
}

TEST_F(XPath2ResultTest, SnapshotOfNodes) {
  Result result = evaluate(u"//a", DOMXPathResult::SNAPSHOT_RESULT_TYPE);
  ASSERT_EQ(result->getSnapshotLength(), 3u);
  // No item is current until snapshotItem has succeeded once, so the result describes no node and
  // no type yet.
  EXPECT_FALSE(result->isNode());
  EXPECT_EQ(result->getTypeInfo(), nullptr);
  for (XMLSize_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(result->snapshotItem(i));
    EXPECT_TRUE(result->isNode());
    EXPECT_EQ(result->getIntegerValue(), static_cast<int>(i + 1));
    // The expected text is built from the index: i = 2 gives u'3', the content of the third
    // element.
    EXPECT_EQ(result->getNodeValue()->getTextContent(), std::u16string(1, u'1' + i));
    EXPECT_EQ(utf8(result->getTypeInfo()->getTypeName()), "untyped");
  }
  // Index 3 is one past the end. The call returns false and also drops the current item, which is
  // why the string getter then raises an error although item 2 was readable a moment ago.
  EXPECT_FALSE(result->snapshotItem(3));
  const RaisedError error = errorOf([&] { result->getStringValue(); });
  EXPECT_EQ(error.code, DOMException::INVALID_STATE_ERR);
  EXPECT_EQ(error.message, kNoCurrent);
  EXPECT_FALSE(result->getInvalidIteratorState());
}

TEST_F(XPath2ResultTest, IteratorIsInvalidatedByAChange) {
  Result result = evaluate(u"//a", DOMXPathResult::ITERATOR_RESULT_TYPE);
  ASSERT_TRUE(result->iterateNext());
  EXPECT_EQ(result->getStringValue(), std::u16string(u"1"));
  // The new element is not one that //a selects. Any change to the document invalidates the
  // iterator, not only one that touches its items.
  document_->getDocumentElement()->appendChild(document_->createElement(u"b"));
  EXPECT_TRUE(result->getInvalidIteratorState());
  // Advancing an invalid iterator raises an error; it does not return false, which would look like
  // the normal end of the sequence.
  const RaisedError error = errorOf([&] { result->iterateNext(); });
  EXPECT_EQ(error.code, DOMException::INVALID_STATE_ERR);
  EXPECT_EQ(error.message, u"Document has changed");
  // The last item stays readable.
  EXPECT_EQ(result->getStringValue(), std::u16string(u"1"));
}

TEST_F(XPath2ResultTest, IteratorWithoutContextNodeIsNeverInvalid) {
  // The sequence holds only numbers and is evaluated with a null context, so the result has no
  // document whose changes could invalidate it. The append below would invalidate an iterator
  // evaluated on the document.
  Expression expression(document_->createExpression(u"(1, 2)", nullptr));
  Result result(expression->evaluate(nullptr, DOMXPathResult::ITERATOR_RESULT_TYPE, nullptr));
  document_->getDocumentElement()->appendChild(document_->createElement(u"b"));
  std::vector<int> items;
  while (result->iterateNext()) items.push_back(result->getIntegerValue());
  EXPECT_EQ(items, (std::vector<int>{1, 2}));
  // Asking again after the end returns false once more and raises nothing.
  EXPECT_FALSE(result->iterateNext());
  EXPECT_FALSE(result->getInvalidIteratorState());
}

// An empty sequence still gives a result object, but one without a current item, so all five value
// getters raise the same error. The rest of the test calls methods of the wrong result kind, where
// the message names the kind the method needs and then the kind the result has.
TEST_F(XPath2ResultTest, FirstResultOfEmptySequence) {
  Result result = first(u"()");
  ASSERT_NE(result, nullptr);
  const std::function<void()> getters[] = {
      [&] { result->getBooleanValue(); }, [&] { result->getIntegerValue(); }, [&] { result->getNumberValue(); },
      [&] { result->getStringValue(); },  [&] { result->getNodeValue(); },
  };
  for (const auto& getter : getters) {
    const RaisedError error = errorOf(getter);
    EXPECT_EQ(error.code, DOMException::INVALID_STATE_ERR);
    EXPECT_EQ(error.message, kNoCurrent);
  }
  EXPECT_FALSE(result->isNode());
  const RaisedError iterate = errorOf([&] { result->iterateNext(); });
  EXPECT_EQ(iterate.code, DOMXPathException::TYPE_ERR);
  EXPECT_EQ(iterate.message, u"ITERATOR_RESULT was requested from a XPath2Result of type FIRST_RESULT");
  EXPECT_EQ(errorOf([&] { result->getSnapshotLength(); }).message,
            u"SNAPSHOT_RESULT was requested from a XPath2Result of type FIRST_RESULT");
  Result snapshot = evaluate(u"1", DOMXPathResult::SNAPSHOT_RESULT_TYPE);
  EXPECT_EQ(errorOf([&] { snapshot->iterateNext(); }).message,
            u"ITERATOR_RESULT was requested from a XPath2Result of type SNAPSHOT_RESULT");
  Result iterator = evaluate(u"1", DOMXPathResult::ITERATOR_RESULT_TYPE);
  EXPECT_EQ(errorOf([&] { iterator->snapshotItem(0); }).message,
            u"SNAPSHOT_RESULT was requested from a XPath2Result of type ITERATOR_RESULT");
}

// The getter goes by the value's lexical form, not by the XPath effective boolean value. '0' gives
// false and 'yes' and /r are refused, although a non-empty string and a node would all count as
// true in a condition.
TEST_F(XPath2ResultTest, BooleanValue) {
  struct Case {
    const XMLCh* expression;
    int expected;  // -1: TYPE_ERR
  };
  const Case cases[] = {
      {u"'true'", 1}, {u"'1'", 1}, {u"'0'", 0}, {u"false()", 0}, {u"'yes'", -1}, {u"/r", -1}, {u"current-date()", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(utf8(c.expression));
    Result result = first(c.expression);
    if (c.expected >= 0) {
      EXPECT_EQ(result->getBooleanValue(), c.expected == 1);
      continue;
    }
    const RaisedError error = errorOf([&] { result->getBooleanValue(); });
    EXPECT_EQ(error.code, DOMXPathException::TYPE_ERR);
    EXPECT_EQ(error.message, u"Cannot convert result to a boolean");
  }
}

// The value is cut towards zero before the range is checked. 2147483647.9 becomes 2147483647 and
// passes, -2147483648.9 becomes the smallest int, and 2147483648 is refused. Text that is no
// number arrives as NaN and is refused under that name.
TEST_F(XPath2ResultTest, IntegerValueIsRangeChecked) {
  struct Case {
    const XMLCh* expression;
    int expected;
    const XMLCh* refused;  // the value named by the error, or null
  };
  const Case cases[] = {
      {u"'42.9'", 42, nullptr},
      {u"'-42.9'", -42, nullptr},
      {u"2147483647.9", 2147483647, nullptr},
      {u"-2147483648.9", -2147483647 - 1, nullptr},
      {u"2147483648", 0, u"2.147483648E9"},
      {u"1e10", 0, u"1.0E10"},
      {u"'x'", 0, u"NaN"},
      {u"number('-INF')", 0, u"-INF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(utf8(c.expression));
    Result result = first(c.expression);
    if (c.refused == nullptr) {
      EXPECT_EQ(result->getIntegerValue(), c.expected);
      continue;
    }
    const RaisedError error = errorOf([&] { result->getIntegerValue(); });
    EXPECT_EQ(error.code, DOMXPathException::TYPE_ERR);
    EXPECT_EQ(error.message, u"Cannot convert result " + std::u16string(c.refused) + u" to a 32-bit integer");
  }
  // The double getter does not truncate: the string that gave 42 above gives 42.9 here.
  EXPECT_EQ(first(u"'42.9'")->getNumberValue(), 42.9);
}

TEST(XPath2Result, ConversionErrorsAreDOMErrors) {
  // A list-typed attribute has two values, which fn:number refuses.
  Document typed = parseTyped(/*psvi=*/true);
  // An error raised inside the conversion is reported as INVALID_EXPRESSION_ERR with the XPath
  // code in its message, unlike the range and boolean failures above, which are TYPE_ERR. The
  // string getter accepts the same attribute and joins its two values with a space.
  Result result(typed->evaluate(u"/r/@l", typed.get(), nullptr, DOMXPathResult::FIRST_RESULT_TYPE, nullptr));
  const std::function<void()> getters[] = {[&] { result->getIntegerValue(); }, [&] { result->getNumberValue(); }};
  for (const auto& getter : getters) {
    const RaisedError error = errorOf(getter);
    EXPECT_EQ(error.code, DOMXPathException::INVALID_EXPRESSION_ERR);
    EXPECT_NE(error.message.find(u"XPTY0004"), std::u16string::npos) << utf8(error.message.c_str());
  }
  EXPECT_EQ(result->getStringValue(), std::u16string(u"1 2"));
}

TEST(XPath2Result, NamespaceNodeIsSerializedWithItsURIEscaped) {
  Document document = parse(u"<r xmlns:p='a&quot;b&lt;c&amp;d&gt;' xmlns:q='urn:plain'/>");
  std::unique_ptr<DOMLSSerializer, Releaser> serializer(xpath2()->createLSSerializer());
  struct Case {
    const XMLCh* expression;
    const XMLCh* text;
  };
  // In the first row the quote, < and & are escaped as in an attribute value, while > is written
  // as it is, although the source document spelled it &gt;.
  const Case cases[] = {
      {u"/r/namespace::p", u"[p=\"a&quot;b&lt;c&amp;d>\"]"},
      {u"/r/namespace::q", u"[q=\"urn:plain\"]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(utf8(c.expression));
    Result result(document->evaluate(c.expression, document.get(), nullptr, DOMXPathResult::FIRST_RESULT_TYPE, nullptr));
    DOMNode* node = result->getNodeValue();
    // The namespace node constant belongs to an enum of DOMXPathNamespace, so it needs a cast
    // before it can be compared with a DOMNode type.
    ASSERT_EQ(node->getNodeType(), static_cast<DOMNode::NodeType>(DOMXPathNamespace::XPATH_NAMESPACE_NODE));
    XMLCh* text = serializer->writeToString(node);
    EXPECT_EQ(std::u16string(text), c.text);
    // writeToString allocates the text for the caller, so each string has to be released here.
    XMLString::release(&text);
  }
  // Other nodes are Xerces-C's to write.
  XMLCh* text = serializer->writeToString(document->getDocumentElement());
  EXPECT_NE(std::u16string(text).find(u"<r "), std::u16string::npos);
  XMLString::release(&text);
}

// Covers three moments of failure: a syntax error when the expression is compiled, a division by
// zero when it runs, and a context node that XPath does not know. The first two share one DOM code
// and differ only in the XPath code inside the message.
TEST_F(XPath2ResultTest, BadInput) {
  const RaisedError compile = errorOf([&] { document_->createExpression(u"1 +", nullptr); });
  EXPECT_EQ(compile.code, DOMXPathException::INVALID_EXPRESSION_ERR);
  EXPECT_NE(compile.message.find(u"XPST0003"), std::u16string::npos) << utf8(compile.message.c_str());
  EXPECT_NE(compile.message.find(u" at :1:"), std::u16string::npos) << utf8(compile.message.c_str());
  // The document's evaluate compiles the expression itself, so the same syntax error appears
  // without a call to createExpression.
  EXPECT_EQ(errorOf([&] { evaluate(u"1 +", 100); }).code, DOMXPathException::INVALID_EXPRESSION_ERR);

  const RaisedError run = errorOf([&] { first(u"1 div 0"); });
  EXPECT_EQ(run.code, DOMXPathException::INVALID_EXPRESSION_ERR);
  EXPECT_NE(run.message.find(u"FOAR0001"), std::u16string::npos) << utf8(run.message.c_str());

  // Entity references are kept as nodes here. With the default setting they would be expanded and
  // the first child would be a text node, which is a legal context.
  Document entities = parse(u"<!DOCTYPE r [<!ENTITY e 'x'>]><r>&e;</r>", /*entities=*/true);
  DOMNode* reference = entities->getDocumentElement()->getFirstChild();
  ASSERT_EQ(reference->getNodeType(), DOMNode::ENTITY_REFERENCE_NODE);
  // The context is checked for every result kind: first, iterator and snapshot.
  for (int type : {100, 101, 102}) {
    SCOPED_TRACE(type);
    const RaisedError error = errorOf([&] {
      Result(entities->evaluate(u"string(.)", reference, nullptr, static_cast<DOMXPathResult::ResultType>(type), nullptr));
    });
    EXPECT_EQ(error.code, DOMException::NOT_SUPPORTED_ERR);
    EXPECT_EQ(error.message, u"Context node of illegal type.");
  }
}

TEST_F(XPath2ResultTest, ResolverGivesPrefixesAndDefaultElementNamespace) {
  Document document = parse(u"<r xmlns='urn:d' xmlns:p='urn:p'><a/><p:b/></r>");
  // The resolver also supplies the default element namespace. The unprefixed steps r and a
  // therefore match elements in urn:d, and the two counts add up to 1 + 1 = 2; without it both
  // paths would select nothing.
  std::unique_ptr<DOMXPathNSResolver, Releaser> resolver(document->createNSResolver(document->getDocumentElement()));
  Result result(document->evaluate(u"count(/r/a) + count(/r/p:b)", document.get(), resolver.get(),
                                   DOMXPathResult::FIRST_RESULT_TYPE, nullptr));
  EXPECT_EQ(result->getIntegerValue(), 2);
}

TEST_F(XPath2ResultTest, ReleaseOrders) {
  Expression expression(document_->createExpression(u"//a", nullptr));
  // Results outliving their expression keep reading its query.
  DOMXPathResult* snapshot = expression->evaluate(document_.get(), DOMXPathResult::SNAPSHOT_RESULT_TYPE, nullptr);
  // Held as raw pointers so that the test decides when each one is released.
  DOMXPathResult* iterator = expression->evaluate(document_.get(), DOMXPathResult::ITERATOR_RESULT_TYPE, nullptr);
  Result before(expression->evaluate(document_.get(), DOMXPathResult::FIRST_RESULT_TYPE, nullptr));
  before.reset();
  // The expression goes while the snapshot and the iterator are alive. The iterator still has to
  // compute its items, so it must keep the compiled query alive by itself.
  expression.reset();
  EXPECT_EQ(snapshot->getSnapshotLength(), 3u);
  EXPECT_TRUE(iterator->iterateNext());
  EXPECT_TRUE(iterator->iterateNext());
  snapshot->release();
  // The third step comes after the snapshot's release, which shows that the results of one
  // expression do not depend on each other.
  EXPECT_TRUE(iterator->iterateNext());
  EXPECT_EQ(iterator->getIntegerValue(), 3);
  iterator->release();

  // A result of the document's evaluate takes its expression with it.
  Result once = evaluate(u"//a[2]", DOMXPathResult::ITERATOR_RESULT_TYPE);
  ASSERT_TRUE(once->iterateNext());
  EXPECT_EQ(once->getIntegerValue(), 2);
}
