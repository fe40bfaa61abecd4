// The clause base: arena storage, release of a chain, moving a clause
// before its parent, and the rules that allow the move.
#include <vantor/ast/TupleNode.hpp>

#include "TupleSupport.hpp"

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/CountTuple.hpp>
#include <vantor/ast/ForTuple.hpp>
#include <vantor/ast/LetTuple.hpp>
#include <vantor/ast/OrderByTuple.hpp>
#include <vantor/ast/WhereTuple.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <xercesc/util/XMLString.hpp>

XERCES_CPP_NAMESPACE_USE

using tuple_support::usesVariable;

TupleNode::TupleNode(Type type, TupleNode* parent, XPath2MemoryManager* mm)
  : type_(type), parent_(parent), memMgr_(mm) {}

TupleNode::~TupleNode() = default;

void* TupleNode::operator new(std::size_t size, XPath2MemoryManager* mm) {
  return mm->allocate(size);
}

void TupleNode::operator delete(void* p, XPath2MemoryManager* mm) {
  mm->deallocate(p);
}

void TupleNode::operator delete(void*) {}

void TupleNode::release() {
  TupleNode* clause = this;
  while (clause != nullptr) {
    TupleNode* parent = clause->parent_;
    clause->parent_ = nullptr;
    clause->releaseClause();
    clause = parent;
  }
}

void TupleNode::releaseClause() {
  XPath2MemoryManager* mm = memMgr_;
  this->~TupleNode();
  mm->deallocate(this);
}

void TupleNode::takeParentEstimate() {
  setEstimate(parent_->getMin(), parent_->getMax());
}

TupleNode* TupleNode::pushBack(StaticContext* context) {
  TupleNode* formerParent = parent_;
  parent_ = formerParent->getParent();
  formerParent->setParent(staticTypingImpl(context));
  return formerParent->staticTypingImpl(context);
}

