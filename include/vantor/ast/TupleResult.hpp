// The lazy stream of tuples of one FLWOR clause; while a tuple is current
// the stream is the variable store of what comes after the clause.
#pragma once

#include <vantor/context/VariableStore.hpp>
#include <vantor/exceptions/LocationInfo.hpp>
#include <vantor/memory/ReferenceCounted.hpp>

class DynamicContext;

/// Held through `Ptr`; each stream holds its parent's, the consumer the
/// last. Before the first `next` no tuple is current.
class TupleResult : public VariableStore, public LocationInfo, public ReferenceCounted {
public:
  typedef RefCountPointer<TupleResult> Ptr;

  /// `location` is copied; null leaves it empty.
  explicit TupleResult(const LocationInfo* location);
  ~TupleResult() override;
  TupleResult(const TupleResult&) = delete;
  TupleResult& operator=(const TupleResult&) = delete;

  /// The value of a variable in the current tuple; an empty `Result` when
  /// nothing binds it.
  Result getVar(const XMLCh* namespaceURI, const XMLCh* name) const override = 0;
  /// This clause's variables first, then its ancestors'.
  void getInScopeVariables(VariableNames& variables) const override = 0;
  /// Advances to the next tuple; false at the end (and for ever after).
  virtual bool next(DynamicContext* context) = 0;
};
