// The list of the built-in function classes of the process-wide function table.
#pragma once

class FunctionLookup;
class XPath2MemoryManager;

/// Registers one factory per built-in function class in `table`, the
/// factories allocated from `mm`; XQST0034 if two entries clash.
void registerBuiltInFunctions(FunctionLookup* table, XPath2MemoryManager* mm);
