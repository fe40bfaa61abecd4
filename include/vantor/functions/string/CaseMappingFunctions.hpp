// fn:lower-case, fn:upper-case and vantor:case-fold: full Unicode case
// mapping and folding, one class each, differing only in name, namespace
// and mapping.
#pragma once

#include <vantor/functions/BuiltInFunctionClass.hpp>
#include <vantor/functions/VantorFunction.hpp>
#include <vantor/functions/XQFunction.hpp>

/// The mappings are the full ones, so a character may become several (ß
/// upper-cases to SS). The empty sequence gives the zero-length string;
/// text that is not well-formed UTF-16 raises FOCH0001.
#define VANTOR_CASE_MAPPING_FUNCTION(Class, Base) \
  VANTOR_BUILT_IN_FUNCTION_CLASS(Class, Base, 1, 1, Sequence createSequence(DynamicContext* context, int flags) const override;)

VANTOR_CASE_MAPPING_FUNCTION(FunctionLowerCase, XQFunction)
VANTOR_CASE_MAPPING_FUNCTION(FunctionUpperCase, XQFunction)
/// In the library's extension namespace.
VANTOR_CASE_MAPPING_FUNCTION(FunctionCaseFold, VantorFunction)

#undef VANTOR_CASE_MAPPING_FUNCTION
