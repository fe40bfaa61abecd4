// A children-first static typing walk over trees built by hand, standing in
// for the optimiser's typing pass in unit tests.
#pragma once

class ASTNode;
class StaticContext;

namespace vt {

/// Types `node`'s children (storing what each returns in its slot), then
/// calls `node->staticTypingImpl(context)` and returns what that returns.
/// Each kind's children are walked as the static typing pass walks them
/// (the operand of an effective boolean value under unordered node-set
/// ordering); a test double is typed as a leaf. A kind the walk does not
/// know yet raises an internal error naming it.
ASTNode* typeTree(ASTNode* node, StaticContext* context);

}  // namespace vt
