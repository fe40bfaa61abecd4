// The names and type names of compact-store nodes as xs:QName values.
#pragma once

#include <vantor/items/ATQNameOrDerived.hpp>

class DynamicContext;

namespace fastxdm {

/// An xs:QName of a name the store already holds. The parser and the node
/// constructors have checked it; namespace names need not be valid
/// xs:anyURI values (the item factory's check would refuse some that XML
/// allows), so none is checked again.
ATQNameOrDerived::Ptr storedName(const XMLCh* uri, const XMLCh* prefix, const XMLCh* localName,
                                 const DynamicContext* context);

}  // namespace fastxdm
