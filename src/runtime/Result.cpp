// The single-owner handle: every transfer moves the iterator and keeps its
// back link to the owner right.
#include <vantor/runtime/Result.hpp>

#include <vantor/items/Item.hpp>
#include <vantor/runtime/EmptyResult.hpp>
#include <vantor/runtime/ItemResult.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/runtime/SequenceResult.hpp>

EmptyResult Result::_empty;

ResultImpl* Result::getEmpty() {
  return &_empty;
}

Result::Result(const Item::Ptr& item) {
  if (item.notNull()) adopt(new ItemResult(item, nullptr));
}

Result::Result(const Sequence& sequence) {
  if (!sequence.isEmpty()) adopt(new SequenceResult(nullptr, sequence));
}

Result::Result(ResultImpl* impl) {
  adopt(impl);
}

Result::Result(const Result& o) {
  takeFrom(o);
}

Result::Result(Result&& o) noexcept {
  takeFrom(o);
}

Result& Result::operator=(const Result& o) {
  if (impl_ == o.impl_) return *this;
  ResultImpl* old = impl_;
  impl_ = nullptr;
  takeFrom(o);
  // Last: the old iterator may own `o` (a tail handed over from inside it).
  delete old;
  return *this;
}

Result& Result::operator=(Result&& o) noexcept {
  return *this = static_cast<const Result&>(o);
}

Result::~Result() {
  delete impl_;
}

void Result::adopt(ResultImpl* impl) {
  if (impl == nullptr || impl == &_empty) return;
  if (impl->owner_ != nullptr && impl->owner_ != this) impl->owner_->impl_ = nullptr;
  impl->owner_ = this;
  impl_ = impl;
}

void Result::takeFrom(const Result& o) {
  impl_ = o.impl_;
  o.impl_ = nullptr;
  if (impl_ != nullptr) impl_->owner_ = this;
}
