// The validate expression: typed copies in strict and lax mode, and the
// rules on what may be validated, with their exact texts.
#include <vantor/ast/ValidateArgumentCheckFilter.hpp>
#include <vantor/ast/XQCopyOf.hpp>
#include <vantor/ast/XQValidate.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/schema/DocumentCache.hpp>
#include <vantor/utils/XStr.hpp>

#include "ast/ConstructorTest.hpp"
#include "support/EventRecorder.hpp"

#include <functional>

namespace vt {
namespace {

// Builds documents and elements with constructor expressions, runs them through validation against
// a small order schema, and checks the resulting type annotations or the exact error. The fixture
// registers the schema, and its helpers build matching content and place each validate node on a
// fixed line. Errors are expected at two moments: while compiling, when the static type already
// rules the operand out, and while pulling the result, when only the events show what arrives. The
// last test feeds the argument check by hand, without an expression around it.
const std::string notOneNode =
    "The expression to be validated must evaluate to exactly one document or element node [err:XQTY0030]";
const std::string notOneChild = "A document being validated must have exactly one child element [err:XQDY0061]";

class XQValidateTest : public ConstructorTest {
protected:
  XQValidateTest() {
    // The path ends in a slash, so the relative location order.xsd resolves to a file inside that
    // directory.
    const XStr base(("file://" + dataPath("ast/")).c_str());
    context.setBaseURI(base.str());
    // The list has to use the context's own allocator, because its type names that allocator. It
    // holds one location for the namespace.
    VectorOfStrings locations(1, u"order.xsd", VantorAllocator<const XMLCh*>(context.getMemoryManager()));
    context.getDocumentCache()->addSchemaLocation(u"urn:order", &locations, &context, nullptr);
  }

