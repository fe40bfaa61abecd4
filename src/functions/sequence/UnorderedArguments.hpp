// The resolution that fn:count, fn:empty and fn:unordered share: arguments
// whose order does not matter.
#pragma once

class StaticContext;
class XQFunction;

/// `call.resolveArguments` with the node-set ordering unordered, so that the
/// paths inside need not sort into document order; the ordering is put back
/// however it ends.
void resolveArgumentsUnordered(XQFunction& call, StaticContext* context);
