// The part of the unit tests' typing walk that declares variables: FLWOR
// and quantified clause chains and typeswitch cases.
#pragma once

class ASTNode;
class StaticContext;

namespace vt {

/// Types the children of a FLWOR, quantified or typeswitch node as the
/// static typing pass does, declaring each clause's and case's variables in
/// the context's variable type store for the expressions that see them (and
/// removing those scopes again, also on error); false for any other kind.
bool typeScopedChildren(ASTNode* node, StaticContext* context);

}  // namespace vt
