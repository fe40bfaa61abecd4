// The check that debug builds run over a tree after every pass, so that a
// broken invariant names the pass that broke it.
#pragma once

class ASTNode;
class Optimizer;

/// Raises an internal error naming `pass` when the tree it returned holds a
/// node twice: a node with two owners would be freed twice by the releaser
/// and rewritten twice by later passes. Nodes of kinds without a visit are
/// passed by unchanged.
void checkTreeAfterPass(ASTNode* tree, const Optimizer* pass);
