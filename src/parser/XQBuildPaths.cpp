// Builder functions of the path rules: leading slashes, "/" and "//" between
// steps, axis steps with their default node kinds, predicates and node tests.
#include "parser/XQBuild.hpp"

#include <vantor/ast/XQDocumentOrder.hpp>
#include <vantor/ast/XQNav.hpp>
#include <vantor/ast/XQPredicate.hpp>
#include <vantor/ast/XQStep.hpp>
#include <vantor/ast/XQTreatAs.hpp>
#include <vantor/axis/NodeTest.hpp>
#include <vantor/functions/node/FunctionRoot.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <xercesc/util/XMLString.hpp>

// Builds path expressions as navigation nodes that hold a list of steps. A path on the left of a
// slash is extended in place, so a chain of slashes ends up in one node. Node tests are made
// first, from a name, a wildcard or a kind test, and may leave the node kind open; `axisStep`
// fills it in once the axis is known. The "//" forms insert a descendant-or-self step that accepts
// any node.
XERCES_CPP_NAMESPACE_USE

namespace XQBuild {
namespace {

// With all three wildcards set the test accepts every node, as node() does. The type wildcard also
// keeps `defaultKind` from narrowing it.
NodeTest* anyNodeTest(XQParserArgs* args) {
  NodeTest* test = new (memory(args)) NodeTest();
  test->setTypeWildcard();
  test->setNameWildcard();
  test->setNamespaceWildcard();
  return test;
}

ASTNode* anyDescendantOrSelf(XQParserArgs* args, const yyltype& at) {
  return make<XQStep>(args, at, XQStep::DESCENDANT_OR_SELF, anyNodeTest(args), memory(args));
}

// fn:root() treated as document-node(): a root that is no document is XPDY0050.
ASTNode* root(XQParserArgs* args, const yyltype& at) {
  const VectorOfASTNodes none(VantorAllocator<ASTNode*>(memory(args)));
  ASTNode* call = make<FunctionRoot>(args, at, none, memory(args));
  SequenceType* document =
      sequenceType(args, at, itemType(args, SequenceType::ItemType::DOCUMENT_ELEMENT_TEST), SequenceType::OCCURS_ONCE);
  return treatAs(args, at, call, document);
}

XQNav* pathOver(XQParserArgs* args, const yyltype& at, ASTNode* first) {
  // Reusing the node means the caller's `first` is itself changed: for "a/b/c" the path made for
  // "a/b" gains c as its third step. Any other expression becomes the first step of a new path.
  if (XQNav* path = astCastIf<XQNav>(first)) return path;
  XQNav* path = make<XQNav>(args, at, memory(args));
  path->addStep(first);
  return path;
}

// A name test or a wildcard takes the axis's principal kind; a kind test
// decides through its item type.
void defaultKind(NodeTest* test, XQStep::Axis axis) {
  // A kind that is already decided must not be overwritten. Only name tests and wildcards get past
  // this line: "x" means an attribute on the attribute axis and an element on the child axis.
  if (test->hasItemType() || test->isNodeTypeSet() || test->getTypeWildcard()) return;
  test->setNodeType(axis == XQStep::ATTRIBUTE   ? Node::attribute_string
                    : axis == XQStep::NAMESPACE ? Node::namespace_string
                                                : Node::element_string);
}

}  // namespace

ASTNode* rootPath(XQParserArgs* args, const yyltype& at, ASTNode* relative) {
  ASTNode* start = root(args, at);
  // A lone "/" selects the root itself, so no path node is needed.
  if (relative == nullptr) return start;
  XQNav* path = make<XQNav>(args, at, memory(args));
  path->addStep(start);
  path->addStep(relative);
  return path;
}

ASTNode* rootDescendantPath(XQParserArgs* args, const yyltype& at, ASTNode* relative) {
  XQNav* path = make<XQNav>(args, at, memory(args));
  path->addStep(root(args, at));
  // "//x" stands for the root, then descendant-or-self::node(), then x. The middle step lets x
  // match at any depth.
  path->addStep(anyDescendantOrSelf(args, at));
  path->addStep(relative);
  return path;
}

// A parenthesised path on the right runs once per context item: one step.
ASTNode* childPath(XQParserArgs* args, const yyltype& leftAt, ASTNode* left, ASTNode* right) {
  XQNav* path = pathOver(args, leftAt, left);
  path->addGroupedStep(right);
  return path;
}

ASTNode* descendantPath(XQParserArgs* args, const yyltype& leftAt, const yyltype& slashesAt, ASTNode* left,
                        ASTNode* right) {
  XQNav* path = pathOver(args, leftAt, left);
  // Located at the slashes, since this step has no text of its own in the query.
  path->addStep(anyDescendantOrSelf(args, slashesAt));
  path->addGroupedStep(right);
  return path;
}

ASTNode* predicate(XQParserArgs* args, const yyltype& at, ASTNode* expr, ASTNode* predicateExpr, bool reverse) {
  return make<XQPredicate>(args, at, expr, predicateExpr, reverse, memory(args));
}

ASTNode* documentOrder(XQParserArgs* args, const yyltype& at, ASTNode* expr) {
  return make<XQDocumentOrder>(args, at, expr, memory(args));
}

ASTNode* axisStep(XQParserArgs* args, const yyltype& at, XQStep::Axis axis, NodeTest* test) {
  // Changes the test in place, before the step takes it. A test must not be shared between steps
  // on different axes, because the kind set for the first would stay.
  defaultKind(test, axis);
  return make<XQStep>(args, at, axis, test, memory(args));
}

ASTNode* abbreviatedStep(XQParserArgs* args, const yyltype& at, NodeTest* test) {
  const SequenceType::ItemType* type = test->getItemType();
  // Only a kind test has an item type. "attribute(x)" without an axis therefore goes to the
  // attribute axis, while names, wildcards and other kind tests go to the child axis.
  const bool attribute = type != nullptr && (type->getItemTestType() == SequenceType::ItemType::ATTRIBUTE_TEST ||
                                             type->getItemTestType() == SequenceType::ItemType::SCHEMA_ATTRIBUTE_TEST);
  return axisStep(args, at, attribute ? XQStep::ATTRIBUTE : XQStep::CHILD, test);
}

ASTNode* parentStep(XQParserArgs* args, const yyltype& at) {
  return make<XQStep>(args, at, XQStep::PARENT, anyNodeTest(args), memory(args));
}

NodeTest* kindNodeTest(XQParserArgs* args, SequenceType::ItemType* itemType) {
  NodeTest* test = new (memory(args)) NodeTest();
  test->setItemType(itemType);
  return test;
}

NodeTest* nameNodeTest(XQParserArgs* args, const XMLCh* qname) {
  XPath2MemoryManager* mm = memory(args);
  NodeTest* test = new (mm) NodeTest();
  const int colon = XMLString::indexOf(qname, u':');
  // Without a colon the test gets neither a prefix nor a namespace wildcard, so "x" stays distinct
  // from "*:x".
  if (colon < 0) {
    test->setNodeName(mm->getPooledString(qname));
    return test;
  }
  // For "p:item" the colon is at index 1: the prefix is the first character, and the local name
  // starts at index 2.
  test->setNodePrefix(mm->getPooledString(qname, static_cast<unsigned int>(colon)));
  test->setNodeName(mm->getPooledString(qname + colon + 1));
  return test;
}

NodeTest* wildcardNodeTest(XQParserArgs* args, const XMLCh* prefixStar, const XMLCh* starLocal) {
  XPath2MemoryManager* mm = memory(args);
  NodeTest* test = new (mm) NodeTest();
  // At most one argument is expected: `prefixStar` for "p:*", `starLocal` for "*:x", and both null
  // for "*". Each holds the bare name without star or colon, as it is stored whole. If both were
  // given, the prefix would win.
  if (prefixStar != nullptr) {
    test->setNodePrefix(mm->getPooledString(prefixStar));
    test->setNameWildcard();
  } else if (starLocal != nullptr) {
    test->setNodeName(mm->getPooledString(starLocal));
    test->setNamespaceWildcard();
  } else {
    test->setNameWildcard();
    test->setNamespaceWildcard();
  }
  return test;
}

}  // namespace XQBuild
