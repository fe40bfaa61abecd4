// The list of the built-in function classes of the process-wide function table.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>

class FunctionLookup;
class XPath2MemoryManager;

/// Registers one factory per built-in function class in `table`, the
/// factories allocated from `mm`; XQST0034 if two entries clash.
void registerBuiltInFunctions(FunctionLookup* table, XPath2MemoryManager* mm);
/// Registers the functions only updating queries see (fn:put) in `table`.
void registerUpdateFunctions(FunctionLookup* table, XPath2MemoryManager* mm);

/// Whether fn:`name` with `numArgs` arguments is one that only the 3.0 level
/// of the language has (string-join#1, fn:head, the function-item accessors),
/// built in or from the module written in XQuery; a 1.0 query does not see it.
bool isLanguage3Function(const XMLCh* name, std::size_t numArgs);