  ASTNode* validate(ASTNode* expr, DocumentCacheEnums::ValidationMode mode = DocumentCacheEnums::VALIDATION_STRICT) {
    build.at(7, 1);
    XQValidate* node = new (build.mm()) XQValidate(expr, mode, build.mm());
    node->setLocationInfo(build.location());
    return compile(node);
  }
  /// `<o:order xmlns:o="urn:order" id=" x1 ">` + `content` + `</o:order>`.
  ASTNode* order(const Nodes& content) {
    // The blanks around x1 are deliberate: they disappear only if the attribute is normalised
    // according to its declared type.
    return element("o:order",
                   {attribute("xmlns:o", {build.string("urn:order")}), attribute("id", {build.string(" x1 ")})},
                   content);
  }
  ASTNode* qty(const char* value) { return element("o:qty", {}, {build.string(value)}); }
  /// The type name of `node`'s first child element.
  std::string firstChildType(const Node::Ptr& node) {
    // Only the first child is pulled, and it is used without a check, so the node must have at
    // least one.
    Result children = node->dmChildren(dyn(), nullptr);
    const Item::Ptr child = children->next(dyn());
    return utf8(static_cast<const Node*>(child.get())->dmTypeName(dyn())->getName());
  }
};

TEST_F(XQValidateTest, StrictValidationTypesTheCopy) {
  const std::vector<Node::Ptr> built = nodes(validate(order({qty("3")})));
  ASSERT_EQ(built.size(), 1u);
  EXPECT_EQ(firstChildType(built[0]), "integer");
  // The namespace declaration written in the constructor is not an attribute of the built node, so
  // the first attribute is the id.
  Result attributes = built[0]->dmAttributes(dyn(), nullptr);
  const Item::Ptr id = attributes->next(dyn());
  EXPECT_EQ(utf8(id->getTypeName()), "ID");
  // The value went in as x1 with a blank on each side; validation as an ID strips them.
  EXPECT_EQ(utf8(static_cast<const Node*>(id.get())->dmStringValue(dyn())), "x1");
  // A copy of the validated element is untyped again.
  XQCopyOf* copy = new (build.mm()) XQCopyOf(validate(order({qty("3")})), true, build.mm());
  // The copy runs over a freshly validated order, so the annotation must be lost in copying and
  // not have been absent before.
  const std::vector<Node::Ptr> copied = nodes(compile(copy));
  ASSERT_EQ(copied.size(), 1u);
  EXPECT_EQ(firstChildType(copied[0]), "untyped");
}

TEST_F(XQValidateTest, StrictAndLaxTreatUndeclaredElementsApart) {
  // An element in no namespace appears in the message with empty braces. The line checked below is
  // the one the helper gave the validate node, not one from the element constructor.
  const RaisedError strict = raised([&] { nodes(validate(element("e"))); });
  EXPECT_EQ(strict.type, "DynamicErrorException");
  EXPECT_EQ(strict.operation, "XQValidate::generateEvents");
  EXPECT_EQ(strict.reason, "Element {}e is not defined as a global element [err:XQDY0084]");
  EXPECT_EQ(strict.line, 7u);
  EXPECT_EQ(errorReason([&] { nodes(validate(computedElement(build.qname(u"urn:x", u"x", u"e")))); }),
            "Element {urn:x}e is not defined as a global element [err:XQDY0084]");
  // Lax mode lets both the undeclared element and its undeclared child through, and the content
  // comes out unchanged.
  const std::vector<Node::Ptr> lax =
      nodes(validate(element("e", {}, {element("f")}), DocumentCacheEnums::VALIDATION_LAX));
  ASSERT_EQ(lax.size(), 1u);
  EXPECT_EQ(utf8(lax[0]->asString(dyn())), "<e><f/></e>");
}

TEST_F(XQValidateTest, InvalidContentIsTheValidatorsError) {
  // Two kinds of invalid content give the same code: a value that is no integer, and an order with
  // its content left out.
  EXPECT_EQ(errorCode([&] { nodes(validate(order({qty("three")}))); }), "XQDY0027");
  EXPECT_EQ(errorCode([&] { nodes(validate(order({}))); }), "XQDY0027");
}

TEST_F(XQValidateTest, TheOperandMustBeOneDocumentOrElement) {
  // The static types of these operands already exclude exactly one document or element, so the
  // error comes from compilation and nothing is evaluated.
  for (ASTNode* operand : Nodes{build.integer("1"), computedAttribute(build.string("a"), build.string("v")),
                                build.sequence({element("a"), element("b")})}) {
    const RaisedError atCompile = raised([&] { validate(operand); });
    EXPECT_EQ(atCompile.type, "StaticErrorException");
    EXPECT_EQ(atCompile.operation, "XQValidate::createSequence");
    EXPECT_EQ(atCompile.reason, notOneNode);
  }
  // A type this wide tells the compiler nothing, which moves the same mistakes to evaluation. The
  // list with no items instead claims zero or one element, which compilation accepts as well.
  const StaticType anything(StaticType::ITEM_TYPE, 0, StaticType::UNLIMITED);
  // Real nodes are built once and then returned by the operands below. This local hides the helper
  // of the same name, so later calls to it go through this.
  const Item::Ptr element = nodes(compile(order({qty("1")})))[0];
  const Item::Ptr attribute = nodes(compile(computedAttribute(build.string("a"), build.string("v"))))[0];
  const struct {
    const char* what;
    ASTNode* operand;
    std::string reason;
  } cases[] = {
      {"two elements", build.items({element, element}, nullptr, anything), notOneNode},
      {"an attribute", build.items({attribute}, nullptr, anything), notOneNode},
      {"an atomic value", build.items({str(u"v")}, nullptr, anything), notOneNode},
      {"nothing at all", build.items({}, nullptr, StaticType(StaticType::ELEMENT_TYPE, 0, 1)), notOneNode},
      {"a document without an element", document(comment(build.string("c"))), notOneChild},
      {"a document with two elements", document(build.sequence({order({qty("1")}), order({qty("2")})})), notOneChild},
      // Told before the first element's missing declaration.
      {"a document with two undeclared elements", document(build.sequence({this->element("e"), this->element("f")})),
       notOneChild},
      {"a document with text", document(build.sequence({build.string(" "), order({qty("1")})})),
       "A document being validated can only have element, comments and processing instructions as children "
       "[err:XQDY0061]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both compiling and pulling happen inside the lambda; the dynamic error type expected below
    // shows that compilation let the operand through.
    const RaisedError error = raised([&] { nodes(validate(c.operand)); });
    EXPECT_EQ(error.type, "DynamicErrorException");
    EXPECT_EQ(error.reason, c.reason);
  }
  // Comments and processing instructions may surround the one element, and the result is still a
  // document, not just its validated element.
  const std::vector<Node::Ptr> document = nodes(validate(this->document(
      build.sequence({comment(build.string("c")), order({qty("1")}), pi(build.string("go"), build.string("x"))}))));
  ASSERT_EQ(document.size(), 1u);
  EXPECT_EQ(document[0]->dmNodeKind(), Node::document_string);
}

TEST_F(XQValidateTest, TheArgumentCheckPassesNestedContentUntested) {
  using Feed = std::function<void(EventHandler&)>;
  // Each case is a series of events sent straight to the filter, so the check can be tested on
  // sequences that a constructor might reject earlier.
  const struct {
    const char* what;
    Feed feed;
    const char* code;  // null: passes
  } cases[] = {
      {"an element with anything inside",
       [](EventHandler& h) {
         // Attribute, text and a further element all arrive while e is open. Text is refused at
         // the top level in the next case, so the filter has to keep track of nesting.
         h.startElementEvent(nullptr, nullptr, u"e");
         h.attributeEvent(nullptr, nullptr, u"a", u"v", nullptr, nullptr);
         h.textEvent(u" ");
         h.startElementEvent(nullptr, nullptr, u"f");
         h.endElementEvent(nullptr, nullptr, u"f", nullptr, nullptr);
         h.endElementEvent(nullptr, nullptr, u"e", nullptr, nullptr);
       },
       nullptr},
      {"top-level text", [](EventHandler& h) { h.textEvent(u"t"); }, "XQTY0030"},
      {"a top-level atomic value",
       [](EventHandler& h) { h.atomicItemEvent(AnyAtomicTypeEnums::AOT_STRING, u"v", nullptr, nullptr); }, "XQTY0030"},
      {"a document after an element",
       [](EventHandler& h) {
         // The element is closed again, so the document arrives at the top level as a second node.
         h.startElementEvent(nullptr, nullptr, u"e");
         h.endElementEvent(nullptr, nullptr, u"e", nullptr, nullptr);
         h.startDocumentEvent(nullptr, nullptr);
       },
       "XQTY0030"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case gets a new recorder and filter, because what a filter has already seen decides
    // whether the next top-level node is accepted.
    EventRecorder recorder;
    ValidateArgumentCheckFilter filter(&recorder, DocumentCacheEnums::VALIDATION_LAX, dyn(), nullptr);
    // A null code stands for a feed that runs to its end without an error.
    EXPECT_EQ(errorCode([&] { c.feed(filter); }), c.code != nullptr ? c.code : "");
  }
}

}  // namespace
}  // namespace vt
