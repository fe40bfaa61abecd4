// The lazy promotion of xs:untypedAtomic values to a declared atomic type.
#pragma once

#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/ResultImpl.hpp>

/// Casts every xs:untypedAtomic item of its input (which holds atomic values
/// only) to the target and passes every other item. A primitive target is
/// cast to by its index alone; a derived one by index, URI and name, which
/// consults the cast table. Cast errors pass with this result's location
/// added when they have none.
class PromoteUntypedResult : public ResultImpl {
public:
  /// Takes `input` over; `uri` and `name` are not copied.
  PromoteUntypedResult(const LocationInfo* location, const Result& input, bool isPrimitive,
                       AnyAtomicType::AtomicObjectType typeIndex, const XMLCh* uri, const XMLCh* name);
  ~PromoteUntypedResult() override;

  RefCountPointer<const Item> next(DynamicContext* context) override;

private:
  Result input_;
  bool isPrimitive_;
  AnyAtomicType::AtomicObjectType typeIndex_;
  const XMLCh* uri_;
  const XMLCh* name_;
};
