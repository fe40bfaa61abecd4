// The run-time interface of variable lookup by namespace URI and local name.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <utility>
#include <vector>

class Item;
class Result;
template <class T>
class RefCountPointer;

/// (namespace URI, local name) pairs of the variables in scope.
typedef std::vector<std::pair<const XMLCh*, const XMLCh*>> VariableNames;

/// Gives variable values as lazy results. Names compare as text, and a null
/// URI equals the empty one (a variable in no namespace may have either).
class VariableStore {
public:
  virtual ~VariableStore();

  /// A new reader of the value; an empty `Result` when the variable is unbound.
  virtual Result getVar(const XMLCh* namespaceURI, const XMLCh* name) const = 0;
  /// Where the store holds the variable as one item or none (a for clause's
  /// variable), sets `item` to it (null for none) and returns true, sparing
  /// the reader a result; false sends the caller to `getVar`.
  virtual bool getSingleItem(const XMLCh* namespaceURI, const XMLCh* name, RefCountPointer<const Item>& item) const;
  /// Appends the variables visible through this store, innermost first.
  virtual void getInScopeVariables(VariableNames& variables) const = 0;
};
