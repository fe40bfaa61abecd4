// The order filter: "ordered".
#pragma once

#include <vantor/fulltext/FTOption.hpp>

/// Keeps the matches whose words stand in the text in the order the query gives them.
class FTOrder : public FTOption {
public:
  explicit FTOrder(XPath2MemoryManager* mm);
  FTOrder(FTSelection* argument, XPath2MemoryManager* mm);
  ~FTOrder() override;
  static bool isInstance(const FTSelection* selection) { return selection->getType() == ORDER; }

  FTSelection* optimize(FTContext* context) const override;
  AllMatchesPtr execute(FTContext* context) const override;
};
