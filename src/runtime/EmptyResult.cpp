// The iterator of the empty sequence.
#include <vantor/runtime/EmptyResult.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/runtime/Sequence.hpp>

// A pull gives a null item and materialising gives an empty sequence on the context's memory
// manager, while buffering leaves the target buffer as it was.
EmptyResult::~EmptyResult() = default;

Item::Ptr EmptyResult::next(DynamicContext*) {
  return Item::Ptr();
}

Sequence EmptyResult::toSequence(DynamicContext* context) {
  return Sequence(context->getMemoryManager());
}

void EmptyResult::toResultBuffer(unsigned int, ResultBuffer&) {}

void EmptyResult::skip(unsigned int, DynamicContext*) {}
