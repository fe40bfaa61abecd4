// Builder functions of the match patterns: each alternative compiled from
// the right into a self step filtered by its parent and ancestor conditions,
// with the default priority of the alternatives that are a lone test.
#include "parser/XQBuildTemplates.hpp"

#include "lexer/Lexer.hpp"
#include "parser/XQBuild.hpp"

#include <vantor/ast/XQContextItem.hpp>
#include <vantor/ast/XQDocumentOrder.hpp>
#include <vantor/ast/XQLiteral.hpp>
#include <vantor/ast/XQNamespaceBinding.hpp>
#include <vantor/ast/XQNav.hpp>
#include <vantor/ast/XQPredicate.hpp>
#include <vantor/ast/XQSequence.hpp>
#include <vantor/axis/NodeTest.hpp>
#include <vantor/functions/XQFunctionCall.hpp>
#include <vantor/functions/node/FunctionId.hpp>
#include <vantor/functions/sequence/FunctionNot.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/operators/And.hpp>
#include <vantor/operators/Equals.hpp>
#include <vantor/operators/Except.hpp>
#include <vantor/operators/GeneralComp.hpp>
#include <vantor/operators/GreaterThan.hpp>
#include <vantor/operators/GreaterThanEqual.hpp>
#include <vantor/operators/Intersect.hpp>
#include <vantor/operators/LessThan.hpp>
#include <vantor/operators/LessThanEqual.hpp>
#include <vantor/operators/NodeComparison.hpp>
#include <vantor/operators/NotEquals.hpp>
#include <vantor/operators/Or.hpp>
#include <vantor/operators/OrderComparison.hpp>
#include <vantor/operators/Union.hpp>
#include <vantor/optimizer/ASTVisitor.hpp>
#include <vantor/schema/SequenceType.hpp>
#include <vantor/utils/UTF8Str.hpp>

#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <string>

// Turns match patterns into expressions evaluated with the candidate node as context: the result
// is that node when it matches and empty when it does not. patternAxis and patternPredicate only
// collect parts; patternStep settles the axis and builds the self step, and pathPattern or
// startedPattern hangs what stands to the left on it as a predicate, so a/b becomes
// self::b[parent::a]. Default priorities travel beside the tree in args->patternPriorities, keyed
// by node: patternStep and rootPattern record them, addPattern carries them over to the wrapped
// alternative, and takePatternPriorities must come last to hand them to the template.
XERCES_CPP_NAMESPACE_USE

