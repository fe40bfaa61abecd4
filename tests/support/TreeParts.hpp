// The parts of an expression tree, for tests that check what two trees share.
#pragma once

#include <set>

class ASTNode;

namespace vt {

/// Every expression node, clause, typeswitch case, template argument and
/// full-text selection a walk of `tree` reaches.
std::set<const void*> treeParts(ASTNode* tree);

}  // namespace vt
