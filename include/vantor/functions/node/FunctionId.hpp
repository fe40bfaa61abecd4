// fn:id: the elements that carry given ID values in a node's document.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// Walks the whole document in document order; each value selects the first
/// element that has it as its ID, or as the value of an ID attribute.
/// FODC0001 when the node is not in a tree with a document at its root.
class FunctionId : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 2;
  static const char signature[];

  FunctionId(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionId() override;

  ASTNode* staticResolution(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;

protected:
  /// `parentOfIdElements`: an element that is itself an ID selects its parent instead.
  FunctionId(const XMLCh* name, bool parentOfIdElements, const VectorOfASTNodes& args, XPath2MemoryManager* mm);

private:
  bool parentOfIdElements_ = false;
};
