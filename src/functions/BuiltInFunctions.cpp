// The built-in function classes, one line each, in registration order.
#include "BuiltInFunctions.hpp"

#include <vantor/functions/EXSLTMathFunction.hpp>
#include <vantor/functions/FuncFactoryTemplate.hpp>
#include <vantor/functions/FunctionLookup.hpp>
#include <vantor/functions/VantorFunction.hpp>
#include <vantor/functions/XQFunction.hpp>
#include <vantor/functions/context/CurrentTimeFunctions.hpp>
#include <vantor/functions/context/FocusFunctions.hpp>
#include <vantor/functions/context/FunctionDefaultCollation.hpp>
#include <vantor/functions/context/FunctionImplicitTimezone.hpp>
#include <vantor/functions/context/FunctionStaticBaseURI.hpp>
#include <vantor/functions/datetime/AdjustTimezoneFunctions.hpp>
#include <vantor/functions/datetime/ComponentFunctions.hpp>
#include <vantor/functions/datetime/FunctionDateTime.hpp>
#include <vantor/functions/datetime/TimezoneFunctions.hpp>
#include <vantor/functions/diagnostics/FunctionError.hpp>
#include <vantor/functions/diagnostics/FunctionTime.hpp>
#include <vantor/functions/diagnostics/FunctionTrace.hpp>
#include <vantor/functions/document/FunctionCollection.hpp>
#include <vantor/functions/document/FunctionDoc.hpp>
#include <vantor/functions/document/FunctionDocAvailable.hpp>
#include <vantor/functions/document/FunctionDocument.hpp>
#include <vantor/functions/document/FunctionParseXML.hpp>
#include <vantor/functions/extension/FunctionExplain.hpp>
#include <vantor/functions/extension/FunctionParseHTML.hpp>
#include <vantor/functions/functionitem/FunctionFunctionArity.hpp>
#include <vantor/functions/functionitem/FunctionFunctionName.hpp>
#include <vantor/functions/io/FunctionUnparsedText.hpp>
#include <vantor/functions/json/FunctionParseJSON.hpp>
#include <vantor/functions/json/FunctionSerializeJSON.hpp>
#include <vantor/functions/math/EXSLTMathFunctions.hpp>
#include <vantor/functions/math/FunctionPower.hpp>
#include <vantor/functions/node/FunctionBaseURI.hpp>
#include <vantor/functions/node/FunctionDocumentURI.hpp>
#include <vantor/functions/node/FunctionElementWithId.hpp>
#include <vantor/functions/node/FunctionId.hpp>
#include <vantor/functions/node/FunctionIdref.hpp>
#include <vantor/functions/node/FunctionLang.hpp>
#include <vantor/functions/node/FunctionLocalname.hpp>
#include <vantor/functions/node/FunctionName.hpp>
#include <vantor/functions/node/FunctionNamespaceNodes.hpp>
#include <vantor/functions/node/FunctionNamespaceUri.hpp>
#include <vantor/functions/node/FunctionNilled.hpp>
#include <vantor/functions/node/FunctionNodeName.hpp>
#include <vantor/functions/node/FunctionRoot.hpp>
#include <vantor/functions/numeric/FunctionAbs.hpp>
#include <vantor/functions/numeric/FunctionNumber.hpp>
#include <vantor/functions/numeric/FunctionAvg.hpp>
#include <vantor/functions/numeric/FunctionSum.hpp>
#include <vantor/functions/numeric/FunctionRoundHalfToEven.hpp>
#include <vantor/functions/numeric/NumericRoundingFunctions.hpp>
#include <vantor/functions/qname/FunctionQName.hpp>
#include <vantor/functions/qname/QNameAccessorFunctions.hpp>
#include <vantor/functions/regex/FunctionAnalyzeString.hpp>
#include <vantor/functions/regex/FunctionMatches.hpp>
#include <vantor/functions/regex/FunctionRegexGroup.hpp>
#include <vantor/functions/regex/FunctionReplace.hpp>
#include <vantor/functions/regex/FunctionTokenize.hpp>
#include <vantor/functions/sequence/FunctionCount.hpp>
#include <vantor/functions/sequence/FunctionDistinctValues.hpp>
#include <vantor/functions/sequence/FunctionDrop.hpp>
#include <vantor/functions/sequence/FunctionEmpty.hpp>
#include <vantor/functions/sequence/FunctionHead.hpp>
#include <vantor/functions/sequence/FunctionMinMax.hpp>
#include <vantor/functions/sequence/FunctionNot.hpp>
#include <vantor/functions/sequence/FunctionRange.hpp>
#include <vantor/functions/sequence/FunctionTail.hpp>
#include <vantor/functions/sequence/FunctionTake.hpp>
#include <vantor/functions/sequence/FunctionUnordered.hpp>
#include <vantor/functions/string/CaseMappingFunctions.hpp>
#include <vantor/functions/string/CollationMatchFunctions.hpp>
#include <vantor/functions/string/FunctionCodepointsToString.hpp>
#include <vantor/functions/string/FunctionCompare.hpp>
#include <vantor/functions/string/FunctionConcat.hpp>
#include <vantor/functions/string/FunctionNormalizeSpace.hpp>
#include <vantor/functions/string/FunctionNormalizeUnicode.hpp>
#include <vantor/functions/string/FunctionString.hpp>
#include <vantor/functions/string/FunctionStringJoin.hpp>
#include <vantor/functions/string/FunctionStringLength.hpp>
#include <vantor/functions/string/FunctionStringToCodepoints.hpp>
#include <vantor/functions/string/FunctionSubstring.hpp>
#include <vantor/functions/string/TextBoundaryFunctions.hpp>
#include <vantor/functions/uri/FunctionResolveURI.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/update/FunctionPut.hpp>

