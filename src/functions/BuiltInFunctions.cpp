// The built-in function classes, one line each, in registration order.
#include "BuiltInFunctions.hpp"

#include <vantor/functions/FuncFactoryTemplate.hpp>
#include <vantor/functions/FunctionLookup.hpp>
#include <vantor/functions/EXSLTMathFunction.hpp>
#include <vantor/functions/VantorFunction.hpp>
#include <vantor/functions/XQFunction.hpp>
#include <vantor/functions/document/FunctionCollection.hpp>
#include <vantor/functions/document/FunctionDoc.hpp>
#include <vantor/functions/document/FunctionDocAvailable.hpp>
#include <vantor/functions/document/FunctionDocument.hpp>
#include <vantor/functions/document/FunctionParseXML.hpp>
#include <vantor/functions/extension/FunctionExplain.hpp>
#include <vantor/functions/extension/FunctionParseHTML.hpp>
#include <vantor/functions/io/FunctionUnparsedText.hpp>
#include <vantor/functions/math/EXSLTMathFunctions.hpp>
#include <vantor/functions/math/FunctionPower.hpp>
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
#include <vantor/functions/numeric/FunctionAbs.hpp>
#include <vantor/functions/numeric/FunctionNumber.hpp>
#include <vantor/functions/numeric/FunctionRoundHalfToEven.hpp>
#include <vantor/functions/numeric/NumericRoundingFunctions.hpp>
#include <vantor/functions/regex/FunctionAnalyzeString.hpp>
#include <vantor/functions/regex/FunctionMatches.hpp>
#include <vantor/functions/regex/FunctionRegexGroup.hpp>
#include <vantor/functions/regex/FunctionReplace.hpp>
#include <vantor/functions/regex/FunctionTokenize.hpp>
#include <vantor/functions/string/CaseMappingFunctions.hpp>
#include <vantor/functions/string/CollationMatchFunctions.hpp>
#include <vantor/functions/string/FunctionCodepointsToString.hpp>
#include <vantor/functions/string/FunctionCompare.hpp>
#include <vantor/functions/string/FunctionConcat.hpp>
#include <vantor/functions/string/FunctionNormalizeSpace.hpp>
#include <vantor/functions/string/FunctionNormalizeUnicode.hpp>
#include <vantor/functions/string/FunctionString.hpp>
#include <vantor/functions/string/FunctionStringLength.hpp>
#include <vantor/functions/string/FunctionStringToCodepoints.hpp>
#include <vantor/functions/string/FunctionSubstring.hpp>
#include <vantor/functions/string/TextBoundaryFunctions.hpp>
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
  add<FunctionCompare>(table, fn, mm);
  add<FunctionContains>(table, fn, mm);
  add<FunctionStartsWith>(table, fn, mm);
  add<FunctionEndsWith>(table, fn, mm);
  add<FunctionLowerCase>(table, fn, mm);
  add<FunctionUpperCase>(table, fn, mm);
  add<FunctionNormalizeUnicode>(table, fn, mm);
  add<FunctionMatches>(table, fn, mm);
  add<FunctionReplace>(table, fn, mm);
  add<FunctionTokenize>(table, fn, mm);
  add<FunctionRegexGroup>(table, fn, mm);
  add<FunctionUnparsedText>(table, fn, mm);

  add<FunctionAbs>(table, fn, mm);
  add<FunctionCeiling>(table, fn, mm);
  add<FunctionFloor>(table, fn, mm);
  add<FunctionRound>(table, fn, mm);
  add<FunctionRoundHalfToEven>(table, fn, mm);
  add<FunctionNumber>(table, fn, mm);

  const XMLCh* vantor = VantorFunction::XMLChFunctionURI;
  add<FunctionCaseFold>(table, vantor, mm);
  add<FunctionSentences>(table, vantor, mm);
  add<FunctionWords>(table, vantor, mm);
  add<FunctionAnalyzeString>(table, vantor, mm);
  add<FunctionParseHTML>(table, vantor, mm);
  add<FunctionExplain>(table, vantor, mm);

  const XMLCh* math = EXSLTMathFunction::XMLChFunctionURI;
  add<FunctionAcos>(table, math, mm);
  add<FunctionAsin>(table, math, mm);
  add<FunctionAtan>(table, math, mm);
  add<FunctionCos>(table, math, mm);
  add<FunctionExp>(table, math, mm);
  add<FunctionLog>(table, math, mm);
  add<FunctionPower>(table, math, mm);
  add<FunctionSin>(table, math, mm);
  add<FunctionSqrt>(table, math, mm);
  add<FunctionTan>(table, math, mm);
  // The same node as fn:abs, which names the Functions and Operators namespace as its own.
  add<FunctionAbs>(table, math, mm);
}
