// The interface of function items.
#pragma once

#include <vantor/items/Item.hpp>
#include <vantor/runtime/Result.hpp>

class ATQNameOrDerived;
class FunctionSignature;
class LocationInfo;

/// A function item: a name (possibly none), a signature and a body with the
/// variable values it captured when it was made. Its type URI and name are null.
class FunctionRef : public Item {
public:
  typedef RefCountPointer<const FunctionRef> Ptr;

  ~FunctionRef() override;

  bool isNode() const override;
  bool isAtomicValue() const override;
  bool isFunction() const override;
  /// Null.
  const XMLCh* getTypeURI() const override;
  /// Null.
  const XMLCh* getTypeName() const override;

  /// Null for an anonymous function.
  virtual RefCountPointer<const ATQNameOrDerived> getName(const DynamicContext* context) const = 0;
  virtual unsigned int getNumArgs() const = 0;
  virtual const FunctionSignature* getSignature() const = 0;
  /// Calls the function with one `Result` per parameter (left empty).
  virtual Result execute(const VectorOfResults& args, DynamicContext* context, const LocationInfo* location) const = 0;
  /// A new function with parameter `argNum` bound to `arg`; the parameters
  /// after it move down one place. `argNum` counts from 1.
  virtual FunctionRef::Ptr partialApply(const Result& arg, unsigned int argNum, DynamicContext* context,
                                        const LocationInfo* location) const = 0;
};
