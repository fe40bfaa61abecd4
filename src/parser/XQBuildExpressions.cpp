// Builder functions of the expression rules: the comma, conditionals, the
// operator chain, type operators, primary expressions, calls and pragmas.
#include "parser/XQBuild.hpp"

#include "lexer/Lexer.hpp"

#include <vantor/ast/XQCastAs.hpp>
#include <vantor/ast/XQCastableAs.hpp>
#include <vantor/ast/XQContextItem.hpp>
#include <vantor/ast/XQIf.hpp>
#include <vantor/ast/XQOrderingChange.hpp>
#include <vantor/ast/XQSequence.hpp>
#include <vantor/ast/XQTreatAs.hpp>
#include <vantor/ast/XQVariable.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/functions/DelayedModule.hpp>
#include <vantor/functions/XQFunctionCall.hpp>
#include <vantor/items/QualifiedName.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/ast/XQTypeswitch.hpp>
#include <vantor/functions/XQFunction.hpp>
#include <vantor/operators/And.hpp>
#include <vantor/operators/Divide.hpp>
#include <vantor/operators/Equals.hpp>
#include <vantor/operators/Except.hpp>
#include <vantor/operators/GeneralComp.hpp>
#include <vantor/operators/GreaterThan.hpp>
#include <vantor/operators/GreaterThanEqual.hpp>
#include <vantor/operators/IntegerDivide.hpp>
#include <vantor/operators/Intersect.hpp>
#include <vantor/operators/LessThan.hpp>
#include <vantor/operators/LessThanEqual.hpp>
#include <vantor/operators/Minus.hpp>
#include <vantor/operators/Mod.hpp>
#include <vantor/operators/Multiply.hpp>
#include <vantor/operators/NodeComparison.hpp>
#include <vantor/operators/NotEquals.hpp>
#include <vantor/operators/Or.hpp>
#include <vantor/operators/OrderComparison.hpp>
#include <vantor/operators/Plus.hpp>
#include <vantor/operators/UnaryMinus.hpp>
#include <vantor/operators/Union.hpp>

#include <utility>

namespace {

using XQBuild::make;

/// A new node of `T` in the parse's arena, located at `at`.
VectorOfASTNodes operands(XQParserArgs* args, ASTNode* left, ASTNode* right) {
  // The list is returned by value, with its storage drawn from the parse's memory manager. Left
  // goes in before right, and operators such as minus depend on that order.
  VectorOfASTNodes list(VantorAllocator<ASTNode*>(XQBuild::memory(args)));
  list.push_back(left);
  list.push_back(right);
  return list;
}

/// Or and And take further operands instead of nesting: the names are the
/// classes' pooled statics, so the same address means the same operator.
template <class Op>
ASTNode* flattened(XQParserArgs* args, const yyltype& at, ASTNode* left, ASTNode* right) {
  // For `a or b or c` the parser first builds Or(a, b); the next call finds it on the left and
  // adds c, giving Or(a, b, c). The extended node keeps its first location, and `at` is not used.
  // Only the left side is looked at, so an Or on the right stays nested.
  if (XQOperator* op = astCastIf<XQOperator>(left)) {
    if (op->getOperatorName() == Op::name) {
      op->addArgument(right);
      return op;
    }
  }
  return make<Op>(args, at, operands(args, left, right), XQBuild::memory(args));
}

template <class Op>
ASTNode* binaryNode(XQParserArgs* args, const yyltype& at, ASTNode* left, ASTNode* right) {
  // Chains nest here instead of being flattened, since grouping changes the result: 10 - 4 - 3
  // becomes Minus(Minus(10, 4), 3), which is 3, not 9.
  return make<Op>(args, at, operands(args, left, right), XQBuild::memory(args));
}

/// A call of fn:true() or fn:false(), the branches of "instance of".
ASTNode* booleanCall(XQParserArgs* args, const yyltype& at, const XMLCh* name) {
  // The namespace URI is given outright, so the call does not depend on the prefixes or default
  // function namespace the query declares.
  return make<XQFunctionCall>(args, at, nullptr, XQFunction::XMLChFunctionURI, XQBuild::memory(args)->getPooledString(name),
                              nullptr, XQBuild::memory(args));
}

}  // namespace

