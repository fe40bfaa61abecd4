// Scope guard over the context item type of a static context.
#pragma once

#include <vantor/memory/AutoDelete.hpp>

class StaticContext;
class StaticType;

/// Saves a copy of the context item type (optionally installing `type`) and
/// puts it back at destruction, also when an exception passes. Over a null
/// context it does nothing. The copy lives in the context's memory manager.
class AutoContextItemTypeReset {
public:
  explicit AutoContextItemTypeReset(StaticContext* context);
  AutoContextItemTypeReset(StaticContext* context, const StaticType& type);
  ~AutoContextItemTypeReset();
  AutoContextItemTypeReset(const AutoContextItemTypeReset&) = delete;
  AutoContextItemTypeReset& operator=(const AutoContextItemTypeReset&) = delete;

private:
  StaticContext* context_;
  AutoDelete<StaticType> saved_;
};
