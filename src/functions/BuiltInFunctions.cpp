// The built-in function classes, one line each, in registration order.
#include "BuiltInFunctions.hpp"

#include <vantor/functions/FuncFactoryTemplate.hpp>
#include <vantor/functions/FunctionLookup.hpp>
#include <vantor/functions/XQFunction.hpp>
#include <vantor/functions/string/FunctionCodepointsToString.hpp>
#include <vantor/functions/string/FunctionConcat.hpp>
#include <vantor/functions/string/FunctionNormalizeSpace.hpp>
#include <vantor/functions/string/FunctionString.hpp>
#include <vantor/functions/string/FunctionStringLength.hpp>
#include <vantor/functions/string/FunctionStringToCodepoints.hpp>
#include <vantor/functions/string/FunctionSubstring.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

namespace {

/// Registers T under `uri` with T's own name and arity range.
template <class T>
void add(FunctionLookup* table, const XMLCh* uri, XPath2MemoryManager* mm) {
  table->insertFunction(new (mm) FuncFactoryTemplate<T>(uri, mm));
}

}  // namespace

void registerBuiltInFunctions(FunctionLookup* table, XPath2MemoryManager* mm) {
  const XMLCh* fn = XQFunction::XMLChFunctionURI;
  add<FunctionString>(table, fn, mm);
  add<FunctionCodepointsToString>(table, fn, mm);
  add<FunctionStringToCodepoints>(table, fn, mm);
  add<FunctionConcat>(table, fn, mm);
  add<FunctionSubstring>(table, fn, mm);
  add<FunctionStringLength>(table, fn, mm);
  add<FunctionNormalizeSpace>(table, fn, mm);
}
