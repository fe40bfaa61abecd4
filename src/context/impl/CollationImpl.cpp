// The collation a context holds over an application's (or the built-in) comparison.
#include <vantor/context/impl/CollationImpl.hpp>

#include <vantor/context/CollationHelper.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/runtime/Sequence.hpp>

CollationImpl::CollationImpl(XPath2MemoryManager*, CollationHelper* helper) : helper_(helper) {}

CollationImpl::~CollationImpl() = default;

const XMLCh* CollationImpl::getCollationName() const {
  return helper_->getCollationName();
}

int CollationImpl::compare(const XMLCh* string1, const XMLCh* string2) const {
  return helper_->compare(string1, string2);
}

Sequence CollationImpl::sort(const Sequence&, const DynamicContext*) const {
  // The string values become xs:string items through the context's item
  // factory, which the value layer supplies.
  VANTOR_UNREACHABLE(u"CollationImpl::sort needs the item factory");
}
