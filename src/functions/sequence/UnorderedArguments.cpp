// Unordered resolution of the arguments of the sequence functions.
#include "UnorderedArguments.hpp"

#include <vantor/context/AutoNodeSetOrderingReset.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/functions/XQFunction.hpp>

void resolveArgumentsUnordered(XQFunction& call, StaticContext* context) {
  AutoNodeSetOrderingReset unordered(context, StaticContext::NODES_UNORDERED);
  call.resolveArguments(context, false);
}
