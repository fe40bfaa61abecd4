// The update rules: each builds its node of the update facility; the nodes
// check their operands themselves.
#include "parser/XQBuildUpdate.hpp"

#include "parser/XQBuild.hpp"

#include <vantor/update/UDelete.hpp>
#include <vantor/update/UInsertAfter.hpp>
#include <vantor/update/UInsertAsFirst.hpp>
#include <vantor/update/UInsertAsLast.hpp>
#include <vantor/update/UInsertBefore.hpp>
#include <vantor/update/UInsertInto.hpp>
#include <vantor/update/URename.hpp>
#include <vantor/update/UReplace.hpp>
#include <vantor/update/UReplaceValueOf.hpp>
#include <vantor/update/UTransform.hpp>

namespace XQBuild {

// Turns the parsed update expressions into nodes of the update facility and stores the declared
// revalidation mode in the static context. The expression builders only allocate and place a node
// and hand their operands on unchanged. A transform is assembled in steps: a binding for each
// copied variable, a list started with the first one, and then the node that takes the list with
// the modify and return expressions.
void revalidationDecl(XQParserArgs* args, DocumentCacheEnums::ValidationMode mode) {
  args->context->setRevalidationMode(mode);
}

ASTNode* insertExpr(XQParserArgs* args, const yyltype& atInsert, InsertForm form, ASTNode* source, ASTNode* target) {
  XPath2MemoryManager* mm = memory(args);
  // Each form has its own node class, and all of them take the source before the target.
  switch (form) {
    case InsertForm::INTO:
      return make<UInsertInto>(args, atInsert, source, target, mm);
    case InsertForm::AS_FIRST:
      return make<UInsertAsFirst>(args, atInsert, source, target, mm);
    case InsertForm::AS_LAST:
      return make<UInsertAsLast>(args, atInsert, source, target, mm);
    case InsertForm::BEFORE:
      return make<UInsertBefore>(args, atInsert, source, target, mm);
    case InsertForm::AFTER:
      return make<UInsertAfter>(args, atInsert, source, target, mm);
  }
  // Every enumerator returns above, so only a value outside InsertForm gets here. A new form needs
  // its own case.
  VANTOR_UNREACHABLE(u"XQBuild::insertExpr: an unknown form of insert");
}

ASTNode* deleteExpr(XQParserArgs* args, const yyltype& atDelete, ASTNode* target) {
  return make<UDelete>(args, atDelete, target, memory(args));
}

// Both operands have the same static type, so a swapped target and replacement would still
// compile; the target comes first here and in the other two-operand builders below.
ASTNode* replaceExpr(XQParserArgs* args, const yyltype& atReplace, ASTNode* target, ASTNode* replacement) {
  return make<UReplace>(args, atReplace, target, replacement, memory(args));
}

ASTNode* replaceValueExpr(XQParserArgs* args, const yyltype& atReplace, ASTNode* target, ASTNode* value) {
  return make<UReplaceValueOf>(args, atReplace, target, value, memory(args));
}

ASTNode* renameExpr(XQParserArgs* args, const yyltype& atRename, ASTNode* target, ASTNode* name) {
  return make<URename>(args, atRename, target, name, memory(args));
}

CopyBinding* copyBinding(XQParserArgs* args, const yyltype& atDollar, const XMLCh* name, ASTNode* expr) {
  XPath2MemoryManager* mm = memory(args);
  // Here the memory manager comes before the operands, unlike in the expression nodes of this
  // file.
  return make<CopyBinding>(args, atDollar, mm, name, expr);
}

CopyBindings* copyBindings(XQParserArgs* args, CopyBinding* first) {
  // The list comes from UTransform, the class that receives it in transformExpr, and not from
  // newList.
  CopyBindings* bindings = UTransform::newBindings(memory(args));
  bindings->push_back(first);
  return bindings;
}

ASTNode* transformExpr(XQParserArgs* args, const yyltype& atCopy, CopyBindings* bindings, ASTNode* modify,
                       ASTNode* returnExpr) {
  // The modify expression goes before the return expression, and the compiler cannot tell the two
  // apart.
  return make<UTransform>(args, atCopy, bindings, modify, returnExpr, memory(args));
}

}  // namespace XQBuild
