// The window filter with its size given by an expression: "window e words".
#pragma once

#include <vantor/fulltext/FTOption.hpp>

class ASTNode;

/// The size is one xs:integer; a constant one makes it an `FTWindowLiteral`
/// when optimised.
class FTWindow : public FTOption {
public:
  FTWindow(ASTNode* expr, FTUnit unit, XPath2MemoryManager* mm);
  ~FTWindow() override;
  static bool isInstance(const FTSelection* selection) { return selection->getType() == WINDOW; }

  /// The argument, then the size through the function conversion rules to
  /// xs:integer (XPTY0004 for anything that is not one integer).
  FTSelection* staticResolution(StaticContext* context) override;
  FTSelection* staticTypingImpl(StaticContext* context) override;
  FTSelection* optimize(FTContext* context) const override;
  AllMatchesPtr execute(FTContext* context) const override;

  ASTNode* getExpr() const { return expr_; }
  void setExpr(ASTNode* expr) { expr_ = expr; }
  FTUnit getUnit() const { return unit_; }

private:
  ASTNode* expr_;
  FTUnit unit_;
};
