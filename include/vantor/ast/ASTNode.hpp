// The expression node interface that the parser, the optimiser passes, the
// plan writer, the debugger and every expression class see.
#pragma once

#include <vantor/events/EventGenerator.hpp>
#include <vantor/exceptions/LocationInfo.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/items/BoolResult.hpp>
#include <vantor/memory/VantorAllocator.hpp>
#include <vantor/runtime/Result.hpp>

#include <cstddef>
#include <vector>

class DynamicContext;
class EventHandler;
class PendingUpdateList;
class StaticAnalysis;
class StaticContext;
class StaticTyper;
class XPath2MemoryManager;

/// An expression node: its query location (all zero until set), its kind,
/// its static analysis and the arena it lives in. Nodes are made with
/// `new (mm) XQSomething(...)` and never deleted: `release` gives a subtree
/// back early, otherwise the arena takes them all at once. Both static
/// passes return the node that takes the receiver's place; callers store it.
class ASTNode : public LocationInfo {
public:
  /// The kinds 0 to 58. The underlying type is fixed, so a value outside
  /// the list (a node the visitor does not know) is still a valid value.
  enum whichType : int {
#define VANTOR_AST_KIND(kind, cls) kind,
#include <vantor/ast/ASTNodeKinds.def>
#undef VANTOR_AST_KIND
  };

  virtual ~ASTNode();

  /// Allocates from the query's arena.
  static void* operator new(std::size_t size, XPath2MemoryManager* mm);
  /// Gives the storage back when a constructor raises.
  static void operator delete(void* p, XPath2MemoryManager* mm);
  /// Never frees: the arena owns every node (see `release`).
  static void operator delete(void* p);

  /// Gives the node and its subtree back to the memory manager; the node is unusable afterwards.
  virtual void release() = 0;
  /// A deep copy into the context's memory manager.
  virtual ASTNode* copy(DynamicContext* context) const = 0;
  /// False unless a class can prove it; a false answer is always safe.
  virtual bool isSubsetOf(const ASTNode* other) const = 0;
  virtual bool isEqualTo(const ASTNode* other) const = 0;
  virtual whichType getType() const = 0;
  virtual XPath2MemoryManager* getMemoryManager() const = 0;

  /// Resolves names against the static context; returns the replacement (usually this).
  virtual ASTNode* staticResolution(StaticContext* context) = 0;
  /// Types the subtree with `typer` (a fresh one when null); returns the replacement.
  virtual ASTNode* staticTyping(StaticContext* context, StaticTyper* typer) = 0;
  /// Recomputes this node's analysis from its typed children; `context` may
  /// be null (constant folding). Returns the replacement.
  virtual ASTNode* staticTypingImpl(StaticContext* context) = 0;
  /// Lives as long as the node.
  virtual const StaticAnalysis& getStaticAnalysis() const = 0;
  /// True exactly when the analysis says nothing of the context is used.
  virtual bool isConstant() const = 0;
  /// Whether the value may hold a date or time without a timezone (so the
  /// implicit timezone would be used).
  virtual bool isDateOrTimeAndHasNoTimezone(StaticContext* context) const = 0;

  /// The lazy result; `flags` is 0 from every caller and passed on unchanged.
  virtual Result createResult(DynamicContext* context, int flags) const = 0;
  /// Evaluates the node once per item of `contextItems`, each as the context item.
  virtual Result iterateResult(const Result& contextItems, DynamicContext* context) const = 0;
  /// The value read as one xs:boolean: Null for the empty sequence. Asked
  /// only of nodes that yield at most one xs:boolean.
  virtual BoolResult boolResult(DynamicContext* context) const = 0;
  /// Pushes the value's events; returns the generator for the rest, null when done.
  virtual EventGenerator::Ptr generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                             bool preserveType) const = 0;
  /// The pending updates of an updating expression (an empty list otherwise).
  virtual PendingUpdateList createUpdateList(DynamicContext* context) const = 0;
};

/// The child expressions of operators, sequences, calls and constructors.
typedef std::vector<ASTNode*, VantorAllocator<ASTNode*>> VectorOfASTNodes;

/// The node as a `T` after testing its kind with `T::isInstance`; null
/// gives null. A node of another kind is an internal error: callers test
/// the kind first when it may differ.
template <class T>
T* astCast(ASTNode* node) {
  if (node != nullptr && !T::isInstance(node))
    vantorRaiseInternal(u"astCast to a node of another kind", __FILE__, __LINE__);
  return static_cast<T*>(node);
}

template <class T>
const T* astCast(const ASTNode* node) {
  return astCast<T>(const_cast<ASTNode*>(node));
}

/// The node as a `T` when it is of `T`'s kind, else null.
template <class T>
T* astCastIf(ASTNode* node) {
  return node != nullptr && T::isInstance(node) ? static_cast<T*>(node) : nullptr;
}

template <class T>
const T* astCastIf(const ASTNode* node) {
  return astCastIf<T>(const_cast<ASTNode*>(node));
}