#include <xercesc/util/XMLString.hpp>

namespace {

/// Registers T under `uri` with T's own name and arity range.
template <class T>
void add(FunctionLookup* table, const XMLCh* uri, XPath2MemoryManager* mm) {
  // The factory is placed in the arena of `mm` and the table receives a bare pointer, so the arena
  // has to live at least as long as the table. The arity range that T brings with it is what
  // insertFunction compares, and an overlap under the same name and URI raises from here.
  table->insertFunction(new (mm) FuncFactoryTemplate<T>(uri, mm));
}

}  // namespace

// FunctionLookup::initialize calls this on a table that is not yet published, so a clash leaves no
// half-filled global table behind. The order of the entries does not affect look-up: under one
// name and URI the ranges have to be disjoint, so at most one entry fits a given argument count.
void registerBuiltInFunctions(FunctionLookup* table, XPath2MemoryManager* mm) {
  // The URI passed to add() becomes part of the table key, so it decides the namespace in which a
  // query finds the class. The class itself may be implemented anywhere.
  const XMLCh* fn = XQFunction::XMLChFunctionURI;
  add<FunctionString>(table, fn, mm);
  add<FunctionCodepointsToString>(table, fn, mm);
  add<FunctionStringToCodepoints>(table, fn, mm);
  // The standard gives fn:concat two or more arguments, so a single entry has to span many counts.
  // Another entry of that name whose range touches this one would raise XQST0034.
  add<FunctionConcat>(table, fn, mm);
  // Optional arguments need no second entry. The standard lets fn:substring take two or three
  // arguments, and look-up accepts a factory when its minimum <= the count <= its maximum, so a
  // range of 2 to 3 serves both forms.
  add<FunctionSubstring>(table, fn, mm);
  add<FunctionStringLength>(table, fn, mm);
  add<FunctionNormalizeSpace>(table, fn, mm);
  add<FunctionBaseURI>(table, fn, mm);
  add<FunctionDocumentURI>(table, fn, mm);
  add<FunctionId>(table, fn, mm);
  add<FunctionElementWithId>(table, fn, mm);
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
  // Filed under the Vantor URI although its neighbours use `fn`, so a call in the standard
  // function namespace does not reach it. The constant is spelled out because the local `vantor`
  // is declared further down.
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
  // Registration takes no account of the language level. The 3.0-only names are entered for all
  // queries, and the list in isLanguage3Function is what tells them apart.
  add<FunctionUnparsedText>(table, fn, mm);

  add<FunctionAbs>(table, fn, mm);
  add<FunctionCeiling>(table, fn, mm);
  add<FunctionFloor>(table, fn, mm);
  add<FunctionRound>(table, fn, mm);
  add<FunctionRoundHalfToEven>(table, fn, mm);
  add<FunctionNumber>(table, fn, mm);

  // Entries under this URI share no keys with those under `fn`, so a class may have the same local
  // name as a standard function without raising an overlap.
  const XMLCh* vantor = VantorFunction::XMLChFunctionURI;
  add<FunctionCaseFold>(table, vantor, mm);
  add<FunctionSentences>(table, vantor, mm);
  add<FunctionWords>(table, vantor, mm);
  add<FunctionAnalyzeString>(table, vantor, mm);
  add<FunctionParseHTML>(table, vantor, mm);
  add<FunctionExplain>(table, vantor, mm);

  // The third namespace of the table. Passing `fn` for one of these by mistake would still
  // compile, and the function would then be missing from the EXSLT namespace and visible in the
  // standard one.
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
  // Back in the Vantor namespace: these two are not part of the EXSLT group they follow.
  add<FunctionParseJSON>(table, VantorFunction::XMLChFunctionURI, mm);
  add<FunctionSerializeJSON>(table, VantorFunction::XMLChFunctionURI, mm);

  // Sequences, QNames, the context, dates and times, URIs, errors and tracing.
  add<FunctionResolveURI>(table, fn, mm);
  add<FunctionQName>(table, fn, mm);
  add<FunctionLocalNameFromQName>(table, fn, mm);
  add<FunctionNamespaceURIFromQName>(table, fn, mm);
  add<FunctionPrefixFromQName>(table, fn, mm);
  add<FunctionPosition>(table, fn, mm);
  add<FunctionLast>(table, fn, mm);
  add<FunctionCurrentDate>(table, fn, mm);
  add<FunctionCurrentDateTime>(table, fn, mm);
  add<FunctionCurrentTime>(table, fn, mm);
  add<FunctionImplicitTimezone>(table, fn, mm);
  add<FunctionDefaultCollation>(table, fn, mm);
  add<FunctionStaticBaseURI>(table, fn, mm);
  add<FunctionDateTime>(table, fn, mm);
  // Date, dateTime and time variants are separate entries with separate names, such as
  // year-from-date and year-from-dateTime. Look-up compares the number of arguments and not their
  // types, so two one-argument classes could not share a name under one URI.
  add<FunctionYearFromDate>(table, fn, mm);
  add<FunctionMonthFromDate>(table, fn, mm);
  add<FunctionDayFromDate>(table, fn, mm);
  add<FunctionYearFromDateTime>(table, fn, mm);
  add<FunctionMonthFromDateTime>(table, fn, mm);
  add<FunctionDayFromDateTime>(table, fn, mm);
  add<FunctionHoursFromDateTime>(table, fn, mm);
  add<FunctionMinutesFromDateTime>(table, fn, mm);
  add<FunctionSecondsFromDateTime>(table, fn, mm);
  add<FunctionHoursFromTime>(table, fn, mm);
  add<FunctionMinutesFromTime>(table, fn, mm);
  add<FunctionSecondsFromTime>(table, fn, mm);
  add<FunctionYearsFromDuration>(table, fn, mm);
  add<FunctionMonthsFromDuration>(table, fn, mm);
  add<FunctionDaysFromDuration>(table, fn, mm);
  add<FunctionHoursFromDuration>(table, fn, mm);
  add<FunctionMinutesFromDuration>(table, fn, mm);
  add<FunctionSecondsFromDuration>(table, fn, mm);
  add<FunctionTimezoneFromDate>(table, fn, mm);
  add<FunctionTimezoneFromDateTime>(table, fn, mm);
  add<FunctionTimezoneFromTime>(table, fn, mm);
  add<FunctionAdjustDateToTimezone>(table, fn, mm);
  add<FunctionAdjustDateTimeToTimezone>(table, fn, mm);
  add<FunctionAdjustTimeToTimezone>(table, fn, mm);
  add<FunctionCount>(table, fn, mm);
  add<FunctionDistinctValues>(table, fn, mm);
  add<FunctionEmpty>(table, fn, mm);
  add<FunctionNot>(table, fn, mm);
  // A name that belongs to the 3.0 level, such as head, also needs its row in isLanguage3Function.
  // Without that row the function would count as one that 1.0 queries may see.
  add<FunctionHead>(table, fn, mm);
  add<FunctionTail>(table, fn, mm);
  add<FunctionUnordered>(table, fn, mm);
  add<FunctionError>(table, fn, mm);
  add<FunctionTrace>(table, fn, mm);
  add<FunctionFunctionArity>(table, fn, mm);
  add<FunctionFunctionName>(table, fn, mm);
  add<FunctionDrop>(table, vantor, mm);
  add<FunctionTake>(table, vantor, mm);
  add<FunctionNamespaceNodes>(table, vantor, mm);
  // Filed under the Vantor URI, so a look-up of fn:sum does not end here. Moving it to `fn` would
  // change more than its name: lookUpFunction searches the global table first, and the entry would
  // then win over a function of the same name and argument count in a query's own table.
  add<FunctionSum>(table, vantor, mm);
  add<FunctionRange>(table, vantor, mm);
  // The sequence work of the XQuery-written built-ins, done natively.
  add<FunctionAvg>(table, vantor, mm);
  add<FunctionMax>(table, vantor, mm);
  add<FunctionMin>(table, vantor, mm);
  // This entry is separate from the string-join row in isLanguage3Function, which speaks of the
  // standard function namespace.
  add<FunctionStringJoin>(table, vantor, mm);
  add<FunctionTime>(table, vantor, mm);
}