namespace XQBuild {

ASTNode* comma(XQParserArgs* args, const yyltype& at, ASTNode* left, ASTNode* right) {
  // A sequence on the left is extended in place, so `1, 2, 3` makes one node with three items, not
  // two nested ones. This keeps the value, because XQuery sequences never nest. A sequence on the
  // right is added as a single item, and an empty one on the left simply receives its first item.
  if (XQSequence* sequence = astCastIf<XQSequence>(left)) {
    sequence->addItem(right);
    return sequence;
  }
  XQSequence* sequence = make<XQSequence>(args, at, memory(args));
  sequence->addItem(left);
  sequence->addItem(right);
  return sequence;
}

ASTNode* emptySequence(XQParserArgs* args, const yyltype& at) {
  // A sequence node without items stands for `()`. computedPI also uses it in place of absent
  // content.
  return make<XQSequence>(args, at, memory(args));
}

ASTNode* ifExpr(XQParserArgs* args, const yyltype& at, ASTNode* test, ASTNode* whenTrue, ASTNode* whenFalse) {
  return make<XQIf>(args, at, test, whenTrue, whenFalse, memory(args));
}

ASTNode* orExpr(XQParserArgs* args, const yyltype& at, ASTNode* left, ASTNode* right) {
  return flattened<Or>(args, at, left, right);
}

ASTNode* andExpr(XQParserArgs* args, const yyltype& at, ASTNode* left, ASTNode* right) {
  return flattened<And>(args, at, left, right);
}

ASTNode* binary(XQParserArgs* args, const yyltype& at, BinaryOperator op, ASTNode* left, ASTNode* right) {
  // Every listed operator returns from its own case and there is no default, so a compiler can
  // warn when a new enumerator is left out. The line after the switch is reached only by a value
  // outside the list.
  switch (op) {
    case BinaryOperator::PLUS:
      return binaryNode<Plus>(args, at, left, right);
    case BinaryOperator::MINUS:
      return binaryNode<Minus>(args, at, left, right);
    case BinaryOperator::MULTIPLY:
      return binaryNode<Multiply>(args, at, left, right);
    case BinaryOperator::DIVIDE:
      return binaryNode<Divide>(args, at, left, right);
    case BinaryOperator::INTEGER_DIVIDE:
      return binaryNode<IntegerDivide>(args, at, left, right);
    case BinaryOperator::MOD:
      return binaryNode<Mod>(args, at, left, right);
    case BinaryOperator::EQ:
      return binaryNode<Equals>(args, at, left, right);
    case BinaryOperator::NE:
      return binaryNode<NotEquals>(args, at, left, right);
    case BinaryOperator::LT:
      return binaryNode<LessThan>(args, at, left, right);
    case BinaryOperator::LE:
      return binaryNode<LessThanEqual>(args, at, left, right);
    case BinaryOperator::GT:
      return binaryNode<GreaterThan>(args, at, left, right);
    case BinaryOperator::GE:
      return binaryNode<GreaterThanEqual>(args, at, left, right);
    case BinaryOperator::IS:
      return binaryNode<NodeComparison>(args, at, left, right);
    case BinaryOperator::UNION:
      return binaryNode<Union>(args, at, left, right);
    case BinaryOperator::INTERSECT:
      return binaryNode<Intersect>(args, at, left, right);
    case BinaryOperator::EXCEPT:
      return binaryNode<Except>(args, at, left, right);
  }
  VANTOR_UNREACHABLE(u"XQBuild::binary: an operator outside the list");
}

ASTNode* generalComparison(XQParserArgs* args, const yyltype& at, int operation, ASTNode* left, ASTNode* right) {
  // The integer is cast without a range check, so the caller must pass a value of
  // GeneralComp::ComparisonOperation. These comparisons are existential: `(1, 2) = (2, 3)` is true
  // because one pair matches, whereas `eq` compares single values.
  return make<GeneralComp>(args, at, static_cast<GeneralComp::ComparisonOperation>(operation),
                           operands(args, left, right), memory(args));
}

ASTNode* orderComparison(XQParserArgs* args, const yyltype& at, bool before, ASTNode* left, ASTNode* right) {
  // One class serves both directions; the flag tells them apart, so the operands stay in written
  // order.
  return make<OrderComparison>(args, at, operands(args, left, right), before, memory(args));
}

ASTNode* unary(XQParserArgs* args, const yyltype& at, bool positive, ASTNode* operand) {
  // Unary plus gets a node as well, with `positive` set. It cannot be dropped, because plus also
  // demands a numeric operand: `+"a"` is a type error.
  VectorOfASTNodes list(VantorAllocator<ASTNode*>(memory(args)));
  list.push_back(operand);
  return make<UnaryMinus>(args, at, positive, list, memory(args));
}

ASTNode* instanceOf(XQParserArgs* args, const yyltype& at, ASTNode* expr, SequenceType* type) {
  // `E instance of T` is rewritten as a typeswitch on E whose case T returns true() and whose
  // default returns false(). For `5 instance of xs:string` no case matches, so the default gives
  // false.
  XQTypeswitch::Case* matches = new (memory(args)) XQTypeswitch::Case(nullptr, type, booleanCall(args, at, u"true"));
  // Cases are created with plain new rather than make, so their locations have to be set
  // separately.
  locate(args, at, matches);
  XQTypeswitch::Case* otherwise =
      new (memory(args)) XQTypeswitch::Case(nullptr, nullptr, booleanCall(args, at, u"false"));
  // The default branch has no type of its own and borrows the location of the tested expression.
  otherwise->setLocationInfo(expr);
  XQTypeswitch::Cases cases(VantorAllocator<XQTypeswitch::Case*>(memory(args)));
  // Only the typed case goes into the list; the default is handed to the typeswitch as a separate
  // argument.
  cases.push_back(matches);
  return make<XQTypeswitch>(args, at, expr, cases, otherwise, memory(args));
}

ASTNode* range(XQParserArgs* args, const yyltype& at, ASTNode* from, ASTNode* to) {
  // `1 to 3` becomes a call of the core module's function named "to" with the arguments 1 and 3.
  // The list is a local passed by address, so that address is valid only until this function
  // returns.
  const VectorOfASTNodes arguments = operands(args, from, to);
  return make<XQFunctionCall>(args, at, nullptr, BuiltInModules::core->uri, memory(args)->getPooledString(u"to"),
                              &arguments, memory(args));
}

ASTNode* treatAs(XQParserArgs* args, const yyltype& at, ASTNode* expr, SequenceType* type) {
  // XPDY0050 is the error XPath assigns to a failed `treat as`; the node is given it explicitly.
  return make<XQTreatAs>(args, at, expr, type, memory(args), XQTreatAs::err_XPDY0050);
}

ASTNode* castableAs(XQParserArgs* args, const yyltype& at, ASTNode* expr, SequenceType* type) {
  // Takes the same pieces as castAs, but a conversion that fails gives false instead of an error:
  // `"abc" castable as xs:integer` is false.
  return make<XQCastableAs>(args, at, expr, type, memory(args));
}

ASTNode* castAs(XQParserArgs* args, const yyltype& at, ASTNode* expr, SequenceType* type) {
  return make<XQCastAs>(args, at, expr, type, memory(args));
}

ASTNode* variable(XQParserArgs* args, const yyltype& at, const XMLCh* name) {
  // The name is passed on as written; whether such a variable is in scope is not checked here.
  return make<XQVariable>(args, at, name, memory(args));
}

ASTNode* contextItem(XQParserArgs* args, const yyltype& at) {
  return make<XQContextItem>(args, at, memory(args));
}

ASTNode* orderingChange(XQParserArgs* args, const yyltype& at, StaticContext::NodeSetOrdering ordering,
                        ASTNode* expr) {
  // The language gate comes before the node is built. Any ordering other than NODES_ORDERED is
  // named "UnorderedExpr" there.
  gateIfAny(args, at, VantorEnums::LANG_XPATH | VantorEnums::LANG_XSLT,
            ordering == StaticContext::NODES_ORDERED ? "OrderedExpr" : "UnorderedExpr");
  return make<XQOrderingChange>(args, at, ordering, expr, memory(args));
}

ASTNode* functionCall(XQParserArgs* args, const yyltype& at, const XMLCh* name, VectorOfASTNodes* arguments) {
  return make<XQFunctionCall>(args, at, name, arguments, memory(args));
}

VectorOfASTNodes* argumentList(XQParserArgs* args, ASTNode* first) {
  // Starts the list with its first argument, which is pushed without a null test, unlike in
  // contentList.
  VectorOfASTNodes* list = newList<VectorOfASTNodes>(args);
  list->push_back(first);
  return list;
}

void pragma(XQParserArgs* args, const yyltype& at, const XMLCh* name) {
  const QualifiedName qname(name, memory(args));
  // A null prefix and an empty one both count as absent, so `(# foo #)` is rejected before any
  // lookup.
  if (qname.getPrefix() == nullptr || *qname.getPrefix() == 0)
    raise(args, at, "The pragma name must have a prefix [err:XPST0081]");
  const LocationInfo where = location(args, at);
  try {
    args->context->getUriBoundToPrefix(qname.getPrefix(), &where);
  } catch (const NamespaceLookupException&) {
    raise(args, at, "The pragma name is using an undefined namespace prefix [err:XPST0081]");
  }
}

ASTNode* extensionExpr(XQParserArgs* args, const yyltype& first, ASTNode* body) {
  if (body == nullptr)
    raise(args, first, "This pragma is not recognized, and no alternative expression is specified [err:XQST0079]");
  return body;
}

}  // namespace XQBuild
