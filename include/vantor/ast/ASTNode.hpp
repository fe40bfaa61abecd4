// The expression node interface that the parser, the optimiser passes, the
// plan writer, the debugger and every expression class see.
#pragma once

#include <vantor/events/EventGenerator.hpp>
#include <vantor/exceptions/LocationInfo.hpp>
#include <vantor/memory/VantorAllocator.hpp>
#include <vantor/runtime/Result.hpp>

#include <vector>

class DynamicContext;
class EventHandler;
class StaticAnalysis;
class StaticContext;
class StaticTyper;
class XPath2MemoryManager;

/// An expression node: its query location (all zero until set), its kind,
/// its static analysis and the arena it lives in. Nodes are never deleted
/// one by one: `release` gives a subtree back, or the arena goes. Both
/// static passes return the node that takes the receiver's place; callers
/// store it. `boolResult` and `createUpdateList` join the interface with the
/// types they return.
class ASTNode : public LocationInfo {
public:
  enum whichType {
#define VANTOR_AST_KIND(kind, cls) kind,
#include <vantor/ast/ASTNodeKinds.def>
#undef VANTOR_AST_KIND
  };

  virtual ~ASTNode();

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
  virtual bool isDateOrTimeAndHasNoTimezone(StaticContext* context) const = 0;

  /// The lazy result; `flags` is 0 from every caller and passed on unchanged.
  virtual Result createResult(DynamicContext* context, int flags) const = 0;
  /// Evaluates the node once per item of `contextItems`, each as the context item.
  virtual Result iterateResult(const Result& contextItems, DynamicContext* context) const = 0;
  /// Pushes the value's events; returns the generator for the rest, null when done.
  virtual EventGenerator::Ptr generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                             bool preserveType) const = 0;
};

/// The child expressions of operators, sequences, calls and constructors.
typedef std::vector<ASTNode*, VantorAllocator<ASTNode*>> VectorOfASTNodes;
