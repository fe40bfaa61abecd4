// The collation a context holds over an application's (or the built-in) comparison.
#pragma once

#include <vantor/context/Collation.hpp>

class CollationHelper;
class XPath2MemoryManager;

/// Forwards name and comparison to its helper, which it does not own. Made
/// by `createCollation` of a memory manager and living in it.
class CollationImpl : public Collation {
public:
  /// `mm` is the arena the collation lives in; `helper` must outlive it.
  CollationImpl(XPath2MemoryManager* mm, CollationHelper* helper);
  ~CollationImpl() override;

  const XMLCh* getCollationName() const override;
  Sequence sort(const Sequence& data, const DynamicContext* context) const override;
  int compare(const XMLCh* string1, const XMLCh* string2) const override;

private:
  CollationHelper* helper_;
};
