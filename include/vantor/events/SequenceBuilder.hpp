// The event handler of a node store that turns a stream into items.
#pragma once

#include <vantor/events/EventHandler.hpp>

#include <xercesc/util/XMemory.hpp>

class Sequence;

/// Builds nodes and atomic values from the events it receives. Builders are
/// made with `new (memoryManager)` (they are `XMemory`), so their owner
/// deletes them with plain `delete`.
class SequenceBuilder : public EventHandler, public XERCES_CPP_NAMESPACE::XMemory {
public:
  ~SequenceBuilder() override;

  /// The items built from the events received so far (complete after `endEvent`).
  virtual Sequence getSequence() const = 0;
};
