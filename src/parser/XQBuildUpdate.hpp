// The builder functions of the update rules: the update expressions, the
// transform with its copy bindings, and the revalidation declaration.
#pragma once

#include "parser/XQParserArgs.hpp"
#include "parser/XQParserTypes.hpp"

#include <vantor/ast/ASTNode.hpp>
#include <vantor/context/DocumentCacheEnums.hpp>

namespace XQBuild {

/// The forms of insert, as the rules read them.
enum class InsertForm { INTO, AS_FIRST, AS_LAST, BEFORE, AFTER };
typedef std::vector<CopyBinding*, VantorAllocator<CopyBinding*>> CopyBindings;

/// After the setter check, the mode of later update applications.
void revalidationDecl(XQParserArgs* args, DocumentCacheEnums::ValidationMode mode);
ASTNode* insertExpr(XQParserArgs* args, const yyltype& atInsert, InsertForm form, ASTNode* source, ASTNode* target);
ASTNode* deleteExpr(XQParserArgs* args, const yyltype& atDelete, ASTNode* target);
ASTNode* replaceExpr(XQParserArgs* args, const yyltype& atReplace, ASTNode* target, ASTNode* replacement);
ASTNode* replaceValueExpr(XQParserArgs* args, const yyltype& atReplace, ASTNode* target, ASTNode* value);
ASTNode* renameExpr(XQParserArgs* args, const yyltype& atRename, ASTNode* target, ASTNode* name);
/// One copy binding, located at its "$".
CopyBinding* copyBinding(XQParserArgs* args, const yyltype& atDollar, const XMLCh* name, ASTNode* expr);
/// A new list holding `first`; later bindings are appended in order.
CopyBindings* copyBindings(XQParserArgs* args, CopyBinding* first);
ASTNode* transformExpr(XQParserArgs* args, const yyltype& atCopy, CopyBindings* bindings, ASTNode* modify,
                       ASTNode* returnExpr);

}  // namespace XQBuild
