// The lazy promotion of xs:untypedAtomic values to a declared atomic type.
#pragma once

#include <vantor/ast/PromotionResult.hpp>
#include <vantor/items/AnyAtomicType.hpp>

class XQPromoteUntyped;

/// Casts every xs:untypedAtomic item of its input (which holds atomic values
/// only) to the target and passes every other item. A primitive target is
/// cast to by its index alone; a derived one by index, URI and name, which
/// consults the cast table. Cast errors pass with this result's location
/// added when they have none.
class PromoteUntypedResult : public PromotionResult {
public:
  /// The target and location of a resolved promotion node, which must outlive the result.
  PromoteUntypedResult(const XQPromoteUntyped* node, const Result& input);
  /// Takes `input` over; `uri` and `name` are not copied.
  PromoteUntypedResult(const LocationInfo* location, const Result& input, bool isPrimitive,
                       AnyAtomicType::AtomicObjectType typeIndex, const XMLCh* uri, const XMLCh* name);
  ~PromoteUntypedResult() override;

protected:
  RefCountPointer<const Item> promote(const AnyAtomicType* value, const RefCountPointer<const Item>& item,
                                      DynamicContext* context) override;

private:
  bool isPrimitive_;
  AnyAtomicType::AtomicObjectType typeIndex_;
  const XMLCh* uri_;
  const XMLCh* name_;
};