// The namespace is not a parameter, so the caller has to know already that the name is in the
// standard function namespace; a function of another namespace with a listed name and count would
// match as well. With string-join, one argument gives true and two give false, since the
// two-argument form belongs to the 1.0 level.
bool isLanguage3Function(const XMLCh* name, std::size_t numArgs) {
  // The names are char16_t literals that go to XMLString::equals as they are, which relies on
  // XMLCh being the same type.
  struct Level3 {
    const char16_t* name;
    // Both bounds are inclusive, so a row with equal bounds stands for exactly one argument count.
    std::size_t minArgs;
    std::size_t maxArgs;
  };
  // Constant data shared by all calls and never written. A range states just the counts that are
  // new in 3.0, which need not be all the counts the function accepts.
  static const Level3 functions[] = {
      {u"string-join", 1, 1},    {u"head", 1, 1},          {u"tail", 1, 1},
      {u"function-arity", 1, 1}, {u"function-name", 1, 1}, {u"unparsed-text", 1, 2},
  };
  // A row whose count does not fit is passed over and the search goes on, so one name could have
  // several rows with separate ranges.
  for (const Level3& function : functions) {
    // The two integer comparisons come first and spare most string comparisons. For unparsed-text
    // with 2 arguments, 1 <= 2 and 2 <= 2 hold, so the name decides; with 3 arguments the row
    // fails before the name is read.
    if (function.minArgs <= numArgs && numArgs <= function.maxArgs &&
        XERCES_CPP_NAMESPACE::XMLString::equals(name, function.name))
      return true;
  }
  // False means that the pair is not listed as 3.0-only. It does not say that such a function
  // exists.
  return false;
}

// The table given here is kept apart from the built-in one because look-up does not search it. Its
// entries take effect once insertUpdateFunctions copies them into the table of a context.
void registerUpdateFunctions(FunctionLookup* table, XPath2MemoryManager* mm) {
  // In the global table this entry would be visible to all queries, since that table is searched
  // on behalf of every context.
  add<FunctionPut>(table, XQFunction::XMLChFunctionURI, mm);
}
