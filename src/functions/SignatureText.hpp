// The parse of a built-in function's signature text: the one place where a
// built-in call node needs the grammar of the query language.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

class FunctionSignature;
class XPath2MemoryManager;

/// Reads "options (params) as type" in query syntax, such as
/// "($arg as xs:string?) as xs:integer", into a signature allocated from
/// `mm` with everything in it. Names and types stay lexical: the caller
/// resolves them. A parameter without a type gets item()*. Locations count
/// from line 1, column 1 of `text`, with no file. Text outside the grammar
/// raises `XQException` with " [err:XPST0003]" (repeated options as the
/// function-declaration grammar reports them).
FunctionSignature* parseSignatureText(const XMLCh* text, XPath2MemoryManager* mm);
