// Clause chains and typeswitch cases in the unit tests' typing walk.
#include "support/TestScopeTyper.hpp"

#include "support/TestTyper.hpp"

#include <vantor/ast/CountTuple.hpp>
#include <vantor/ast/ForTuple.hpp>
#include <vantor/ast/LetTuple.hpp>
#include <vantor/ast/OrderByTuple.hpp>
#include <vantor/ast/WhereTuple.hpp>
#include <vantor/ast/XQQuantified.hpp>
#include <vantor/ast/XQReturn.hpp>
#include <vantor/ast/XQTypeswitch.hpp>
#include <vantor/context/AutoNodeSetOrderingReset.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/context/VariableTypeStore.hpp>

namespace vt {

namespace {

// Types the nodes that bind variables, so that an expression is typed while the variables it can
// see are declared. typeScopedChildren() picks the node kind; for FLWOR and quantified nodes
// typeChain() walks the clauses from the outermost inwards, and typeClause() types a clause's
// expression before declaring its variables. The scopes pile up in one Scopes object that lives
// until the final expression is typed. Typeswitch cases get a Scopes object each, so one case's
// variable is not visible in the next.
const StaticType oneInteger(StaticType::DECIMAL_TYPE, 1, 1);

/// Removes the scopes pushed through it when it goes, errors included.
class Scopes {
public:
  explicit Scopes(StaticContext* context) : store_(context != nullptr ? context->getVariableTypeStore() : nullptr) {}
  ~Scopes() {
    // With a null store the count stays 0, so store_ is not touched here.
    for (; pushed_ != 0; --pushed_) store_->removeScope();
  }
  // A copy would carry the same count and remove the same scopes twice.
  Scopes(const Scopes&) = delete;
  Scopes& operator=(const Scopes&) = delete;

