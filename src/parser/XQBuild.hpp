// The builder functions behind the grammar's actions: each makes the nodes
// or records of one rule, allocated in the parse's arena and located.
#pragma once

#include "parser/XQParserArgs.hpp"
#include "parser/XQParserTypes.hpp"

#include <vantor/ast/ASTNode.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/schema/SequenceType.hpp>

#include <xercesc/util/XercesDefs.hpp>

class QualifiedName;

/// Every function takes the parse's arguments and the place of the symbol
/// the design locates the result at. Errors are raised through the lexer,
/// so they carry the query's file, line and column and end the parse.
namespace XQBuild {

/// The namespace of the built-in core module, whose "to" is the range operator.
extern const XMLCh coreModuleNamespace[];

/// The arena of the parse: the lexer's memory manager.
XPath2MemoryManager* memory(XQParserArgs* args);
/// Gives `node` the file of the lexer and the first line and column of `at`,
/// unless it has a line already.
void locate(XQParserArgs* args, const yyltype& at, LocationInfo* node);
/// A new empty list in the arena; it is never destroyed, the arena frees its storage.
template <class List>
List* newList(XQParserArgs* args) {
  XPath2MemoryManager* mm = memory(args);
  return new (mm->allocate(sizeof(List))) List(typename List::allocator_type(mm));
}
/// The place of `at`, for context operations that may raise.
LocationInfo location(XQParserArgs* args, const yyltype& at);
/// Raises `message` at `at` (" [err:XPST0003]" appended unless it has a code).
[[noreturn]] void raise(XQParserArgs* args, const yyltype& at, const char* message);
/// Raises the invalid-syntax error naming `construct` when the lexer's
/// language has any of `forbiddenBits`.
void gateIfAny(XQParserArgs* args, const yyltype& at, unsigned int forbiddenBits, const char* construct);
/// Raises it when the language lacks the 3.0 bit.
void gateUnless3(XQParserArgs* args, const yyltype& at, const char* construct);

// Module frame.

/// Binds the built-in prefixes of the XQuery entry modes (xs, xsi, fn,
/// local, err, vantor), or with `xpath` only vantor, skipping those the
/// module's own declarations have bound.
void bindBuiltinNamespaces(XQParserArgs* args, bool xpath);
/// Sets the query body.
void queryBody(XQParserArgs* args, ASTNode* body);

// Expressions.

/// The comma: appends to a sequence on the left, else a new sequence of both.
ASTNode* comma(XQParserArgs* args, const yyltype& at, ASTNode* left, ASTNode* right);
/// "(" ")".
ASTNode* emptySequence(XQParserArgs* args, const yyltype& at);
ASTNode* ifExpr(XQParserArgs* args, const yyltype& at, ASTNode* test, ASTNode* whenTrue, ASTNode* whenFalse);
/// Or and And over any number of operands: a left operand that is already
/// the same operator takes the right one as a further operand.
ASTNode* orExpr(XQParserArgs* args, const yyltype& at, ASTNode* left, ASTNode* right);
ASTNode* andExpr(XQParserArgs* args, const yyltype& at, ASTNode* left, ASTNode* right);
/// "to": a call of the core module's function "to".
ASTNode* range(XQParserArgs* args, const yyltype& at, ASTNode* from, ASTNode* to);
ASTNode* treatAs(XQParserArgs* args, const yyltype& at, ASTNode* expr, SequenceType* type);
ASTNode* castableAs(XQParserArgs* args, const yyltype& at, ASTNode* expr, SequenceType* type);
ASTNode* castAs(XQParserArgs* args, const yyltype& at, ASTNode* expr, SequenceType* type);
ASTNode* variable(XQParserArgs* args, const yyltype& at, const XMLCh* name);
ASTNode* contextItem(XQParserArgs* args, const yyltype& at);
ASTNode* orderingChange(XQParserArgs* args, const yyltype& at, StaticContext::NodeSetOrdering ordering,
                        ASTNode* expr);
/// A call by name; a null `arguments` is the empty list.
ASTNode* functionCall(XQParserArgs* args, const yyltype& at, const XMLCh* name, VectorOfASTNodes* arguments);
/// A new argument list in the arena holding `first`.
VectorOfASTNodes* argumentList(XQParserArgs* args, ASTNode* first);

/// Checks one pragma's name: it needs a prefix, bound in the static context.
void pragma(XQParserArgs* args, const yyltype& at, const XMLCh* name);
/// The extension expression: its body, the pragmas being ignored; a null
/// body is XQST0079 at the first pragma.
ASTNode* extensionExpr(XQParserArgs* args, const yyltype& first, ASTNode* body);

// Literals and names.

ASTNode* integerLiteral(XQParserArgs* args, const yyltype& at, const XMLCh* text);
ASTNode* decimalLiteral(XQParserArgs* args, const yyltype& at, const XMLCh* text);
ASTNode* doubleLiteral(XQParserArgs* args, const yyltype& at, const XMLCh* text);
ASTNode* stringLiteral(XQParserArgs* args, const yyltype& at, const XMLCh* text);
QualifiedName* qname(XQParserArgs* args, const XMLCh* text);
/// A name that must have no prefix.
const XMLCh* ncname(XQParserArgs* args, const yyltype& at, const XMLCh* text);

// Sequence types.

/// item()* located at `at`: the type of an undeclared variable.
SequenceType* defaultType(XQParserArgs* args, const yyltype& at);
/// "as" SequenceType in a declaration: not in XPath or XSLT.
SequenceType* typeDeclaration(XQParserArgs* args, const yyltype& at, SequenceType* type);
SequenceType* singleType(XQParserArgs* args, const yyltype& at, QualifiedName* atomicType, bool optional);
SequenceType* sequenceType(XQParserArgs* args, const yyltype& at, SequenceType::ItemType* itemType,
                           SequenceType::OccurrenceIndicator occurrence);
/// empty-sequence().
SequenceType* emptySequenceType(XQParserArgs* args, const yyltype& at);
SequenceType::ItemType* itemType(XQParserArgs* args, SequenceType::ItemType::ItemTestType test,
                                 QualifiedName* name = nullptr, QualifiedName* type = nullptr);
SequenceType::ItemType* functionTest(XQParserArgs* args, VectorOfSequenceTypes* argumentTypes,
                                     SequenceType* returnType);
VectorOfSequenceTypes* sequenceTypeList(XQParserArgs* args, SequenceType* first);
/// A URI literal with its whitespace collapsed; XQST0046 when it is not a URI.
const XMLCh* uriLiteral(XQParserArgs* args, const yyltype& at, const XMLCh* text);

}  // namespace XQBuild
