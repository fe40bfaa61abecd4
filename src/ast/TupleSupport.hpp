// Helpers the FLWOR clauses share: variable names, updating checks, tuple
// estimates and the integers of positional and count variables.
#pragma once

#include <vantor/items/Item.hpp>

#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>

class ASTNode;
class DynamicContext;
class LocationInfo;
class StaticAnalysis;
class StaticContext;

namespace tuple_support {

/// Whether `analysis` uses the variable; a dropped variable (null name) is never used.
bool usesVariable(const StaticAnalysis& analysis, const XMLCh* uri, const XMLCh* name);

/// Resolves a lexical QName into a URI (null for no prefix; XPST0081 for an
/// unbound one, at `location`) and a pooled local name. A null QName leaves
/// both as they are.
void resolveName(StaticContext* context, const XMLCh* qname, const XMLCh*& uri, const XMLCh*& name,
                 const LocationInfo* location);

/// Raises `StaticErrorException` from `operation` with `reason` at
/// `location` when `expression` is updating.
void refuseUpdating(const ASTNode* expression, const XMLCh* operation, const XMLCh* reason,
                    const LocationInfo* location);

/// The tuple estimate of a parent (min..max) repeated expression-many
/// times; 0 absorbs, `StaticType::UNLIMITED` absorbs the rest, and counts
/// saturate instead of wrapping.
void multiplyEstimate(unsigned int& min, unsigned int& max, unsigned int exprMin, unsigned int exprMax);

/// The xs:integer `n` (a position or a count), also past the range of int.
Item::Ptr integerItem(std::uint64_t n, DynamicContext* context);

}  // namespace tuple_support
