// The literals that built-in calls put in their own place when typing shows
// their value without evaluating anything.
#pragma once

class ASTNode;
class LocationInfo;
class StaticAnalysis;
class StaticContext;

/// Whether a value decided by `argument`'s static type may replace the call:
/// documents it reads could change, and some expressions forbid folding.
bool isFoldable(const StaticAnalysis& argument);

/// A resolved and typed xs:integer literal of `value` at `location`, its
/// value made in a compile-time context over `context`; null when making it
/// fails, so that the caller stays as it is.
ASTNode* foldedInteger(unsigned int value, StaticContext* context, const LocationInfo* location);
/// A resolved and typed xs:boolean literal at `location`.
ASTNode* foldedBoolean(bool value, StaticContext* context, const LocationInfo* location);
