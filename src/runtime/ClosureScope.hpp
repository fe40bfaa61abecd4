// The scope in which a closure evaluates: its captured focus and variables.
#pragma once

#include <vantor/context/AutoContextInfoReset.hpp>
#include <vantor/context/AutoVariableStoreReset.hpp>
#include <vantor/memory/ReferenceCounted.hpp>

#include <cstddef>

class DynamicContext;
class Item;
class VariableStore;

/// Installs a captured context item, position, size and variable store for
/// its lifetime; then gives the context its own back, the store first, also
/// when an exception passes.
class ClosureScope {
public:
  ClosureScope(DynamicContext* context, const RefCountPointer<const Item>& item, std::size_t position,
               std::size_t size, const VariableStore* store);
  ClosureScope(const ClosureScope&) = delete;
  ClosureScope& operator=(const ClosureScope&) = delete;

private:
  // Destroyed in reverse order: the store is given back before the focus.
  AutoContextInfoReset focus_;
  AutoVariableStoreReset store_;
};
