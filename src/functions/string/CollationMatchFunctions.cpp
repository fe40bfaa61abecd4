// fn:contains, fn:starts-with and fn:ends-with.
#include <vantor/functions/string/CollationMatchFunctions.hpp>

#include "CollationArguments.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>

// Defines three boolean functions that differ only in name and in the matcher they hand to
// substringMatch, which reads the arguments, settles the collation and deals with empty strings.
// The answer is computed in boolResult; createResult merely wraps it in an item, so a caller that
// needs just the truth value can do without one.
#define VANTOR_COLLATION_MATCH_FUNCTION(Class, localName, match)                                    \
  VANTOR_BUILT_IN_FUNCTION_BASICS(                                                                  \
      Class, XQFunction, localName,                                                                 \
      "($arg1 as xs:string?, $arg2 as xs:string?, $collation as xs:string) as xs:boolean")          \
  Result Class::createResult(DynamicContext* context, int) const {                                  \
    return Result(context->getItemFactory()->createBoolean(boolResult(context), context));          \
  }                                                                                                 \
  BoolResult Class::boolResult(DynamicContext* context) const {                                     \
    return substringMatch(this, context, u"" #Class "::createSequence", match);                     \
  }

// The matchers must fit the SubstringMatch signature. They run only when both strings are
// non-empty.
VANTOR_COLLATION_MATCH_FUNCTION(FunctionContains, u"contains", collationContains)
VANTOR_COLLATION_MATCH_FUNCTION(FunctionStartsWith, u"starts-with", collationStartsWith)
VANTOR_COLLATION_MATCH_FUNCTION(FunctionEndsWith, u"ends-with", collationEndsWith)

#undef VANTOR_COLLATION_MATCH_FUNCTION
