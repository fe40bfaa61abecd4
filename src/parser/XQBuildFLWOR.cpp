// Builder functions of FLWOR, quantified and typeswitch expressions: clause
// chains linked through their parents, order keys, the XQuery 1.0 clause
// order, and typeswitch cases.
#include "parser/XQBuild.hpp"

#include "lexer/Lexer.hpp"

#include <vantor/ast/ContextTuple.hpp>
#include <vantor/ast/CountTuple.hpp>
#include <vantor/ast/ForTuple.hpp>
#include <vantor/ast/LetTuple.hpp>
#include <vantor/ast/OrderByTuple.hpp>
#include <vantor/ast/WhereTuple.hpp>
#include <vantor/ast/XQAtomize.hpp>
#include <vantor/ast/XQPromoteUntyped.hpp>
#include <vantor/ast/XQQuantified.hpp>
#include <vantor/ast/XQReturn.hpp>
#include <vantor/ast/XQTreatAs.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <utility>

// Turns the clauses of FLWOR and quantified expressions into chains of tuple nodes, and typeswitch
// branches into lists of cases. A chain is held by its last clause, and each node's parent is the
// clause that runs before it, so joining two chains means setting the parent of the later chain's
// first node. The clause builders leave that parent null; `attach` and `addOrderSpec` link the
// pieces as they are parsed. `flwor` and `quantified` then close the chain with a context tuple at
// its start and wrap it in the expression node.
XERCES_CPP_NAMESPACE_USE

namespace {

// The first clause is the one with no parent yet, the only place where a chain can be extended
// backwards. `last` must not be null. Once a context tuple closes the chain, the result is that
// tuple and no longer a clause.
TupleNode* firstOf(TupleNode* last) {
  while (last->getParent() != nullptr) last = last->getParent();
  return last;
}

/// The binding sequence checked against the declared type, at the declaration.
ASTNode* checked(XQParserArgs* args, const yyltype& typeAt, ASTNode* expr, SequenceType* type) {
  return XQBuild::make<XQTreatAs>(args, typeAt, expr, type, XQBuild::memory(args));
}

[[noreturn]] void clauseOrderError(const XMLCh* reason, const TupleNode* at) {
  VANTOR_RAISE(StaticErrorException, u"XQParser", reason, at);
}

/// XQuery 1.0 allows for and let, then one where, then one order by, in that
/// order; walking back from the last clause finds the first clause out of place.
void checkClauseOrder(const TupleNode* last) {
  // Both variables hold clauses the walk has already passed, which are therefore written after
  // `clause`. With "for, order by, where" the walk stores the where first, then meets the order by
  // and raises the error at the where.
  const TupleNode* where = nullptr;
  const TupleNode* forOrLet = nullptr;
  for (const TupleNode* clause = last; clause != nullptr; clause = clause->getParent()) {
    switch (clause->getType()) {
      // A second order by is not detected here, because one clause with several keys is itself
      // several ORDER_BY nodes in a row. `attachOrderBy` makes that check while the two clauses
      // are still separate chains.
      case TupleNode::ORDER_BY:
        if (where != nullptr) clauseOrderError(u"Where clause after order by clause [err:XPST0003]", where);
        if (forOrLet != nullptr) clauseOrderError(u"For or let clause after order by clause [err:XPST0003]", forOrLet);
        break;
      case TupleNode::WHERE:
        if (where != nullptr) clauseOrderError(u"Duplicate where clause [err:XPST0003]", where);
        if (forOrLet != nullptr) clauseOrderError(u"For or let clause after where clause [err:XPST0003]", forOrLet);
        where = clause;
        break;
      case TupleNode::FOR:
      case TupleNode::LET:
        // Overwritten at each hit, so an error names the for or let that most closely follows the
        // misplaced clause.
        forOrLet = clause;
        break;
      case TupleNode::CONTEXT_TUPLE:
      case TupleNode::COUNT:
      case TupleNode::DEBUG_HOOK:
        break;
    }
  }
}

}  // namespace

