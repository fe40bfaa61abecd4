// vantor:time: how long an expression takes, reported to the message listener.
#pragma once

#include <vantor/functions/VantorFunction.hpp>

/// Returns the value of its first argument and reports, once, the time
/// spent computing it as an xs:dayTimeDuration with the label: for a lazy
/// result when the result is released (read to its end or not), for events
/// and updates when they are done, also when an error passes. Without a
/// listener nothing is reported. The call has the value's whole analysis,
/// so timing an updating expression is itself updating; an updating label
/// raises XUST0001.
class FunctionTime : public VantorFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 2;
  static constexpr unsigned int maxArgs = 2;
  static const char signature[];

  FunctionTime(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionTime() override;

  /// The value is resolved as it stands: item()* asks for no conversion, and
  /// a conversion wrapper would hide an updating value's update list.
  ASTNode* staticResolution(StaticContext* context) override;
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;
  EventGenerator::Ptr generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                     bool preserveType) const override;
  PendingUpdateList createUpdateList(DynamicContext* context) const override;

private:
  /// The label's item, which keeps its text; the timer copies it.
  Item::Ptr label(DynamicContext* context) const;
};
