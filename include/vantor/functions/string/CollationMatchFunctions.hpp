// fn:contains, fn:starts-with and fn:ends-with: whether one string occurs in,
// begins or ends another under a collation; one class each, differing only
// in name and in where the match must stand.
#pragma once

#include <vantor/functions/BuiltInFunctionClass.hpp>

/// The collation (the third argument, else the default collation) is looked
/// up when the call runs, before the strings are looked at, so an unknown
/// one raises FOCH0002 even for empty strings. An empty sequence counts as
/// the zero-length string, which every string contains, begins and ends
/// with. Under the codepoint collation the match is by UTF-16 units; under
/// another the match is any stretch of whole characters that the collation
/// counts as equal to the second string. The answer is computed in
/// `boolResult` without making an item, and `createResult` makes it one
/// xs:boolean.
#define VANTOR_COLLATION_MATCH_FUNCTION(Class)                                   \
  VANTOR_BUILT_IN_FUNCTION_CLASS(Class, XQFunction, 2, 3,                        \
                                 Result createResult(DynamicContext* context, int flags) const override; \
                                 BoolResult boolResult(DynamicContext* context) const override;)

VANTOR_COLLATION_MATCH_FUNCTION(FunctionContains)
VANTOR_COLLATION_MATCH_FUNCTION(FunctionStartsWith)
VANTOR_COLLATION_MATCH_FUNCTION(FunctionEndsWith)

#undef VANTOR_COLLATION_MATCH_FUNCTION
