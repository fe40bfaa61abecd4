// The host application's implementation of an external function.
#include <vantor/functions/ExternalFunction.hpp>

#include "FunctionKey.hpp"

#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/update/PendingUpdateList.hpp>

// Holds the identity of a function supplied by the host, its pooled URI, name and look-up key plus
// its argument count, with execution defaults that do nothing.
ExternalFunction::Arguments::~Arguments() = default;

// The key text lives inside a temporary FunctionKey, so it has to be pooled before that expression
// ends.
ExternalFunction::ExternalFunction(const XMLCh* uri, const XMLCh* name, unsigned int numberOfArgs,
                                   XPath2MemoryManager* mm)
  : uri_(mm->getPooledString(uri)),
    name_(mm->getPooledString(name)),
    key_(mm->getPooledString(FunctionKey(uri, name).text())),
    numberOfArgs_(numberOfArgs) {}

ExternalFunction::~ExternalFunction() = default;

Result ExternalFunction::execute(const Arguments*, DynamicContext*) const {
  return Result();
}

PendingUpdateList ExternalFunction::executeUpdate(const Arguments*, DynamicContext*) const {
  return PendingUpdateList();
}
