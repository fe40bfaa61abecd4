// The out-of-line member of the reference-count base, so its vtable lives in the library.
#include <vantor/memory/ReferenceCounted.hpp>

void ReferenceCounted::decrementRefCount() const {
  if (--refCount_ == 0) delete this;
}