namespace XQBuild {
namespace {

/// What a pattern step's node test selects, as far as the axis is concerned.
enum class TestKind { NAME, ELEMENT, ATTRIBUTE, DOCUMENT, NODE, OTHER_CHILD, NAMESPACE };

// No item type means a plain name test such as para, ns:* or *, whose node kind stays open until
// patternStep fixes it from the axis.
TestKind kindOf(const NodeTest* test) {
  const SequenceType::ItemType* type = test->getItemType();
  if (type == nullptr) return TestKind::NAME;
  // There is no default case, so a new item test type has to be placed both here and in
  // testPriority, or the unreachable line after the switch is hit.
  switch (type->getItemTestType()) {
    case SequenceType::ItemType::ELEMENT_TEST:
    case SequenceType::ItemType::SCHEMA_ELEMENT_TEST:
      return TestKind::ELEMENT;
    case SequenceType::ItemType::ATTRIBUTE_TEST:
    case SequenceType::ItemType::SCHEMA_ATTRIBUTE_TEST:
      return TestKind::ATTRIBUTE;
    case SequenceType::ItemType::DOCUMENT_ELEMENT_TEST:
    case SequenceType::ItemType::DOCUMENT_SCHEMA_ELEMENT_TEST:
      return TestKind::DOCUMENT;
    case SequenceType::ItemType::ANY_NODE_TEST:
      return TestKind::NODE;
    case SequenceType::ItemType::PI_TEST:
    case SequenceType::ItemType::COMMENT_TEST:
    case SequenceType::ItemType::TEXT_TEST:
      return TestKind::OTHER_CHILD;
    // item(), atomic and function tests share this group with namespace-node(), so canMatch turns
    // them down on the child and attribute axes.
    case SequenceType::ItemType::NAMESPACE_NODE_TEST:
    case SequenceType::ItemType::ANY_ITEM_TEST:
    case SequenceType::ItemType::ATOMIC_TYPE_TEST:
    case SequenceType::ItemType::FUNCTION_TEST:
      return TestKind::NAMESPACE;
  }
  VANTOR_UNREACHABLE(u"XQBuild::kindOf: unknown item test");
}

/// The default priority of a pattern that is one test without predicates.
double testPriority(const NodeTest* test) {
  const SequenceType::ItemType* type = test->getItemType();
  if (type == nullptr) {
    // A full name such as para gives 0, * gives -0.5, and a half-open name such as ns:* or *:para
    // gives -0.25.
    if (!test->getNameWildcard() && !test->getNamespaceWildcard()) return 0;
    if (test->getNameWildcard() && test->getNamespaceWildcard()) return -0.5;
    return -0.25;
  }
  switch (type->getItemTestType()) {
    case SequenceType::ItemType::SCHEMA_ELEMENT_TEST:
    case SequenceType::ItemType::SCHEMA_ATTRIBUTE_TEST:
      return 0.25;
    case SequenceType::ItemType::ELEMENT_TEST:
    case SequenceType::ItemType::ATTRIBUTE_TEST:
      // The type is looked at before the name: element(price, T) gives 0.25, element(price) gives
      // 0 and element() gives -0.5.
      if (type->getType() != nullptr) return 0.25;
      return type->getName() != nullptr ? 0 : -0.5;
    case SequenceType::ItemType::PI_TEST:
      return type->getName() != nullptr ? 0 : -0.5;
    case SequenceType::ItemType::DOCUMENT_ELEMENT_TEST:
    case SequenceType::ItemType::DOCUMENT_SCHEMA_ELEMENT_TEST:
    case SequenceType::ItemType::ANY_NODE_TEST:
    case SequenceType::ItemType::COMMENT_TEST:
    case SequenceType::ItemType::TEXT_TEST:
    case SequenceType::ItemType::NAMESPACE_NODE_TEST:
    case SequenceType::ItemType::ANY_ITEM_TEST:
    case SequenceType::ItemType::ATOMIC_TYPE_TEST:
    case SequenceType::ItemType::FUNCTION_TEST:
      return -0.5;
  }
  VANTOR_UNREACHABLE(u"XQBuild::testPriority: unknown item test");
}

void recordPriority(XQParserArgs* args, const ASTNode* node, double priority) {
  // The record belongs to this very node. A filter or binding wrapped around it later has none,
  // unless it is recorded again for the wrapper.
  args->patternPriorities.emplace(node, priority);
}

/// Anything longer than one test, or with a predicate, has 0.5.
double recordedPriority(const XQParserArgs* args, const ASTNode* node) {
  // A miss is the normal case for longer patterns: in a/b the 0 recorded for b stays with the
  // inner step, while the filter around it has no record and gets 0.5.
  const auto found = args->patternPriorities.find(node);
  return found != args->patternPriorities.end() ? found->second : 0.5;
}

// Open in node kind, name and namespace alike, for steps where only the existence or identity of
// the neighbour counts.
NodeTest* anyNode(XQParserArgs* args) {
  NodeTest* test = new (memory(args)) NodeTest();
  test->setTypeWildcard();
  test->setNameWildcard();
  test->setNamespaceWildcard();
  return test;
}

NodeTest* kindTest(XQParserArgs* args, const XMLCh* kind) {
  return new (memory(args)) NodeTest(kind, nullptr, nullptr);
}

ASTNode* step(XQParserArgs* args, const yyltype& at, XQStep::Axis axis, NodeTest* test) {
  return make<XQStep>(args, at, axis, test, memory(args));
}

// The expression to be filtered comes first, the condition second; pathPattern and startedPattern
// pass the right end of the pattern first, then what stands to its left.
ASTNode* filter(XQParserArgs* args, const yyltype& at, ASTNode* expr, ASTNode* predicate) {
  return make<XQPredicate>(args, at, expr, predicate, memory(args));
}

template <class Operator>
ASTNode* operation(XQParserArgs* args, const yyltype& at, ASTNode* left, ASTNode* right) {
  VectorOfASTNodes operands(VantorAllocator<ASTNode*>(memory(args)));
  operands.push_back(left);
  operands.push_back(right);
  return make<Operator>(args, at, operands, memory(args));
}

/// A step that no node can match (text() on the attribute axis, say).
ASTNode* impossible(XQParserArgs* args, const yyltype& at) {
  // A sequence without items evaluates to empty, and its node type doubles as the mark
  // isImpossible looks for.
  return make<XQSequence>(args, at, memory(args));
}

/// Whether a test of `kind` can meet a node on `axis`.
bool canMatch(TestKind kind, XQStep::Axis axis) {
  // @comment() has kind OTHER_CHILD and is refused here; @node() passes and is narrowed to
  // attributes in patternStep.
  if (axis == XQStep::ATTRIBUTE) return kind == TestKind::NAME || kind == TestKind::ATTRIBUTE || kind == TestKind::NODE;
  if (axis == XQStep::CHILD)
    return kind != TestKind::ATTRIBUTE && kind != TestKind::DOCUMENT && kind != TestKind::NAMESPACE;
  return true;
}

bool isImpossible(const ASTNode* pattern) {
  return pattern->getType() == ASTNode::SEQUENCE;
}

/// Finds a call of position() or last() anywhere below a predicate; nested
/// focuses are not told apart, which only costs speed.
class FocusCallFinder : public ASTVisitor {
public:
  // Set once and never cleared, so each predicate needs a finder of its own.
  bool found = false;

