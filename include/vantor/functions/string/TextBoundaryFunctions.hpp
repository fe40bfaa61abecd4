// vantor:sentences and vantor:words: a text cut at the Unicode layer's
// sentence or word boundaries; one class each, differing only in name and
// boundary.
#pragma once

#include <vantor/functions/BuiltInFunctionClass.hpp>
#include <vantor/functions/VantorFunction.hpp>

/// One xs:string per stretch between two boundaries, in text order; where
/// two boundaries meet nothing is returned between them. Whether spaces and
/// punctuation form stretches of their own is the Unicode layer's word
/// rule. The empty sequence and the zero-length string give the empty
/// sequence; text that is not well-formed UTF-16 raises FOCH0001.
#define VANTOR_TEXT_BOUNDARY_FUNCTION(Class) \
  VANTOR_BUILT_IN_FUNCTION_CLASS(Class, VantorFunction, 1, 1, Sequence createSequence(DynamicContext* context, int flags) const override;)

VANTOR_TEXT_BOUNDARY_FUNCTION(FunctionSentences)
VANTOR_TEXT_BOUNDARY_FUNCTION(FunctionWords)

#undef VANTOR_TEXT_BOUNDARY_FUNCTION
