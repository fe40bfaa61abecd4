// The built-in function classes, one line each, in registration order.
#include "BuiltInFunctions.hpp"

#include <vantor/functions/FuncFactoryTemplate.hpp>
#include <vantor/functions/FunctionLookup.hpp>
#include <vantor/functions/VantorFunction.hpp>
#include <vantor/functions/XQFunction.hpp>
#include <vantor/functions/document/FunctionCollection.hpp>
#include <vantor/functions/document/FunctionDoc.hpp>
#include <vantor/functions/document/FunctionDocAvailable.hpp>
#include <vantor/functions/document/FunctionDocument.hpp>
#include <vantor/functions/document/FunctionParseXML.hpp>
#include <vantor/functions/node/FunctionBaseURI.hpp>
#include <vantor/functions/node/FunctionDocumentURI.hpp>
#include <vantor/functions/node/FunctionId.hpp>
#include <vantor/functions/node/FunctionIdref.hpp>
#include <vantor/functions/node/FunctionLang.hpp>
#include <vantor/functions/node/FunctionLocalname.hpp>
#include <vantor/functions/node/FunctionName.hpp>
#include <vantor/functions/node/FunctionNamespaceUri.hpp>
#include <vantor/functions/node/FunctionNilled.hpp>
#include <vantor/functions/node/FunctionNodeName.hpp>
#include <vantor/functions/node/FunctionRoot.hpp>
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
  add<FunctionBaseURI>(table, fn, mm);
  add<FunctionDocumentURI>(table, fn, mm);
  add<FunctionId>(table, fn, mm);
  add<FunctionIdref>(table, fn, mm);
  add<FunctionLang>(table, fn, mm);
  add<FunctionLocalname>(table, fn, mm);
  add<FunctionName>(table, fn, mm);
  add<FunctionNamespaceUri>(table, fn, mm);
  add<FunctionNilled>(table, fn, mm);
  add<FunctionNodeName>(table, fn, mm);
  add<FunctionRoot>(table, fn, mm);
  add<FunctionCollection>(table, fn, mm);
  add<FunctionDoc>(table, fn, mm);
  add<FunctionDocAvailable>(table, fn, mm);
  add<FunctionDocument>(table, fn, mm);
  add<FunctionParseXML>(table, VantorFunction::XMLChFunctionURI, mm);
}
