// A store of exactly one variable in front of the current store (the case
// variable of a typeswitch).
#pragma once

#include <vantor/context/VariableStore.hpp>
#include <vantor/runtime/Sequence.hpp>

class DynamicContext;

/// The owner fills `sequence` and then installs the store for the duration
/// of one evaluation; it is read only while installed.
class SingleVarStore : public VariableStore {
public:
  SingleVarStore();
  ~SingleVarStore() override;
  SingleVarStore(const SingleVarStore&) = delete;
  SingleVarStore& operator=(const SingleVarStore&) = delete;

  /// Names the variable (strings not owned), takes the context's current
  /// store as the parent and installs itself.
  void setAsVariableStore(const XMLCh* namespaceURI, const XMLCh* name, DynamicContext* context);
  /// Installs the parent again.
  void unsetAsVariableStore(DynamicContext* context);

  Result getVar(const XMLCh* namespaceURI, const XMLCh* name) const override;
  void getInScopeVariables(VariableNames& variables) const override;

  /// The variable's value, on the heap.
  Sequence sequence;

private:
  const XMLCh* uri_ = nullptr;
  const XMLCh* name_ = nullptr;
  const VariableStore* parent_ = nullptr;
};
