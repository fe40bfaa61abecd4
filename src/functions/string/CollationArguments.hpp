// The collation a string function works under, and substring matching
// through it, shared by compare, contains, starts-with and ends-with.
#pragma once

#include <vantor/items/BoolResult.hpp>

#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>

class Collation;
class DynamicContext;
class XQFunction;

/// The collation named by argument `number` of `call`, looked up when the
/// call runs. A text the item factory refuses as xs:anyURI with
/// `XPath2ErrorException` raises `FunctionException` `invalidReason` from
/// `operation`; a URI the context does not know raises FOCH0002.
Collation* collationArgument(const XQFunction* call, std::size_t number, DynamicContext* context,
                             const XMLCh* operation, const XMLCh* invalidReason);
/// The context's default collation.
Collation* defaultCollation(const XQFunction* call, DynamicContext* context, const XMLCh* operation);
/// `FunctionException` "Collation object is not available" from `operation`
/// when `collation` is null (a host context may answer so), else `collation`.
Collation* availableCollation(Collation* collation, const XQFunction* call, const XMLCh* operation);

/// Whether a non-empty `part` matches in a non-empty `text` under a collation.
using SubstringMatch = bool (*)(const Collation* collation, const XMLCh* text, const XMLCh* part,
                                const DynamicContext* context);

/// Some prefix of `text` compares equal to `part`.
bool collationStartsWith(const Collation* collation, const XMLCh* text, const XMLCh* part,
                         const DynamicContext* context);
/// Some suffix of `text` compares equal to `part`.
bool collationEndsWith(const Collation* collation, const XMLCh* text, const XMLCh* part,
                       const DynamicContext* context);
/// Some substring of `text` compares equal to `part`.
bool collationContains(const Collation* collation, const XMLCh* text, const XMLCh* part,
                       const DynamicContext* context);

/// The body of contains, starts-with and ends-with over the first two
/// arguments of `call` (empty counting as the zero-length string): the
/// collation (argument 3, else the default) is resolved first, so an unknown
/// one fails whatever the strings are; an empty second string always
/// matches, an empty first string matches nothing else.
BoolResult substringMatch(const XQFunction* call, DynamicContext* context, const XMLCh* operation,
                          SubstringMatch match);
