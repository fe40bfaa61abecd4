// Helpers of the document-navigating tests.
#include "support/DocumentFixture.hpp"

#include <vantor/ast/StaticType.hpp>
#include <vantor/fastxdm/FastXDMConfiguration.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/optimizer/ASTToXML.hpp>

#include "support/TestSupport.hpp"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>

// Parses XML text, evaluates expression trees over it and turns the results into strings tests can
// compare. The same context serves parsing, tree building and evaluation. Trees come from the
// builder with a static type attached, may be compiled, and are then pulled item by item with
// next() until it gives a null item. Where an error is wanted instead of a value, the raised code
// or reason becomes the string.
XERCES_CPP_NAMESPACE_USE

namespace vt {

DocumentFixture::DocumentFixture()
  : context(FastXDMConfiguration::getDefault(), VantorEnums::LANG_XQUERY, XMLPlatformUtils::fgMemoryManager) {
  context.setContextItemType(StaticType(StaticType::ITEM_TYPE));
}

DocumentFixture::~DocumentFixture() = default;

Node::Ptr DocumentFixture::parse(const std::string& xml, const char* uri) {
  // The source does not adopt the bytes, so `xml` has to stay alive while the parser reads from
  // it.
  MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), uri);
  return context.parseDocument(source, nullptr, nullptr);
}

std::string DocumentFixture::label(const Item::Ptr& item) {
  if (!item->isNode()) return utf8(item->asString(&context));
  const Node* node = static_cast<const Node*>(item.get());
  const XMLCh* kind = node->dmNodeKind();
  // The name is null for nodes that have none, so the text starts empty and the kind alone decides
  // the label.
  const ATQNameOrDerived::Ptr name = node->dmNodeName(&context);
  std::string text = name.notNull() ? utf8(name->getName()) : "";
  if (name.notNull() && name->getPrefix() != nullptr && *name->getPrefix() != 0)
    text = utf8(name->getPrefix()) + ":" + text;
  // Kinds are compared by address, not by characters, so this relies on dmNodeKind() returning the
  // shared constants. A kind that matches none of them falls through to "#ns:".
  if (kind == Node::element_string) return text;
  if (kind == Node::attribute_string) return "@" + text;
  if (kind == Node::text_string) return "#text:" + utf8(node->dmStringValue(&context));
  if (kind == Node::comment_string) return "#comment";
  if (kind == Node::processing_instruction_string) return "#pi:" + text;
  if (kind == Node::document_string) return "#doc";
  return "#ns:" + text;
}

std::vector<std::string> DocumentFixture::labels(const ASTNode* node) {
  std::vector<std::string> out;
  Result result = node->createResult(&context, 0);
  while (const Item::Ptr item = result->next(&context)) out.push_back(label(item));
  return out;
}

std::string DocumentFixture::errorOf(ASTNode* node, bool compile) {
  const RaisedError error = raised([&] {
    // Compiling inside the lambda lets static errors be caught in the same way as dynamic ones.
    ASTNode* ready = compile ? build.compile(node) : node;
    Result result = ready->createResult(&context, 0);
    // Results are lazy: an error in the third item shows up only when that item is pulled, so the
    // loop drains the result.
    while (result->next(&context).notNull()) {
    }
  });
  if (!error.raised) return "none";
  // An error without a code is reported by its reason.
  return error.code.empty() ? error.reason : error.code;
}

ASTNode* DocumentFixture::bound(const std::vector<Item::Ptr>& items, const StaticType& type, int* evaluations) {
  return build.items(items, evaluations, type);
}

ASTNode* DocumentFixture::one(const Node::Ptr& node) {
  // Exactly one item in each case. The type is narrowed for documents and elements, while other
  // kinds stay node().
  StaticType type(StaticType::NODE_TYPE, 1, 1);
  if (node->dmNodeKind() == Node::document_string) type = StaticType(StaticType::DOCUMENT_TYPE, 1, 1);
  if (node->dmNodeKind() == Node::element_string) type = StaticType(StaticType::ELEMENT_TYPE, 1, 1);
  TestExpression* expr = build.items({Item::Ptr(node)}, nullptr, type);
  // What fn:doc or a variable bound to it tells of one node.
  expr->analysis().setProperties(StaticAnalysis::PROP_DOCUMENT_ORDER | StaticAnalysis::PROP_PEER |
                                 StaticAnalysis::PROP_SUBTREE | StaticAnalysis::PROP_GROUPED |
                                 StaticAnalysis::PROP_ONE_NODE);
  return expr;
}

ASTNode* DocumentFixture::nodes(const std::vector<Node::Ptr>& nodes) {
  std::vector<Item::Ptr> items(nodes.begin(), nodes.end());
  // The bounds run from zero to unlimited whatever the vector's size, and unlike one() this adds
  // no order or grouping properties.
  return bound(items, StaticType(StaticType::NODE_TYPE, 0, StaticType::UNLIMITED));
}

Node::Ptr DocumentFixture::first(const Node::Ptr& from, const std::vector<ASTNode*>& steps) {
  std::vector<ASTNode*> all{one(from)};
  all.insert(all.end(), steps.begin(), steps.end());
  ASTNode* node = build.compile(build.path(all));
  Result result = node->createResult(&context, 0);
  const Item::Ptr item = result->next(&context);
  // An empty result is recorded as a failure but execution goes on, so the caller then gets a null
  // pointer.
  EXPECT_TRUE(item.notNull() && item->isNode());
  return Node::Ptr(static_cast<const Node*>(item.get()));
}

std::string DocumentFixture::plan(const ASTNode* node) {
  ASTToXML writer;
  return writer.print(node, &context);
}

}  // namespace vt