namespace XQBuild {

TupleNode* forBinding(XQParserArgs* args, const yyltype& at, const yyltype& typeAt, const XMLCh* name,
                      SequenceType* type, const XMLCh* positional, ASTNode* expr) {
  // The declared type describes one item, but the check wraps the whole binding sequence. Without
  // this, "for $x as xs:integer in (1, 2, 3)" would fail, as three items do not match exactly one.
  // The type object is changed in place and must not be null.
  type->setOccurrence(SequenceType::OCCURS_ANY);
  return XQBuild::make<ForTuple>(args, at, nullptr, name, positional, checked(args, typeAt, expr, type), memory(args));
}

const XMLCh* positionalVar(XQParserArgs* args, const yyltype& at, const XMLCh* name) {
  gateIfAny(args, at, VantorEnums::LANG_XPATH | VantorEnums::LANG_XSLT, "PositionalVar");
  return name;
}

TupleNode* letBinding(XQParserArgs* args, const yyltype& at, const yyltype& typeAt, const XMLCh* name,
                      SequenceType* type, ASTNode* expr) {
  // A let binds the whole sequence, so the declared occurrence is checked as written, unlike in
  // `forBinding`.
  return XQBuild::make<LetTuple>(args, at, nullptr, name, checked(args, typeAt, expr, type), memory(args));
}

TupleNode* whereClause(XQParserArgs* args, const yyltype& at, ASTNode* condition) {
  return XQBuild::make<WhereTuple>(args, at, nullptr, condition, memory(args));
}

TupleNode* countClause(XQParserArgs* args, const yyltype& at, const XMLCh* name) {
  return XQBuild::make<CountTuple>(args, at, nullptr, name, memory(args));
}

// Wraps the key from the inside out: atomize, promote untyped values to xs:string, then require at
// most one item. The count has to be checked after atomizing, since one node can yield several
// atomic values. An empty key passes and is placed by the empty-handling flag.
TupleNode* orderSpec(XQParserArgs* args, const yyltype& at, ASTNode* key, int direction, int empty,
                     const yyltype& collationAt, const XMLCh* collation) {
  XPath2MemoryManager* mm = memory(args);
  ASTNode* atomized = XQBuild::make<XQAtomize>(args, at, key, mm);
  ASTNode* promoted = XQBuild::make<XQPromoteUntyped>(args, at, atomized, SchemaSymbols::fgURI_SCHEMAFORSCHEMA,
                                             SchemaSymbols::fgDT_STRING, mm);
  SequenceType* atMostOne = sequenceType(args, at, itemType(args, SequenceType::ItemType::ANY_ITEM_TEST),
                                         SequenceType::OCCURS_OPTIONAL);
  ASTNode* single = XQBuild::make<XQTreatAs>(args, at, promoted, atMostOne, mm);

  // EMPTY_HANDLING_DEFAULT is a marker, not a modifier bit, so it must be replaced before the
  // value is combined with `direction` below. Zero stands for empty sorting greatest.
  if (empty == EMPTY_HANDLING_DEFAULT)
    empty = args->context->getDefaultFLWOROrderingMode() == StaticContext::EMPTY_SORTS_LEAST ? OrderByTuple::EMPTY_LEAST
                                                                                               : 0;
  Collation* chosen = nullptr;
  if (collation != nullptr) {
    const LocationInfo where = location(args, collationAt);
    // Only the context's lookup failure is translated, so that the error carries XQST0076 and the
    // position of the collation name; other exceptions pass through.
    try {
      chosen = args->context->getCollation(collation, &where);
    } catch (const ContextException&) {
      raise(args, collationAt, "The specified collation does not exist [err:XQST0076]");
    }
  } else {
    const LocationInfo where = location(args, at);
    chosen = args->context->getDefaultCollation(&where);
  }
  return XQBuild::make<OrderByTuple>(args, at, nullptr, single, direction | empty, chosen, mm);
}

// Puts the new key in front of the pipeline. For "order by $a, $b" the node of $a gets $b as its
// parent, so $b runs first and $a, the major key, last. Successive sorts give the combined order
// this way as long as the later ones are stable. The returned node is still that of the first key.
TupleNode* addOrderSpec(TupleNode* list, TupleNode* spec) {
  firstOf(list)->setParent(spec);
  return list;
}

TupleNode* orderByClause(TupleNode* list, bool stable) {
  if (!stable) {
    // The last-written key runs first, and it alone may be unstable: the sorts after it must
    // preserve the order it made. The cast holds only while the list is unattached and consists of
    // order keys, so this has to run before `attachOrderBy`.
    OrderByTuple* pipelineFirst = static_cast<OrderByTuple*>(firstOf(list));
    pipelineFirst->setModifiers(pipelineFirst->getModifiers() | OrderByTuple::UNSTABLE);
  }
  return list;
}

// `later` may be a chain of its own, as in "for $a in A, $b in B"; its first clause gets the
// parent, and its last clause is returned as the end of the joined chain.
TupleNode* attach(TupleNode* earlier, TupleNode* later) {
  firstOf(later)->setParent(earlier);
  return later;
}

// Searches only `earlier`, because `orderBy` legitimately holds one ORDER_BY node for each key.
TupleNode* attachOrderBy(XQParserArgs*, TupleNode* earlier, TupleNode* orderBy) {
  for (const TupleNode* clause = earlier; clause != nullptr; clause = clause->getParent())
    if (clause->getType() == TupleNode::ORDER_BY)
      VANTOR_RAISE(StaticErrorException, u"XQParser", u"Duplicate order by clause [err:XPST0003]", orderBy);
  return attach(earlier, orderBy);
}

ASTNode* flwor(XQParserArgs* args, const yyltype& first, const yyltype& returnAt, TupleNode* clauses,
               ASTNode* returnExpr) {
  // Must come before the order check and the return node, so that both see a closed chain.
  // `clauses` still points to the last clause afterwards.
  firstOf(clauses)->setParent(XQBuild::make<ContextTuple>(args, first, memory(args)));
  if (!args->lexer->hasLanguage(VantorEnums::LANG_LEVEL_3)) checkClauseOrder(clauses);
  return XQBuild::make<XQReturn>(args, returnAt, clauses, returnExpr, memory(args));
}

TupleNode* quantifiedBinding(XQParserArgs* args, const yyltype& at, const yyltype& typeAt, const XMLCh* name,
                             SequenceType* type, ASTNode* expr) {
  // Goes through `forBinding`, so here too the declared type applies to each item and not to the
  // sequence.
  return forBinding(args, at, typeAt, name, type, nullptr, expr);
}

ASTNode* quantified(XQParserArgs* args, const yyltype& keywordAt, const yyltype& satisfiesAt, bool every,
                    TupleNode* bindings, ASTNode* satisfies) {
  firstOf(bindings)->setParent(XQBuild::make<ContextTuple>(args, keywordAt, memory(args)));
  return XQBuild::make<XQQuantified>(args, satisfiesAt, every ? XQQuantified::EVERY : XQQuantified::SOME, bindings, satisfies,
                            memory(args));
}

VectorOfSequenceTypes* caseTypeUnion(XQParserArgs* args, const yyltype& barAt, VectorOfSequenceTypes* types,
                                     SequenceType* type) {
  gateUnless3(args, barAt, "SequenceTypeUnion");
  types->push_back(type);
  return types;
}

// Makes one case per type of the union, in written order and all with the same variable. "case A |
// B return E" gives A with E itself and B with a copy of E, so no two cases share an expression
// tree.
XQTypeswitch::Cases* caseClause(XQParserArgs* args, const yyltype& at, const XMLCh* variable,
                                VectorOfSequenceTypes* types, ASTNode* returnExpr) {
  XQTypeswitch::Cases* cases = newList<XQTypeswitch::Cases>(args);
  for (SequenceType* type : *types) {
    // Every case after the first evaluates its own copy of the expression.
    ASTNode* expr = cases->empty() ? returnExpr : returnExpr->copy(dynamic_cast<DynamicContext*>(args->context));
    XQTypeswitch::Case* c = new (memory(args)) XQTypeswitch::Case(variable, type, expr);
    // The first case is located at the clause, the others at their own type. Both tests for an
    // empty list rely on the new case being pushed only at the end of the loop.
    if (cases->empty())
      locate(args, at, c);
    else
      c->setLocationInfo(type);
    cases->push_back(c);
  }
  return cases;
}

XQTypeswitch::Cases* appendCases(XQTypeswitch::Cases* list, XQTypeswitch::Cases* more) {
  list->insert(list->end(), more->begin(), more->end());
  return list;
}

XQTypeswitch::Case* defaultCase(XQParserArgs* args, const yyltype& at, const XMLCh* variable, ASTNode* returnExpr) {
  // The null type marks the default case, which is handed to `typeswitch` apart from the list.
  XQTypeswitch::Case* c = new (memory(args)) XQTypeswitch::Case(variable, nullptr, returnExpr);
  locate(args, at, c);
  return c;
}

ASTNode* typeswitch(XQParserArgs* args, const yyltype& at, ASTNode* operand, XQTypeswitch::Cases* cases,
                    XQTypeswitch::Case* defaultCase) {
  locate(args, at, operand);
  return XQBuild::make<XQTypeswitch>(args, at, operand, *cases, defaultCase, memory(args));
}

}  // namespace XQBuild