  /// Declares the variable in a new block scope; a dropped one (null name) is skipped.
  void declare(const XMLCh* uri, const XMLCh* name, const StaticAnalysis& analysis) {
    if (store_ == nullptr || name == nullptr) return;
    store_->addLogicalBlockScope();
    // Counted before declareVar(), so that the new scope is removed even if the declaration
    // throws.
    ++pushed_;
    store_->declareVar(uri, name, analysis);
  }

private:
  VariableTypeStore* store_;
  unsigned int pushed_ = 0;
};

void setVariable(StaticAnalysis& variable, const StaticType& type, unsigned int properties) {
  variable.clear();
  variable.getStaticType() = type;
  variable.setProperties(properties);
}

// Types one clause's expression and declares its variables, then the clause.
TupleNode* typeClause(TupleNode* clause, StaticContext* context, Scopes& scopes) {
  switch (clause->getType()) {
    case TupleNode::CONTEXT_TUPLE:
    case TupleNode::DEBUG_HOOK:
      break;
    case TupleNode::FOR: {
      ForTuple* f = static_cast<ForTuple*>(clause);
      // Typed before the clause's own variables are declared, so in "for $x in $x" the second $x
      // is the outer one. Typing may put another node in the expression's place, hence the set.
      f->setExpression(typeTree(f->getExpression(), context));
      StaticType item = f->getExpression()->getStaticAnalysis().getStaticType();
      // The variable holds one item at a time: an expression typed 0..* gives a variable typed
      // 1..1. The change is made on a copy, so the expression keeps its own type.
      item.setCardinality(1, 1);
      setVariable(f->getVarSRC(), item, 0x7f);
      setVariable(f->getPosSRC(), oneInteger, 0);
      scopes.declare(f->getVarURI(), f->getVarName(), f->getVarSRC());
      scopes.declare(f->getPosURI(), f->getPosName(), f->getPosSRC());
      break;
    }
    case TupleNode::LET: {
      LetTuple* let = static_cast<LetTuple*>(clause);
      let->setExpression(typeTree(let->getExpression(), context));
      const StaticAnalysis& value = let->getExpression()->getStaticAnalysis();
      // Unlike a for variable, a let variable takes the whole value, so cardinality and properties
      // carry over unchanged.
      setVariable(let->getVarSRC(), value.getStaticType(), value.getProperties());
      scopes.declare(let->getVarURI(), let->getVarName(), let->getVarSRC());
      break;
    }
    case TupleNode::WHERE: {
      WhereTuple* where = static_cast<WhereTuple*>(clause);
      where->setExpression(typeTree(where->getExpression(), context));
      break;
    }
    case TupleNode::ORDER_BY: {
      OrderByTuple* order = static_cast<OrderByTuple*>(clause);
      const bool unstable = (order->getModifiers() & OrderByTuple::UNSTABLE) != 0;
      // Lives to the end of this case, so it covers the typing of the order expression but not the
      // staticTypingImpl() call below.
      AutoNodeSetOrderingReset ordering(context,
                                        unstable ? StaticContext::NODES_UNORDERED : StaticContext::NODES_ORDERED);
      order->setExpression(typeTree(order->getExpression(), context));
      break;
    }
    case TupleNode::COUNT: {
      CountTuple* count = static_cast<CountTuple*>(clause);
      setVariable(count->getVarSRC(), oneInteger, 0);
      scopes.declare(count->getVarURI(), count->getVarName(), count->getVarSRC());
      break;
    }
  }
  return clause->staticTypingImpl(context);
}

// The set-up pass over a chain, parent first.
TupleNode* typeChain(TupleNode* clause, StaticContext* context, Scopes& scopes) {
  // The chain is linked from the last clause back to the first. In "for $a in X let $b := $a" the
  // let is reached first, yet $a must be declared before its expression is typed.
  if (clause->getParent() != nullptr) clause->setParent(typeChain(clause->getParent(), context, scopes));
  return typeClause(clause, context, scopes);
}

// Types a case's expression with its variable declared, typed as the
// operand narrowed to the case's type.
void typeCase(XQTypeswitch::Case* c, const StaticAnalysis& operand, StaticContext* context) {
  // Without a context there is neither a variable store nor a memory manager for the variable's
  // analysis, so only the expression is typed.
  if (context == nullptr) {
    c->setExpression(typeTree(c->getExpression(), context));
    return;
  }
  Scopes scopes(context);
  // A copy, because the same operand analysis is narrowed afresh for the other cases.
  StaticAnalysis variable(operand, context->getMemoryManager());
  // A case without a sequence type keeps the operand's full type.
  if (c->getSequenceType() != nullptr) variable.getStaticType() &= c->getStaticType();
  if (c->isVariableUsed()) scopes.declare(c->getURI(), c->getName(), variable);
  c->setExpression(typeTree(c->getExpression(), context));
  variable.release();
}

}  // namespace

bool typeScopedChildren(ASTNode* node, StaticContext* context) {
  if (XQReturn* flwor = astCastIf<XQReturn>(node)) {
    Scopes scopes(context);
    flwor->setParent(typeChain(flwor->getParent(), context, scopes));
    flwor->setExpression(typeTree(flwor->getExpression(), context));
    return true;
  }
  if (XQQuantified* quantified = astCastIf<XQQuantified>(node)) {
    Scopes scopes(context);
    quantified->setParent(typeChain(quantified->getParent(), context, scopes));
    quantified->setExpression(typeTree(quantified->getExpression(), context));
    return true;
  }
  if (XQTypeswitch* typeswitch = astCastIf<XQTypeswitch>(node)) {
    typeswitch->setExpression(typeTree(typeswitch->getExpression(), context));
    // Taken only after setExpression(), since typing may have replaced the operand node.
    const StaticAnalysis& operand = typeswitch->getExpression()->getStaticAnalysis();
    for (XQTypeswitch::Case* c : typeswitch->getCases()) typeCase(c, operand, context);
    typeCase(typeswitch->getDefaultCase(), operand, context);
    return true;
  }
  return false;
}

}  // namespace vt
