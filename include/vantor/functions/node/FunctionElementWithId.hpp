// fn:element-with-id: fn:id, except that an ID-valued element selects its parent.
#pragma once

#include <vantor/functions/node/FunctionId.hpp>

/// The same walk and errors as fn:id; an element whose own value is the ID
/// selects the element that contains it, so the result is sorted into
/// document order.
class FunctionElementWithId : public FunctionId {
public:
  static const XMLCh name[];

  FunctionElementWithId(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionElementWithId() override;
};
