// Producers of event streams that hand back the rest of their work, so that
// deep or long content is generated at constant stack depth.
#pragma once

#include <vantor/memory/ReferenceCounted.hpp>

class ASTNode;
class DynamicContext;
class EventHandler;
class QueryPathNode;
class Result;

/// One piece of event generation. Instead of recursing, a generator pushes
/// part of a stream and returns the generator for the rest; `run` keeps
/// calling whatever comes back until null.
class EventGenerator : public ReferenceCounted {
public:
  typedef RefCountPointer<EventGenerator> Ptr;

  ~EventGenerator() override;

  /// Pushes part of a stream into `handler`; returns the next generator to
  /// run, or null when everything was pushed.
  virtual Ptr generateEvents(EventHandler* handler, DynamicContext* context) = 0;

  /// The trampoline: runs `generator` and each generator it hands back until
  /// one returns null. Errors pass through; generators are released as they finish.
  static void run(Ptr generator, EventHandler* handler, DynamicContext* context);
  /// Runs the trampoline from the generator that `expression`'s
  /// `generateEvents` returns after pushing its first events.
  static void run(const ASTNode* expression, EventHandler* handler, DynamicContext* context, bool preserveNS,
                  bool preserveType);

  /// Runs `expression`'s events (both flags true) into a new sequence
  /// builder of `context` and returns a result over the items built. With a
  /// `projection` tree (may be null) and the context's projection setting
  /// on, the events pass a `QueryPathTreeFilter` over that tree first. The
  /// builder is deleted before the call returns, also on error.
  static Result createResult(const ASTNode* expression, const QueryPathNode* projection, DynamicContext* context);
};
