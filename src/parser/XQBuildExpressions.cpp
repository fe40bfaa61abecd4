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
#include <vantor/functions/XQFunctionCall.hpp>
#include <vantor/items/QualifiedName.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/operators/And.hpp>
#include <vantor/operators/Or.hpp>

#include <utility>

namespace {

/// A new node of `T` in the parse's arena, located at `at`.
template <class T, class... Args>
T* make(XQParserArgs* args, const yyltype& at, Args&&... ctorArgs) {
  T* node = new (XQBuild::memory(args)) T(std::forward<Args>(ctorArgs)...);
  XQBuild::locate(args, at, node);
  return node;
}

VectorOfASTNodes operands(XQParserArgs* args, ASTNode* left, ASTNode* right) {
  VectorOfASTNodes list(VantorAllocator<ASTNode*>(XQBuild::memory(args)));
  list.push_back(left);
  list.push_back(right);
  return list;
}

/// Or and And take further operands instead of nesting: the names are the
/// classes' pooled statics, so the same address means the same operator.
template <class Op>
ASTNode* flattened(XQParserArgs* args, const yyltype& at, ASTNode* left, ASTNode* right) {
  if (XQOperator* op = astCastIf<XQOperator>(left)) {
    if (op->getOperatorName() == Op::name) {
      op->addArgument(right);
      return op;
    }
  }
  return make<Op>(args, at, operands(args, left, right), XQBuild::memory(args));
}

}  // namespace

namespace XQBuild {

const XMLCh coreModuleNamespace[] = u"http://vantor.invalid/core";

ASTNode* comma(XQParserArgs* args, const yyltype& at, ASTNode* left, ASTNode* right) {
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

ASTNode* range(XQParserArgs* args, const yyltype& at, ASTNode* from, ASTNode* to) {
  const VectorOfASTNodes arguments = operands(args, from, to);
  return make<XQFunctionCall>(args, at, nullptr, coreModuleNamespace, memory(args)->getPooledString(u"to"),
                              &arguments, memory(args));
}

ASTNode* treatAs(XQParserArgs* args, const yyltype& at, ASTNode* expr, SequenceType* type) {
  return make<XQTreatAs>(args, at, expr, type, memory(args), XQTreatAs::err_XPDY0050);
}

ASTNode* castableAs(XQParserArgs* args, const yyltype& at, ASTNode* expr, SequenceType* type) {
  return make<XQCastableAs>(args, at, expr, type, memory(args));
}

ASTNode* castAs(XQParserArgs* args, const yyltype& at, ASTNode* expr, SequenceType* type) {
  return make<XQCastAs>(args, at, expr, type, memory(args));
}

ASTNode* variable(XQParserArgs* args, const yyltype& at, const XMLCh* name) {
  return make<XQVariable>(args, at, name, memory(args));
}

ASTNode* contextItem(XQParserArgs* args, const yyltype& at) {
  return make<XQContextItem>(args, at, memory(args));
}

ASTNode* orderingChange(XQParserArgs* args, const yyltype& at, StaticContext::NodeSetOrdering ordering,
                        ASTNode* expr) {
  gateIfAny(args, at, VantorEnums::LANG_XPATH | VantorEnums::LANG_XSLT,
            ordering == StaticContext::NODES_ORDERED ? "OrderedExpr" : "UnorderedExpr");
  return make<XQOrderingChange>(args, at, ordering, expr, memory(args));
}

ASTNode* functionCall(XQParserArgs* args, const yyltype& at, const XMLCh* name, VectorOfASTNodes* arguments) {
  return make<XQFunctionCall>(args, at, name, arguments, memory(args));
}

VectorOfASTNodes* argumentList(XQParserArgs* args, ASTNode* first) {
  VectorOfASTNodes* list = newList<VectorOfASTNodes>(args);
  list->push_back(first);
  return list;
}

void pragma(XQParserArgs* args, const yyltype& at, const XMLCh* name) {
  const QualifiedName qname(name, memory(args));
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
