// The iterator that replays a materialised sequence.
#include <vantor/runtime/SequenceResult.hpp>

#include <vantor/items/Item.hpp>
#include <vantor/runtime/Result.hpp>

#include <xercesc/util/PlatformUtils.hpp>

SequenceResult::SequenceResult(const LocationInfo* location, const Sequence& sequence)
  : ResultImpl(location), sequence_(sequence) {}

SequenceResult::~SequenceResult() = default;

Item::Ptr SequenceResult::nextOrTail(Result& tail, DynamicContext*) {
  if (index_ < sequence_.getLength()) return sequence_.item(index_++);
  tail = Result();
  return Item::Ptr();
}

Sequence SequenceResult::toSequence(DynamicContext*) {
  return Sequence(sequence_, index_, XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager);
}

bool SequenceResult::countRemaining(unsigned long long& count, DynamicContext*) {
  count = index_ < sequence_.getLength() ? sequence_.getLength() - index_ : 0;
  return true;
}

void SequenceResult::skip(unsigned int count, DynamicContext*) {
  // Past the end the index stays beyond the length, which reads as the end.
  index_ += count;
}
