// fn:element-with-id.
#include <vantor/functions/node/FunctionElementWithId.hpp>

// Runs FunctionId's document walk with the flag that swaps a matching ID element for its parent
// element.
const XMLCh FunctionElementWithId::name[] = u"element-with-id";

FunctionElementWithId::FunctionElementWithId(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : FunctionId(name, /*parentOfIdElements=*/true, args, mm) {}

FunctionElementWithId::~FunctionElementWithId() = default;
