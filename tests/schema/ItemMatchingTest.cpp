// Item types against single nodes, atomic values and function items, with
// schema-element through a substitution group, and the subtype relation.
#include <vantor/items/Node.hpp>
#include <vantor/schema/SequenceType.hpp>

#include "SequenceTypeTestSupport.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vt {
namespace {

// Resolves type texts such as element(p:a) and asks whether the resulting type matches a single
// item, then whether one type is a subtype of another. Items are built in memory as tree nodes,
// atomic values or functions that have just a signature, so a row shows the kind, name and type
// annotation that matter. Matching goes through the item type alone, while the subtype check takes
// the whole sequence type with its occurrence. Both rely on tables whose rows carry the expected
// answer, negative ones included.
const XMLCh* const element = Node::element_string;
const XMLCh* const attribute = Node::attribute_string;

// The item is held by a counted pointer, so a temporary built inside a row lives as long as the
// table.
struct MatchCase {
  const char* type;
  Item::Ptr item;
  bool expected;
};

class ItemMatchingTest : public SequenceTypeTest {
protected:
  bool matches(const std::string& type, const Item::Ptr& item) {
    // Asks the item type alone, so an outer occurrence indicator plays no part; the occurrence
    // rules are tested through subtype.
    return resolved(type)->getItemType()->matches(item, dynamic.get());
  }
  void expectMatches(const std::vector<MatchCase>& cases) {
    for (const MatchCase& c : cases) {
      SCOPED_TRACE(c.type);
      EXPECT_EQ(matches(c.type, c.item), c.expected);
    }
  }
  bool subtype(const std::string& a, const std::string& b) { return resolved(a)->isSubtypeOf(resolved(b), &context); }
};

TEST_F(ItemMatchingTest, NodesByKindNameAndType) {
  // Made without a type annotation, and matched below as xs:untyped.
  const Node::Ptr a = TreeNode::make(element, u"urn:p", u"a");
  const Node::Ptr typed = TreeNode::make(element, u"urn:p", u"a", kXS, u"integer");
  const Node::Ptr at = TreeNode::make(attribute, nullptr, u"x", kSubstNS, u"small");
  const Node::Ptr pi = TreeNode::make(Node::processing_instruction_string, nullptr, u"target");
  const Node::Ptr text = TreeNode::make(Node::text_string);
  const Node::Ptr comment = TreeNode::make(Node::comment_string);
  const Node::Ptr ns = TreeNode::make(Node::namespace_string);
  // An unprefixed name means no namespace, so element(a) misses the element in urn:p. A type
  // argument accepts derived annotations: an integer element passes for decimal, and s:small
  // passes for xs:int but not for the narrower xs:short. A text node is no xs:string, since
  // matching does not atomize it.
  expectMatches({
      {"element()", a, true},
      {"element(p:a)", a, true},
      {"element(a)", a, false},
      {"element(p:b)", a, false},
      {"element(*, xs:untyped)", a, true},
      {"element(p:a, xs:integer)", a, false},
      {"element(p:a, xs:integer)", typed, true},
      {"element(p:a, xs:decimal)", typed, true},
      {"element(*, xs:string)", typed, false},
      {"element()", at, false},
      {"attribute()", at, true},
      {"attribute(x)", at, true},
      {"attribute(x, xs:int)", at, true},
      {"attribute(x, s:small)", at, true},
      {"attribute(x, xs:short)", at, false},
      {"attribute(p:x)", at, false},
      {"processing-instruction()", pi, true},
      {"processing-instruction(target)", pi, true},
      {"processing-instruction(other)", pi, false},
      {"text()", text, true},
      {"text()", comment, false},
      {"comment()", comment, true},
      {"namespace-node()", ns, true},
      {"namespace-node()", text, false},
      {"node()", ns, true},
      {"item()", pi, true},
      {"xs:string", text, false},
      {"function(*)", a, false},
      {"document-node()", a, false},
  });
}

TEST_F(ItemMatchingTest, NilledElementsNeedATestWithoutTypeOrWithTheQuestionMark) {
  RefCountPointer<TreeNode> node = TreeNode::make(element, nullptr, u"n", kXS, u"integer");
  node->nilled();
  EXPECT_TRUE(matches("element(n)", node));
  // A nilled element fails a plain type even when its annotation is exactly that type; the
  // question mark admits it.
  EXPECT_FALSE(matches("element(n, xs:integer)", node));
  EXPECT_TRUE(matches("element(n, xs:integer?)", node));
}

TEST_F(ItemMatchingTest, DocumentTestLooksAtTheFirstElementChildOnly) {
  RefCountPointer<TreeNode> document = TreeNode::make(Node::document_string);
  // The order of the children is the point: the comment and the text before a are passed over, a
  // decides, and b fails because it is the second element.
  document->child(TreeNode::make(Node::comment_string))
      ->child(TreeNode::make(Node::text_string))
      ->child(TreeNode::make(element, nullptr, u"a"))
      ->child(TreeNode::make(element, nullptr, u"b"));
  EXPECT_TRUE(matches("document-node()", document));
  EXPECT_TRUE(matches("document-node(element(a))", document));
  EXPECT_TRUE(matches("document-node(element(*, xs:untyped))", document));
  EXPECT_FALSE(matches("document-node(element(b))", document));

  const Node::Ptr childless = TreeNode::make(Node::document_string);
  // Without an element test even an empty document passes; with one, a missing element child is a
  // mismatch.
  EXPECT_TRUE(matches("document-node()", childless));
  EXPECT_FALSE(matches("document-node(element(a))", childless));
}

TEST_F(ItemMatchingTest, SchemaElementThroughTheSubstitutionGroup) {
  // The group is a chain: deep substitutes for member, and member for head. loose has the head's
  // type but stands outside the chain, so that name and type can be tested apart.
  const Node::Ptr head = TreeNode::make(element, kSubstNS, u"head", kSubstNS, u"headType");
  const Node::Ptr member = TreeNode::make(element, kSubstNS, u"member", kSubstNS, u"memberType");
  const Node::Ptr deep = TreeNode::make(element, kSubstNS, u"deep", kSubstNS, u"memberType");
  const Node::Ptr loose = TreeNode::make(element, kSubstNS, u"loose", kSubstNS, u"headType");
  // Named as a member, but not of the head's type: not valid against it.
  const Node::Ptr untypedMember = TreeNode::make(element, kSubstNS, u"member");
  const Node::Ptr undeclared = TreeNode::make(element, kSubstNS, u"stranger", kSubstNS, u"memberType");
  RefCountPointer<TreeNode> nilledHead = TreeNode::make(element, kSubstNS, u"head", kSubstNS, u"headType");
  nilledHead->nilled();
  RefCountPointer<TreeNode> nilledMember = TreeNode::make(element, kSubstNS, u"member", kSubstNS, u"memberType");
  nilledMember->nilled();
  // Name and type must both fit. member and deep pass for head; loose and stranger carry an
  // accepted type but fail on the name, and the untyped member fails on the type. Substitution
  // works one way, so head fails for member, and member for deep. The attribute named head fails
  // on its kind.
  expectMatches({
      {"schema-element(s:head)", head, true},
      {"schema-element(s:head)", member, true},
      {"schema-element(s:head)", deep, true},
      {"schema-element(s:member)", deep, true},
      {"schema-element(s:member)", head, false},
      {"schema-element(s:deep)", member, false},
      {"schema-element(s:head)", loose, false},
      {"schema-element(s:head)", untypedMember, false},
      {"schema-element(s:head)", undeclared, false},
      {"schema-element(s:head)", nilledHead, true},
      // The test's declaration decides: head is nillable, member is not.
      {"schema-element(s:head)", nilledMember, true},
      {"schema-element(s:member)", nilledMember, false},
      {"schema-element(s:count)", TreeNode::make(element, kSubstNS, u"count", kXS, u"int"), true},
      {"schema-element(s:head)", TreeNode::make(attribute, kSubstNS, u"head"), false},
  });

  RefCountPointer<TreeNode> document = TreeNode::make(Node::document_string);
  // The comment is skipped, so deep decides: it belongs to the group of head but not to that of
  // loose.
  document->child(TreeNode::make(Node::comment_string))->child(deep);
  EXPECT_TRUE(matches("document-node(schema-element(s:head))", document));
  EXPECT_FALSE(matches("document-node(schema-element(s:loose))", document));
}

TEST_F(ItemMatchingTest, SchemaAttributeByNameAndDeclaredType) {
  EXPECT_TRUE(matches("schema-attribute(s:code)", TreeNode::make(attribute, kSubstNS, u"code", kSubstNS, u"small")));
  // xs:int is the wider type: s:small derives from it, and an annotation has to be the declared
  // type or one derived from it, not one above it.
  EXPECT_FALSE(matches("schema-attribute(s:code)", TreeNode::make(attribute, kSubstNS, u"code", kXS, u"int")));
  EXPECT_FALSE(matches("schema-attribute(s:code)", TreeNode::make(attribute, nullptr, u"code", kSubstNS, u"small")));
  EXPECT_FALSE(matches("schema-attribute(s:code)", TreeNode::make(element, kSubstNS, u"code", kSubstNS, u"small")));
}

TEST_F(ItemMatchingTest, AtomicValuesByDerivation) {
  // The type annotation decides, not the value: the decimal 3 is a whole number, yet no
  // xs:integer. No conversion is applied either, so anyURI and untypedAtomic values are not
  // strings.
  expectMatches({
      {"xs:integer", atomic("integer", "3"), true},
      {"xs:decimal", atomic("integer", "3"), true},
      {"xs:anyAtomicType", atomic("integer", "3"), true},
      {"xs:integer", atomic("decimal", "3"), false},
      {"xs:string", atomic("integer", "3"), false},
      {"xs:string", atomic("anyURI", "urn:x"), false},
      {"xs:untypedAtomic", untyped("3"), true},
      {"xs:string", untyped("3"), false},
      {"item()", untyped("3"), true},
      {"node()", untyped("3"), false},
      {"element()", atomic("string", "a"), false},
      {"function(*)", atomic("string", "a"), false},
  });
}

TEST_F(ItemMatchingTest, FunctionItemsBySignature) {
  const Item::Ptr decimalToInteger(new SignatureOnlyFunction(signature({"xs:decimal"}, "xs:integer")));
  const Item::Ptr undeclaredResult(new SignatureOnlyFunction(signature({}, "")));
  const Item::Ptr noParameterList(new SignatureOnlyFunction(signature({}, "xs:string", /*hasParameterList=*/false)));
  // Parameters are compared in reverse and results forward. For function(xs:integer) as
  // xs:decimal, the first function takes any decimal and so any integer, and the integer it
  // returns is a decimal. The number of parameters must agree. xs:integer? fails, because the
  // empty sequence it admits is not a decimal. An undeclared result counts as item()*, too wide
  // for item(), and a missing parameter list counts as no parameters.
  expectMatches({
      {"function(*)", decimalToInteger, true},
      {"item()", decimalToInteger, true},
      {"function(xs:integer) as xs:decimal", decimalToInteger, true},
      {"function(xs:decimal) as xs:integer", decimalToInteger, true},
      {"function(xs:string) as xs:decimal", decimalToInteger, false},
      {"function(xs:integer) as xs:string", decimalToInteger, false},
      {"function(xs:integer, xs:integer) as xs:decimal", decimalToInteger, false},
      {"function(xs:integer) as xs:decimal*", decimalToInteger, true},
      {"function(xs:integer?) as xs:decimal", decimalToInteger, false},
      {"node()", decimalToInteger, false},
      {"xs:string", decimalToInteger, false},
      {"function() as item()*", undeclaredResult, true},
      {"function() as item()", undeclaredResult, false},
      {"function() as xs:string", undeclaredResult, false},
      {"function() as xs:string", noParameterList, true},
      {"function(xs:string) as xs:string", noParameterList, false},
  });
}

// Holds plain texts, so the table can be built before a test runs; they are resolved inside the
// test, where the fixture's context exists.
struct SubtypeCase {
  const char* a;
  const char* b;
  bool expected;
};

// A subtype may admit nothing that its supertype refuses. So xs:integer? is not below xs:integer+,
// because of the empty sequence, nor xs:integer+ below xs:integer?, because of longer ones.
// element(a, xs:integer?) also admits nilled elements, so only the plain form is the subtype.
// schema-element(s:member) is not below element(s:member), since an s:deep element can match the
// first but not the second.
const SubtypeCase subtypeCases[] = {
    // Occurrence and empty-sequence().
    {"empty-sequence()", "empty-sequence()", true},
    {"empty-sequence()", "xs:integer?", true},
    {"empty-sequence()", "xs:integer*", true},
    {"empty-sequence()", "xs:integer", false},
    {"empty-sequence()", "xs:integer+", false},
    {"xs:integer", "empty-sequence()", false},
    {"xs:integer", "xs:integer?", true},
    {"xs:integer?", "xs:integer", false},
    {"xs:integer+", "xs:integer*", true},
    {"xs:integer*", "xs:integer+", false},
    {"xs:integer?", "xs:integer+", false},
    {"xs:integer+", "xs:integer?", false},
    // Kinds.
    {"namespace-node()", "node()", true},
    {"document-node(element(a))", "node()", true},
    {"item()", "node()", false},
    {"xs:integer", "node()", false},
    {"node()", "item()", true},
    {"function(*)", "item()", true},
    {"text()", "text()", true},
    {"comment()", "text()", false},
    {"node()", "text()", false},
    {"processing-instruction(x)", "processing-instruction()", true},
    {"processing-instruction()", "processing-instruction(x)", false},
    {"processing-instruction(x)", "processing-instruction(y)", false},
    {"element(a)", "element()", true},
    {"element()", "element(a)", false},
    {"element(a, xs:integer)", "element(a, xs:decimal)", true},
    {"element(a, xs:decimal)", "element(a, xs:integer)", false},
    {"element(a)", "element(*, xs:decimal)", false},
    {"element(a, xs:integer?)", "element(a, xs:integer)", false},
    {"element(a, xs:integer)", "element(a, xs:integer?)", true},
    {"element(a)", "attribute(a)", false},
    {"attribute(p:x, s:small)", "attribute(*, xs:int)", true},
    {"document-node(element(a))", "document-node()", true},
    {"document-node()", "document-node(element(a))", false},
    {"schema-element(s:member)", "schema-element(s:head)", true},
    {"schema-element(s:deep)", "schema-element(s:head)", true},
    {"schema-element(s:head)", "schema-element(s:member)", false},
    {"schema-element(s:loose)", "schema-element(s:head)", false},
    {"document-node(schema-element(s:deep))", "document-node(schema-element(s:member))", true},
    {"schema-element(s:member)", "element(s:member)", false},
    {"schema-attribute(s:code)", "schema-attribute(s:code)", true},
    // Atomic types.
    {"xs:integer", "xs:decimal", true},
    {"s:small", "xs:int", true},
    {"xs:decimal", "xs:integer", false},
    {"xs:integer", "xs:anyAtomicType", true},
    {"xs:integer", "item()", true},
    {"xs:string", "xs:untypedAtomic", false},
    // Functions: arguments contravariant, results covariant.
    {"function(xs:decimal) as xs:integer", "function(xs:integer) as xs:decimal", true},
    {"function(xs:integer) as xs:integer", "function(xs:decimal) as xs:integer", false},
    {"function(xs:integer) as xs:decimal", "function(xs:integer) as xs:integer", false},
    {"function(xs:integer) as xs:integer", "function(*)", true},
    {"function(*)", "function(xs:integer) as xs:integer", false},
    {"function(xs:integer) as xs:integer", "function(xs:integer, xs:integer) as xs:integer", false},
    {"function() as node()", "xs:integer", false},
};

TEST_F(ItemMatchingTest, SubtypeTable) {
  for (const SubtypeCase& c : subtypeCases) {
    SCOPED_TRACE(std::string(c.a) + " <: " + c.b);
    // Compares with the expected value in both senses, so a relation that is too generous fails as
    // surely as one that is too strict.
    EXPECT_EQ(subtype(c.a, c.b), c.expected);
  }
}

}  // namespace
}  // namespace vt
