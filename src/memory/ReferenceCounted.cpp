// Out-of-line members of the reference-count base, so its vtable lives in the library.
#include <vantor/memory/ReferenceCounted.hpp>

ReferenceCounted::~ReferenceCounted() = default;

void ReferenceCounted::decrementRefCount() const {
  if (--refCount_ == 0) delete this;
}
