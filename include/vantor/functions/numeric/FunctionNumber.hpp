// fn:number, and the conversion of any item to an xs:double that the result interfaces share.
#pragma once

#include <vantor/functions/XQFunction.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/items/Item.hpp>

class LocationInfo;

/// Without an argument it reads the context item. Never fails on a value
/// that cannot become a double: that gives NaN.
class FunctionNumber : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 0;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionNumber(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionNumber() override;

  ASTNode* staticResolution(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;

  /// An xs:double: NaN for null or for a value whose cast to xs:double
  /// fails, else the cast value.
  static Item::Ptr number(const AnyAtomicType* value, DynamicContext* context);
  /// As above for any item: a node gives the first value of its typed
  /// value (NaN for none). A node whose typed value holds more than one
  /// value, and a function item, raise `XPath2TypeMatchException`
  /// (XPTY0004) at `location`.
  static Item::Ptr number(const Item::Ptr& item, DynamicContext* context, const LocationInfo* location);
};
