// The collation a context holds over an application's (or the built-in) comparison.
#include <vantor/context/impl/CollationImpl.hpp>

#include <vantor/context/CollationHelper.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/runtime/Sequence.hpp>

// Forwards the collation's name and its comparison to the helper, which must therefore be non-null
// and stay alive as long as this object is used. Sorting passes this object to the sequence as the
// comparison, so the helper decides the order there too.
CollationImpl::CollationImpl(XPath2MemoryManager*, CollationHelper* helper) : helper_(helper) {}

CollationImpl::~CollationImpl() = default;

const XMLCh* CollationImpl::getCollationName() const {
  return helper_->getCollationName();
}

int CollationImpl::compare(const XMLCh* string1, const XMLCh* string2) const {
  return helper_->compare(string1, string2);
}

Sequence CollationImpl::sort(const Sequence& data, const DynamicContext* context) const {
  // The result holds newly made strings, not the items of data: an integer 10 comes back as the
  // string "10".
  Sequence strings(data.getLength(), context->getMemoryManager());
  ItemFactory* factory = context->getItemFactory();
  for (const Sequence::ItemPtr& item : data) strings.addItem(factory->createString(item->asString(context), context));
  strings.sortWithCollation(this, context);
  return strings;
}
