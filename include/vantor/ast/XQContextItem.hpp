// The context item expression ".".
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

/// The focus's item; XPDY0002 statically where the context item type says
/// no context item can exist, and at run time where the focus has none.
class XQContextItem : public ASTNodeImpl {
public:
  explicit XQContextItem(XPath2MemoryManager* mm);
  ~XQContextItem() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == CONTEXT_ITEM; }

  ASTNode* staticResolution(StaticContext* context) override;
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;

  /// The context item as a one-item result, for callers without a node of
  /// their own; no context item raises XPDY0002 at `location`.
  static Result result(DynamicContext* context, const LocationInfo* location);
  /// The context item itself, for callers that take it without a result
  /// around it; XPDY0002 at `location` as `result` raises it.
  static RefCountPointer<const Item> item(DynamicContext* context, const LocationInfo* location);
};
