// Unordered resolution of the arguments of the sequence functions.
#include "UnorderedArguments.hpp"

#include <vantor/context/StaticContext.hpp>
#include <vantor/functions/XQFunction.hpp>

void resolveArgumentsUnordered(XQFunction& call, StaticContext* context) {
  call.resolveArguments(context, false, StaticContext::NODES_UNORDERED);
}
