// The fixture of the FLWOR, quantified and typeswitch tests: clause and case builders,
// expressions that read a variable and count their evaluations, and the
// shape of a clause chain as text.
#pragma once

#include <vantor/ast/ContextTuple.hpp>
#include <vantor/ast/CountTuple.hpp>
#include <vantor/ast/ForTuple.hpp>
#include <vantor/ast/LetTuple.hpp>
#include <vantor/ast/OrderByTuple.hpp>
#include <vantor/ast/WhereTuple.hpp>
#include <vantor/ast/XQQuantified.hpp>
#include <vantor/ast/XQReturn.hpp>
#include <vantor/ast/XQTypeswitch.hpp>
#include <vantor/context/Collation.hpp>

#include "operators/OperatorTest.hpp"

#include <functional>
#include <string>

namespace vt {

class FlworTest : public OperatorTest {
protected:
  using ValueFn = std::function<Result(const Item::Ptr& value, DynamicContext* context)>;

  XPath2MemoryManager* mm() const { return build.mm(); }
  const XMLCh* pooled(const char* text) const { return mm()->getPooledString(text); }

  ContextTuple* start() { return located(new (mm()) ContextTuple(mm())); }
  /// `posQName` null: no positional variable.
  ForTuple* forIn(TupleNode* parent, const char* var, ASTNode* expr, const char* posQName = nullptr) {
    return located(
        new (mm()) ForTuple(parent, pooled(var), posQName != nullptr ? pooled(posQName) : nullptr, expr, mm()));
  }
  LetTuple* let(TupleNode* parent, const char* var, ASTNode* expr) {
    return located(new (mm()) LetTuple(parent, pooled(var), expr, mm()));
  }
  WhereTuple* where(TupleNode* parent, ASTNode* condition) {
    return located(new (mm()) WhereTuple(parent, condition, mm()));
  }
  CountTuple* count(TupleNode* parent, const char* var) { return located(new (mm()) CountTuple(parent, pooled(var), mm())); }
  Collation* codepoint() { return context.getDefaultCollation(nullptr); }
  /// `modifiers` are the `OrderByTuple` bits; the codepoint collation by default.
  OrderByTuple* orderBy(TupleNode* parent, ASTNode* keyExpr, int modifiers, Collation* collation = nullptr) {
    return located(
        new (mm()) OrderByTuple(parent, keyExpr, modifiers, collation != nullptr ? collation : codepoint(), mm()));
  }
  XQReturn* flwor(TupleNode* last, ASTNode* returned) {
    XQReturn* node = new (mm()) XQReturn(last, returned, mm());
    node->setLocationInfo(build.location());
    return node;
  }
  XQQuantified* quantified(XQQuantified::Type type, TupleNode* last, ASTNode* satisfies) {
    XQQuantified* node = new (mm()) XQQuantified(type, last, satisfies, mm());
    node->setLocationInfo(build.location());
    return node;
  }
  /// `var` null: the case binds no variable; `type` null: the default.
  XQTypeswitch::Case* caseOf(const char* var, SequenceType* type, ASTNode* expr) {
    XQTypeswitch::Case* c = new (mm()) XQTypeswitch::Case(var != nullptr ? pooled(var) : nullptr, type, expr);
    c->setLocationInfo(build.location());
    return c;
  }
  XQTypeswitch* typeswitch(ASTNode* operand, const std::vector<XQTypeswitch::Case*>& cases,
                           XQTypeswitch::Case* defaultCase) {
    XQTypeswitch::Cases list{VantorAllocator<XQTypeswitch::Case*>(mm())};
    list.assign(cases.begin(), cases.end());
    XQTypeswitch* node = new (mm()) XQTypeswitch(operand, list, defaultCase, mm());
    node->setLocationInfo(build.location());
    return node;
  }

  /// An expression that reads the first item of `$var` (null when empty)
  /// and yields `fn` of it; its analysis uses the variable, and
  /// `*evaluations` (when given) counts its evaluations.
  TestExpression* reads(const char* var, ValueFn fn, int* evaluations = nullptr,
                        const StaticType& type = StaticType(StaticType::ITEM_TYPE, 0, StaticType::UNLIMITED)) {
    const XMLCh* name = pooled(var);
    TestExpression* node = build.expression(
        [name, fn, evaluations](DynamicContext* context) {
          if (evaluations != nullptr) ++*evaluations;
          Result value = context->getVariableStore()->getVar(nullptr, name);
          return fn(value->next(context), context);
        },
        type);
    node->analysis().variableUsed(nullptr, name);
    return node;
  }
  /// `$var` itself, through a variable reference.
  XQVariable* var(const char* name) { return build.variable(name); }
  /// A boolean test of the first item of `$var`, counted in `*evaluations`.
  TestExpression* test(const char* var, std::function<bool(const Item::Ptr&)> predicate, int* evaluations = nullptr) {
    ItemFactory* items = factory();
    return reads(
        var,
        [predicate, items](const Item::Ptr& value, DynamicContext* context) {
          return Result(items->createBoolean(predicate(value), context));
        },
        evaluations, StaticType(StaticType::BOOLEAN_TYPE, 1, 1));
  }
  /// The integers `values`, counting evaluations, typed as that many decimals.
  TestExpression* ints(const std::vector<int>& values, int* evaluations = nullptr) {
    std::vector<Item::Ptr> items;
    for (int v : values) items.push_back(integer(v));
    const unsigned int n = static_cast<unsigned int>(values.size());
    return build.items(items, evaluations,
                       n == 0 ? StaticType() : StaticType(StaticType::DECIMAL_TYPE, n, n));
  }

  static int intOf(const Item::Ptr& item, DynamicContext* context) {
    return std::stoi(utf8(item->asString(context)));
  }

  /// The chain from the context clause to `last`, as "context for:a let:x ...".
  static std::string chain(const TupleNode* last) {
    std::string text;
    for (const TupleNode* c = last; c != nullptr; c = c->getParent()) text = describe(c) + (text.empty() ? "" : " ") + text;
    return text;
  }

private:
  template <class T>
  T* located(T* clause) {
    clause->setLocationInfo(build.location());
    return clause;
  }

  static std::string describe(const TupleNode* c) {
    switch (c->getType()) {
      case TupleNode::CONTEXT_TUPLE:
        return "context";
      case TupleNode::FOR: {
        const ForTuple* f = static_cast<const ForTuple*>(c);
        std::string text = "for:" + utf8(f->getVarName());
        if (f->getPosName() != nullptr) text += "@" + utf8(f->getPosName());
        return text;
      }
      case TupleNode::LET:
        return "let:" + utf8(static_cast<const LetTuple*>(c)->getVarName());
      case TupleNode::WHERE:
        return "where";
      case TupleNode::ORDER_BY:
        return "orderby";
      case TupleNode::COUNT:
        return "count:" + utf8(static_cast<const CountTuple*>(c)->getVarName());
      case TupleNode::DEBUG_HOOK:
        return "hook";
    }
    return "?";
  }
};

}  // namespace vt
