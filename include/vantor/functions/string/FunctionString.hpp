// fn:string: the string value of an item, and the static helpers that give it.
#pragma once

#include <vantor/functions/XQFunction.hpp>
#include <vantor/items/Item.hpp>

/// Without an argument it reads the context item.
class FunctionString : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 0;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionString(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionString() override;

  ASTNode* staticResolution(StaticContext* context) override;
  /// FOTY0014 when the argument is a function item.
  Result createResult(DynamicContext* context, int flags) const override;
  Sequence createSequence(DynamicContext* context, int flags) const override;

  /// The string value: a node's `dmStringValue`, an atomic value's
  /// canonical text, and the zero-length string for a function item or a
  /// null item.
  static const XMLCh* string(const Item::Ptr& item, DynamicContext* context);
  /// `string` as a new xs:string.
  static Item::Ptr string_item(const Item::Ptr& item, DynamicContext* context);
  /// An unresolved fn:string() at `location`: the default argument of the
  /// functions that work on the context item's string value.
  static FunctionString* ofContextItem(const LocationInfo* location, XPath2MemoryManager* mm);

private:
  Item::Ptr stringOfArgument(DynamicContext* context) const;
};