  ASTNode* optimizeFunctionCall(XQFunctionCall* item) override {
    if (item->getArguments().empty() &&
        (XMLString::equals(item->getName(), u"position") || XMLString::equals(item->getName(), u"last")))
      found = true;
    return ASTVisitor::optimizeFunctionCall(item);
  }
  /// A kind this walk cannot enter might hold such a call.
  ASTNode* optimizeUnknown(ASTNode* node) override {
    // Errs towards found: a false hit only leads to the longer sibling form, while a missed
    // position() would be evaluated on the self step and always give 1.
    found = true;
    return node;
  }
};

/// Only nodes: a path of axis steps, or a constructor.
bool givesNodes(const ASTNode* expression) {
  if (expression->getType() == ASTNode::STEP || expression->getType() == ASTNode::DOM_CONSTRUCTOR) return true;
  if (const XQPredicate* predicate = astCastIf<XQPredicate>(expression)) return givesNodes(predicate->getExpression());
  if (const XQDocumentOrder* order = astCastIf<XQDocumentOrder>(expression)) return givesNodes(order->getExpression());
  // The last step decides what a path returns: a/b gives nodes, while a/string-length(.) ends in a
  // function call and may give a number.
  if (const XQNav* path = astCastIf<XQNav>(expression))
    return !path->getSteps().empty() && givesNodes(path->getSteps().back().step);
  return false;
}

/// Whether a predicate's value can never be a number.
bool neverNumeric(const ASTNode* predicate) {
  // Anything not recognised below counts as possibly numeric, which is the cautious answer: [$n]
  // may hold a number and then select by position.
  if (givesNodes(predicate)) return true;
  if (const XQLiteral* literal = astCastIf<XQLiteral>(predicate))
    return XMLString::equals(literal->getTypeName(), SchemaSymbols::fgDT_STRING);
  if (const XQOperator* op = astCastIf<XQOperator>(predicate)) {
    static const XMLCh* const booleanOrNodes[] = {GeneralComp::name,
                                                  Equals::name,
                                                  NotEquals::name,
                                                  LessThan::name,
                                                  LessThanEqual::name,
                                                  GreaterThan::name,
                                                  GreaterThanEqual::name,
                                                  And::name,
                                                  Or::name,
                                                  NodeComparison::name,
                                                  OrderComparison::name,
                                                  Union::name,
                                                  Intersect::name,
                                                  Except::name};
    for (const XMLCh* name : booleanOrNodes) {
      // Compares addresses, not characters, so it counts on the operator returning its class's own
      // name array; a miss only leads to the cautious answer.
      if (op->getOperatorName() == name) return true;
    }
    return false;
  }
  if (const XQFunctionCall* call = astCastIf<XQFunctionCall>(predicate)) {
    static const XMLCh* const booleans[] = {u"not",       u"true",    u"false",      u"boolean",
                                            u"exists",    u"empty",   u"contains",   u"starts-with",
                                            u"ends-with", u"matches", u"deep-equal", u"lang"};
    for (const XMLCh* name : booleans) {
      if (XMLString::equals(call->getName(), name)) return true;
    }
    return false;
  }
  return predicate->getType() == ASTNode::QUANTIFIED || predicate->getType() == ASTNode::CASTABLE_AS;
}

/// Whether a predicate may select by position: it may be a number, or it
/// reads the position or the size.
bool mayBePositional(ASTNode* predicate) {
  // [2] is a number itself and stops here. [position() = 2] is a boolean comparison and is caught
  // by the search for focus calls. [@id = 'x'] is neither, so it can stay on the self step.
  if (!neverNumeric(predicate)) return true;
  FocusCallFinder finder;
  finder.optimize(predicate);
  return finder.found;
}

/// The namespace binding of the stylesheet element in force, when there is one.
ASTNode* bound(XQParserArgs* args, const yyltype& at, ASTNode* expression) {
  const DOMXPathNSResolver* resolver = args->lexer->getNSResolver();
  // Without a resolver the caller gets back the very node it passed in, not a wrapper.
  if (resolver == nullptr) return expression;
  return make<XQNamespaceBinding>(args, at, resolver, expression, memory(args));
}

}  // namespace

VectorOfASTNodes* patternList(XQParserArgs* args, const yyltype& at, ASTNode* path) {
  return addPattern(args, at, newList<VectorOfASTNodes>(args), path);
}

VectorOfASTNodes* addPattern(XQParserArgs* args, const yyltype& at, VectorOfASTNodes* patterns, ASTNode* path) {
  // Read before wrapping, since a new binding node has no record and a lone para would go from 0
  // to 0.5. When nothing is wrapped, the node is the same and so is the value recorded below.
  const double priority = recordedPriority(args, path);
  ASTNode* alternative = bound(args, at, path);
  recordPriority(args, alternative, priority);
  patterns->push_back(alternative);
  return patterns;
}

void takePatternPriorities(XQParserArgs* args, XQUserFunction* tp) {
  const VectorOfASTNodes* patterns = tp->getPattern();
  if (patterns == nullptr) return;
  XPath2MemoryManager* mm = memory(args);
  XQUserFunction::PriorityList* priorities = new (mm->allocate(sizeof(XQUserFunction::PriorityList)))
      XQUserFunction::PriorityList(VantorAllocator<double>(mm));
  // Entry i belongs to pattern i: para | a/b gives 0 and 0.5. The patterns must still be the nodes
  // addPattern pushed, because a replaced node has no record and would get 0.5.
  for (const ASTNode* pattern : *patterns) priorities->push_back(recordedPriority(args, pattern));
  tp->setDefaultPriorities(priorities);
}

ASTNode* rootPattern(XQParserArgs* args, const yyltype& at) {
  // The root pattern does not pass through patternStep, so its priority is recorded here.
  ASTNode* root = step(args, at, XQStep::SELF, kindTest(args, Node::document_string));
  recordPriority(args, root, -0.5);
  return root;
}

ASTNode* patternStart(XQParserArgs* args, const yyltype& at, XQStep::Axis axis) {
  // Carries its final axis from the start, so startedPattern can use it as a condition unchanged.
  // With PARENT, /a becomes self::a[parent::document-node()].
  return step(args, at, axis, kindTest(args, Node::document_string));
}

ASTNode* startedPattern(XQParserArgs* args, const yyltype& at, ASTNode* start, ASTNode* step) {
  // The empty sequence must stay bare: inside a filter isImpossible would no longer see it, and a
  // following pathPattern would take it for a step.
  if (isImpossible(step)) return step;
  return filter(args, at, step, start);
}

ASTNode* pathPattern(XQParserArgs* args, const yyltype& at, ASTNode* left, XQStep::Axis axis, ASTNode* step) {
  // One impossible part makes the whole path impossible. Returning early also keeps the empty
  // sequence away from the cast to XQStep below.
  if (isImpossible(left)) return left;
  if (isImpossible(step)) return step;
  // The left pattern's own step is its innermost filtered expression; it now
  // tests the right step's parent or ancestor.
  ASTNode* inner = left;
  while (XQPredicate* predicate = astCastIf<XQPredicate>(inner)) inner = predicate->getExpression();
  // Changes the step in place, so left is no pattern of its own afterwards. For a/b/c with PARENT,
  // left is self::b[parent::a]; its inner step turns into parent::b, giving
  // self::c[parent::b[parent::a]]. The cast needs a real step at the core; an id() head has none
  // and goes through idKeyPathPattern.
  static_cast<XQStep*>(inner)->setAxis(axis);
  return filter(args, at, step, left);
}

ASTNode* idPattern(XQParserArgs* args, const yyltype& at, ASTNode* value) {
  // The result is the bare call; idKeyPattern or idKeyPathPattern makes it a test of the candidate
  // node.
  VectorOfASTNodes arguments(VantorAllocator<ASTNode*>(memory(args)));
  arguments.push_back(value);
  return make<FunctionId>(args, at, arguments, memory(args));
}

void keyPattern(XQParserArgs* args, const yyltype& at, const XMLCh* name) {
  // Raises whatever the name is, so there is no node to return.
  const std::string message =
      std::string("There is no xsl:key declaration named '") + UTF8Str(name).str() + "' [err:XTDE1260]";
  raise(args, at, message.c_str());
}

ASTNode* idKeyPattern(XQParserArgs* args, const yyltype& at, ASTNode* idKey) {
  // The intersection is the context node when the call returned that same node, and empty
  // otherwise; nodes are compared by identity, not by value.
  return operation<Intersect>(args, at, make<XQContextItem>(args, at, memory(args)), idKey);
}

ASTNode* idKeyPathPattern(XQParserArgs* args, const yyltype& at, ASTNode* idKey, XQStep::Axis axis, ASTNode* step) {
  if (isImpossible(step)) return step;
  // Qualified because the parameter named step hides the helper. With PARENT, id('x')/b becomes
  // self::b[parent::node() intersect id('x')]; with ANCESTOR one matching ancestor is enough.
  ASTNode* context = XQBuild::step(args, at, axis, anyNode(args));
  return filter(args, at, step, operation<Intersect>(args, at, context, idKey));
}

ASTNode* patternAxis(XQParserArgs* args, const yyltype& at, XQStep::Axis axis, NodeTest* test) {
  // Only holds the axis and the test until patternStep reads them; this node does not become part
  // of the pattern.
  return step(args, at, axis, test);
}

VectorOfASTNodes* patternPredicate(XQParserArgs* args, const yyltype& at, VectorOfASTNodes* predicates,
                                   ASTNode* expression) {
  // The list is created at the first predicate, so null means none. A new predicate has nothing to
  // filter yet; patternStep sets its expression once the form of the pattern is known.
  if (predicates == nullptr) predicates = newList<VectorOfASTNodes>(args);
  predicates->push_back(make<XQPredicate>(args, at, expression, memory(args)));
  return predicates;
}

ASTNode* patternStep(XQParserArgs* args, const yyltype& at, ASTNode* axisStep, VectorOfASTNodes* predicates) {
  XQStep* written = static_cast<XQStep*>(axisStep);
  NodeTest* test = written->getNodeTest();
  const TestKind kind = kindOf(test);
  XQStep::Axis axis = written->getAxis();
  // SELF leaves the choice to the test: attribute(id) goes to the attribute axis, document-node()
  // stays on self, para and text() go to child.
  if (axis == XQStep::SELF) {
    axis = kind == TestKind::ATTRIBUTE   ? XQStep::ATTRIBUTE
           : kind == TestKind::DOCUMENT  ? XQStep::SELF
           : kind == TestKind::NAMESPACE ? XQStep::NAMESPACE
                                         : XQStep::CHILD;
  }
  const bool onAttributes = axis == XQStep::ATTRIBUTE;
  if (!canMatch(kind, axis)) return impossible(args, at);
  // The final step is on the self axis, where a bare name would mean an element, so @id needs its
  // node kind spelled out. This must precede the copy of the test made for the sibling step.
  if (kind == TestKind::NAME) test->setNodeType(onAttributes ? Node::attribute_string : Node::element_string);
  // node() on the attribute axis is any attribute.
  if (kind == TestKind::NODE && onAttributes) test = kindTest(args, Node::attribute_string);

  const bool hasPredicates = predicates != nullptr && !predicates->empty();
  bool positional = false;
  if (hasPredicates && (axis == XQStep::CHILD || onAttributes)) {
    // One positional predicate moves the whole list to the sibling form, because a position
    // depends on the filters before it: a[@x][2] is the second among the a children that have an
    // x.
    for (ASTNode* predicate : *predicates)
      positional = positional || mayBePositional(static_cast<XQPredicate*>(predicate)->getPredicate());
  }

  ASTNode* self = step(args, at, XQStep::SELF, test);
  ASTNode* pattern = self;
  if (positional) {
    // A position counts among the parent's children or attributes, never on
    // the self axis, where it is always 1.
    ASTNode* chain = step(args, at, axis, new (memory(args)) NodeTest(test));
    for (ASTNode* predicate : *predicates) {
      static_cast<XQPredicate*>(predicate)->setExpression(chain);
      chain = predicate;
    }
    // For a[2] the result is self::a[. intersect parent::node()/child::a[2]]. The count no longer
    // depends on the outer step, so pathPattern can change that step's axis. A node without a
    // parent gives an empty path and fails. No priority is recorded, so 0.5 applies.
    XQNav* siblings = make<XQNav>(args, at, memory(args));
    siblings->addStep(step(args, at, XQStep::PARENT, anyNode(args)));
    siblings->addStep(chain);
    return filter(args, at, self,
                  operation<Intersect>(args, at, make<XQContextItem>(args, at, memory(args)), siblings));
  }
  // A kind test on the child axis matches children only: never a node
  // without a parent, and for node() never an attribute or namespace node.
  if (axis == XQStep::CHILD && kind != TestKind::NAME) {
    // Name tests skip this condition and so also match an element without a parent.
    pattern = filter(args, at, pattern, step(args, at, XQStep::PARENT, anyNode(args)));
    if (kind == TestKind::NODE) {
      // Attributes and namespace nodes can have a parent too, so the condition above would let
      // them through; this adds [not(self::attribute() | self::namespace-node())].
      VectorOfASTNodes excluded(VantorAllocator<ASTNode*>(memory(args)));
      excluded.push_back(operation<Union>(args, at,
                                          step(args, at, XQStep::SELF, kindTest(args, Node::attribute_string)),
                                          step(args, at, XQStep::SELF, kindTest(args, Node::namespace_string))));
      pattern = filter(args, at, pattern, make<FunctionNot>(args, at, excluded, memory(args)));
    }
  }
  if (!hasPredicates) {
    // Recorded for the outermost node, the one addPattern looks up; for text() that is the filter,
    // not the self step.
    recordPriority(args, pattern, testPriority(test));
    return pattern;
  }
  // The written predicates go around the kind conditions in their own order, so each sees only
  // what the earlier ones left.
  for (ASTNode* predicate : *predicates) {
    static_cast<XQPredicate*>(predicate)->setExpression(pattern);
    pattern = predicate;
  }
  return pattern;
}

}  // namespace XQBuild
