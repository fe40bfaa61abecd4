// Out-of-line anchor of the sequence builder interface.
#include <vantor/events/SequenceBuilder.hpp>

SequenceBuilder::~SequenceBuilder() = default;
