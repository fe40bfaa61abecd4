// The extension point that receives the warnings and trace output of a query.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

class DynamicContext;
class LocationInfo;
class Sequence;

/// Implemented by applications; contexts never delete it. Without a
/// listener warnings and trace output are dropped.
class MessageListener {
public:
  virtual ~MessageListener();

  /// A warning at `location` (may be null).
  virtual void warning(const XMLCh* message, const LocationInfo* location) = 0;
  /// Output of fn:trace and the timing functions: a label and the reported items.
  virtual void trace(const XMLCh* label, const Sequence& sequence, const LocationInfo* location,
                     const DynamicContext* context) = 0;
};
