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

bool freeOfFor(const TupleNode* parent, const StaticAnalysis& analysis) {
  const ForTuple* clause = static_cast<const ForTuple*>(parent);
  return !usesVariable(analysis, clause->getVarURI(), clause->getVarName()) &&
         !usesVariable(analysis, clause->getPosURI(), clause->getPosName());
}

bool freeOfLet(const TupleNode* parent, const StaticAnalysis& analysis) {
  const LetTuple* clause = static_cast<const LetTuple*>(parent);
  return !usesVariable(analysis, clause->getVarURI(), clause->getVarName());
}

bool freeOfCount(const TupleNode* parent, const StaticAnalysis& analysis) {
  const CountTuple* clause = static_cast<const CountTuple*>(parent);
  return !usesVariable(analysis, clause->getVarURI(), clause->getVarName());
}

bool binds(const XMLCh* boundURI, const XMLCh* boundName, const XMLCh* uri, const XMLCh* name) {
  return boundName != nullptr && XMLString::equals(boundName, name) && XMLString::equals(boundURI, uri);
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

}  // namespace

// Each rule walks towards the context clause; an answer of "ask the
// parent's parent" is a step of the loop.

bool canPushLetBack(const TupleNode* parent, const StaticAnalysis& analysis, const XMLCh* varURI,
                    const XMLCh* varName) {
  for (; parent != nullptr; parent = parent->getParent()) {
    if (capturesName(parent, varURI, varName)) return false;
    switch (parent->getType()) {
      case TupleNode::CONTEXT_TUPLE:
        return false;
      case TupleNode::FOR:
        return freeOfFor(parent, analysis);
      case TupleNode::LET:
        if (!freeOfLet(parent, analysis)) return false;
        continue;
      case TupleNode::WHERE:
      case TupleNode::ORDER_BY:
        continue;
      case TupleNode::COUNT:
        if (!freeOfCount(parent, analysis)) return false;
        continue;
      case TupleNode::DEBUG_HOOK:
        return true;
    }
    VANTOR_UNREACHABLE(u"canPushLetBack: unknown clause kind");
  }
  return false;
}

bool canPushWhereBack(const TupleNode* parent, const StaticAnalysis& analysis) {
  for (; parent != nullptr; parent = parent->getParent()) {
    switch (parent->getType()) {
      case TupleNode::CONTEXT_TUPLE:
      case TupleNode::COUNT:
        return false;
      case TupleNode::FOR:
        return freeOfFor(parent, analysis);
      case TupleNode::LET:
        return freeOfLet(parent, analysis);
      case TupleNode::WHERE:
        continue;
      case TupleNode::ORDER_BY:
      case TupleNode::DEBUG_HOOK:
        return true;
    }
    VANTOR_UNREACHABLE(u"canPushWhereBack: unknown clause kind");
  }
  return false;
}

bool canPushCountBack(const TupleNode* parent, const XMLCh* varURI, const XMLCh* varName) {
  for (; parent != nullptr; parent = parent->getParent()) {
    if (capturesName(parent, varURI, varName)) return false;
    switch (parent->getType()) {
      case TupleNode::CONTEXT_TUPLE:
      case TupleNode::FOR:
      case TupleNode::WHERE:
      case TupleNode::ORDER_BY:
        return false;
      case TupleNode::LET:
      case TupleNode::DEBUG_HOOK:
        return true;
      case TupleNode::COUNT:
        continue;
    }
    VANTOR_UNREACHABLE(u"canPushCountBack: unknown clause kind");
  }
  return false;
}

bool canPushOrderByBack(const TupleNode* parent, const StaticAnalysis& analysis) {
  for (; parent != nullptr; parent = parent->getParent()) {
    switch (parent->getType()) {
      case TupleNode::CONTEXT_TUPLE:
      case TupleNode::ORDER_BY:
      case TupleNode::COUNT:
        return false;
      case TupleNode::FOR:
        return freeOfFor(parent, analysis);
      case TupleNode::LET:
        return freeOfLet(parent, analysis);
      case TupleNode::WHERE:
        continue;
      case TupleNode::DEBUG_HOOK:
        return true;
    }
    VANTOR_UNREACHABLE(u"canPushOrderByBack: unknown clause kind");
  }
  return false;
}
