// A clause of a FLWOR or quantified expression, chained to the clause before
// it, with the rules by which clauses move before their parents.
#pragma once

#include <vantor/ast/TupleResult.hpp>
#include <vantor/exceptions/LocationInfo.hpp>

#include <cstddef>

class DynamicContext;
class StaticAnalysis;
class StaticContext;
class XPath2MemoryManager;

/// A clause owns its parent (the clause before it; null only for the
/// context clause) and its expressions. Clauses live in the query's arena
/// (`new (mm) ForTuple(...)`) and are never deleted one by one: `release`
/// gives a chain back early. Every static operation returns the clause that
/// takes the receiver's place in its child (or in the consumer); callers
/// store it.
class TupleNode : public LocationInfo {
public:
  enum Type { CONTEXT_TUPLE = 0, FOR = 1, LET = 2, WHERE = 3, ORDER_BY = 4, COUNT = 5, DEBUG_HOOK = 6 };

  virtual ~TupleNode();
  TupleNode(const TupleNode&) = delete;
  TupleNode& operator=(const TupleNode&) = delete;

  static void* operator new(std::size_t size, XPath2MemoryManager* mm);
  /// Gives the storage back when a constructor raises.
  static void operator delete(void* p, XPath2MemoryManager* mm);
  /// Never frees: the arena owns every clause (see `release`).
  static void operator delete(void* p);

  /// Gives the clause, its expressions and its parents back to the memory
  /// manager, the chain walked without recursion. Unusable afterwards.
  virtual void release();
  virtual Type getType() const { return type_; }
  virtual XPath2MemoryManager* getMemoryManager() const { return memMgr_; }

  /// Resolves the parent first (storing what it returns), then this
  /// clause's names and expressions.
  virtual TupleNode* staticResolution(StaticContext* context) = 0;
  /// Runs after the parent and the clause's expressions have been typed:
  /// checks the clause, estimates its tuple count and may move the clause
  /// before its parent.
  virtual TupleNode* staticTypingImpl(StaticContext* context) = 0;
  /// `used` holds what everything after this clause uses. The clause takes
  /// its own variables out of it, adds its expressions, tears its parent
  /// down and returns itself, or its parent when it has become useless (it
  /// is then released).
  virtual TupleNode* staticTypingTeardown(StaticContext* context, StaticAnalysis& used) = 0;
  /// A fresh tuple stream, built on the parent's.
  virtual TupleResult::Ptr createResult(DynamicContext* context) const = 0;

  TupleNode* getParent() const { return parent_; }
  void setParent(TupleNode* parent) { parent_ = parent; }
  /// The estimated least and greatest number of tuples (`StaticType::UNLIMITED`: no bound).
  unsigned int getMin() const { return min_; }
  unsigned int getMax() const { return max_; }
  /// Typing sets the estimate; a copy of a typed clause takes its source's.
  void setEstimate(unsigned int min, unsigned int max) {
    min_ = min;
    max_ = max;
  }

protected:
  TupleNode(Type type, TupleNode* parent, XPath2MemoryManager* mm);

  /// The parent's estimate (let, count, order by).
  void takeParentEstimate();
  /// Moves the clause before its parent: the clause is typed again at its
  /// new place (it may move on), then the former parent is typed again over
  /// it; returns what the former parent returns.
  TupleNode* pushBack(StaticContext* context);

  /// Gives back what the clause owns besides its parent: its expressions,
  /// analyses and the clause itself.
  virtual void releaseClause();

private:
  Type type_;
  TupleNode* parent_;
  unsigned int min_ = 0;
  unsigned int max_ = 0;
  XPath2MemoryManager* memMgr_;
};

/// Whether a let clause whose expression has `analysis` and which binds
/// (`varURI`, `varName`) may move before `parent` (a let also never moves
/// when its expression constructs nodes; the caller tests that). It never
/// moves before a clause that binds the same name or whose expression reads
/// that name from outside the chain; a null name checks no name.
bool canPushLetBack(const TupleNode* parent, const StaticAnalysis& analysis, const XMLCh* varURI = nullptr,
                    const XMLCh* varName = nullptr);
/// Whether a where clause whose condition has `analysis` may move before `parent`.
bool canPushWhereBack(const TupleNode* parent, const StaticAnalysis& analysis);
/// Whether a count clause binding (`varURI`, `varName`) may move before
/// `parent`; the name is checked as for a let.
bool canPushCountBack(const TupleNode* parent, const XMLCh* varURI = nullptr, const XMLCh* varName = nullptr);
/// Whether an order-by clause whose key has `analysis` may move before `parent`.
bool canPushOrderByBack(const TupleNode* parent, const StaticAnalysis& analysis);
/// Whether an expression with `analysis` reads no variable that `clause` or
/// a clause before it in its chain binds; a debugging hook counts as binding.
bool readsNoClauseVariable(const TupleNode* clause, const StaticAnalysis& analysis);
