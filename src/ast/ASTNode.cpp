// The expression node interface.
#include <vantor/ast/ASTNode.hpp>

ASTNode::~ASTNode() = default;