namespace {

bool binds(const XMLCh* boundURI, const XMLCh* boundName, const XMLCh* uri, const XMLCh* name) {
  return boundName != nullptr && XMLString::equals(boundName, name) && XMLString::equals(boundURI, uri);
}

/// Whether an expression with `analysis` reads none of the variables `clause` binds.
bool isFreeOf(const TupleNode* clause, const StaticAnalysis& analysis) {
  switch (clause->getType()) {
    case TupleNode::FOR: {
      const ForTuple* f = static_cast<const ForTuple*>(clause);
      return !usesVariable(analysis, f->getVarURI(), f->getVarName()) &&
             !usesVariable(analysis, f->getPosURI(), f->getPosName());
    }
    case TupleNode::LET: {
      const LetTuple* let = static_cast<const LetTuple*>(clause);
      return !usesVariable(analysis, let->getVarURI(), let->getVarName());
    }
    case TupleNode::COUNT: {
      const CountTuple* count = static_cast<const CountTuple*>(clause);
      return !usesVariable(analysis, count->getVarURI(), count->getVarName());
    }
    case TupleNode::CONTEXT_TUPLE:
    case TupleNode::WHERE:
    case TupleNode::ORDER_BY:
    case TupleNode::DEBUG_HOOK:
      return true;
  }
  VANTOR_UNREACHABLE(u"isFreeOf: unknown clause kind");
}

/// Whether a clause binding (uri, name) that moved before `clause` would
/// change what a name refers to: `clause` binds the name too, or its own
/// expression reads it from further out.
bool capturesName(const TupleNode* clause, const XMLCh* uri, const XMLCh* name) {
  if (name == nullptr) return false;
  const ASTNode* expression = nullptr;
  switch (clause->getType()) {
    case TupleNode::CONTEXT_TUPLE:
    case TupleNode::DEBUG_HOOK:
      return false;
    case TupleNode::FOR: {
      const ForTuple* f = static_cast<const ForTuple*>(clause);
      if (binds(f->getVarURI(), f->getVarName(), uri, name) || binds(f->getPosURI(), f->getPosName(), uri, name))
        return true;
      expression = f->getExpression();
      break;
    }
    case TupleNode::LET: {
      const LetTuple* let = static_cast<const LetTuple*>(clause);
      if (binds(let->getVarURI(), let->getVarName(), uri, name)) return true;
      expression = let->getExpression();
      break;
    }
    case TupleNode::WHERE:
      expression = static_cast<const WhereTuple*>(clause)->getExpression();
      break;
    case TupleNode::ORDER_BY:
      expression = static_cast<const OrderByTuple*>(clause)->getExpression();
      break;
    case TupleNode::COUNT: {
      const CountTuple* count = static_cast<const CountTuple*>(clause);
      return binds(count->getVarURI(), count->getVarName(), uri, name);
    }
  }
  return usesVariable(expression->getStaticAnalysis(), uri, name);
}

/// What a rule answers when the moving clause meets a parent of one kind.
enum class Step {
  NO,
  YES,
  IF_FREE,             ///< yes when the moving clause reads none of the parent's variables
  ASK_PARENT,          ///< the answer for the parent's parent
  IF_FREE_ASK_PARENT,  ///< no unless free, then the answer for the parent's parent
};

/// One row per moving kind, indexed by the parent's kind (context, for, let,
/// where, order by, count, debug hook).
typedef Step Rule[7];
const Rule letRule = {Step::NO,         Step::IF_FREE,          Step::IF_FREE_ASK_PARENT, Step::ASK_PARENT,
                      Step::ASK_PARENT, Step::IF_FREE_ASK_PARENT, Step::YES};
const Rule whereRule = {Step::NO, Step::IF_FREE, Step::IF_FREE, Step::ASK_PARENT, Step::YES, Step::NO, Step::YES};
const Rule countRule = {Step::NO, Step::NO, Step::YES, Step::NO, Step::NO, Step::ASK_PARENT, Step::YES};
const Rule orderByRule = {Step::NO, Step::IF_FREE, Step::IF_FREE, Step::ASK_PARENT, Step::NO, Step::NO, Step::YES};

/// Walks from `parent` towards the context clause. `analysis` is that of
/// the moving clause's expression (null: it has none); (uri, name) is the
/// variable it binds (null name: none).
bool canPush(const Rule& rule, const TupleNode* parent, const StaticAnalysis* analysis, const XMLCh* uri,
             const XMLCh* name) {
  for (; parent != nullptr; parent = parent->getParent()) {
    if (capturesName(parent, uri, name)) return false;
    const bool free = analysis == nullptr || isFreeOf(parent, *analysis);
    switch (rule[parent->getType()]) {
      case Step::NO:
        return false;
      case Step::YES:
        return true;
      case Step::IF_FREE:
        return free;
      case Step::ASK_PARENT:
        continue;
      case Step::IF_FREE_ASK_PARENT:
        if (!free) return false;
        continue;
    }
    VANTOR_UNREACHABLE(u"canPush: unknown step");
  }
  return false;
}

}  // namespace

bool canPushLetBack(const TupleNode* parent, const StaticAnalysis& analysis, const XMLCh* varURI,
                    const XMLCh* varName) {
  return canPush(letRule, parent, &analysis, varURI, varName);
}

bool canPushWhereBack(const TupleNode* parent, const StaticAnalysis& analysis) {
  return canPush(whereRule, parent, &analysis, nullptr, nullptr);
}

bool canPushCountBack(const TupleNode* parent, const XMLCh* varURI, const XMLCh* varName) {
  return canPush(countRule, parent, nullptr, varURI, varName);
}

bool canPushOrderByBack(const TupleNode* parent, const StaticAnalysis& analysis) {
  return canPush(orderByRule, parent, &analysis, nullptr, nullptr);
}

bool readsNoClauseVariable(const TupleNode* clause, const StaticAnalysis& analysis) {
  for (; clause != nullptr; clause = clause->getParent()) {
    if (clause->getType() == TupleNode::DEBUG_HOOK || !isFreeOf(clause, analysis)) return false;
  }
  return true;
}
