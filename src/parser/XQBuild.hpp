// The builder functions behind the grammar's actions: each makes the nodes
// or records of one rule, allocated in the parse's arena and located.
#pragma once

#include "parser/XQParserArgs.hpp"
#include "parser/XQParserTypes.hpp"

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/XQStep.hpp>
#include <vantor/context/DocumentCacheEnums.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/schema/SequenceType.hpp>

#include <xercesc/util/XercesDefs.hpp>

#include <utility>

class NodeTest;
class QualifiedName;
class TupleNode;

/// Every function takes the parse's arguments and the place of the symbol
/// the design locates the result at. Errors are raised through the lexer,
/// so they carry the query's file, line and column and end the parse.
namespace XQBuild {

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
/// A new node or record of `T` in the parse's arena, located at `at`.
template <class T, class... Args>
T* make(XQParserArgs* args, const yyltype& at, Args&&... ctorArgs) {
  T* node = new (memory(args)) T(std::forward<Args>(ctorArgs)...);
  locate(args, at, node);
  return node;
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
/// Raises it when the language has neither the 3.0 bit nor the extensions.
void gateUnless3OrExtensions(XQParserArgs* args, const yyltype& at, const char* construct);

// Module frame.

/// Binds the built-in prefixes of the XQuery entry modes (xs, xsi, fn,
/// local, err, vantor), or with `xpath` only vantor, skipping those the
/// module's own declarations have bound.
void bindBuiltinNamespaces(XQParserArgs* args, bool xpath);
/// Sets the query body; with the Update bit, wrapped in the node that applies
/// its updates, located at `at`.
void queryBody(XQParserArgs* args, const yyltype& at, ASTNode* body);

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
/// The binary operators built from an operand pair, besides or, and and the general comparisons.
enum class BinaryOperator {
  PLUS, MINUS, MULTIPLY, DIVIDE, INTEGER_DIVIDE, MOD, EQ, NE, LT, LE, GT, GE, IS, UNION, INTERSECT, EXCEPT
};
ASTNode* binary(XQParserArgs* args, const yyltype& at, BinaryOperator op, ASTNode* left, ASTNode* right);
/// The comparison operations of `GeneralComp`: 0 "=", 1 "!=", 2 "<", 3 "<=", 4 ">", 5 ">=".
ASTNode* generalComparison(XQParserArgs* args, const yyltype& at, int operation, ASTNode* left, ASTNode* right);
/// "<<" (`before`) or ">>".
ASTNode* orderComparison(XQParserArgs* args, const yyltype& at, bool before, ASTNode* left, ASTNode* right);
/// Unary "-" or, with `positive`, "+".
ASTNode* unary(XQParserArgs* args, const yyltype& at, bool positive, ASTNode* operand);
/// "instance of": a typeswitch whose one case gives fn:true() and whose
/// default gives fn:false(); the default case sits at the operand.
ASTNode* instanceOf(XQParserArgs* args, const yyltype& at, ASTNode* expr, SequenceType* type);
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

// Function items.

/// A static call with arguments: with a "?" placeholder (a null entry)
/// among them, a partial application at `parenAt` of the reference to the
/// function of that arity; otherwise a call by name.
ASTNode* staticCall(XQParserArgs* args, const yyltype& nameAt, const yyltype& parenAt, const XMLCh* name,
                    VectorOfASTNodes* arguments);
/// name#arity. The arity is read as a decimal number; one above
/// `XQFunctionRef::MAX_ARITY` names no function (XPST0017).
ASTNode* functionRef(XQParserArgs* args, const yyltype& nameAt, const XMLCh* name, const XMLCh* arity);
/// An inline function over an anonymous definition; `params` may be null.
ASTNode* inlineFunction(XQParserArgs* args, const yyltype& at, VectorOfArgumentSpecs* params, SequenceType* returnType,
                        ASTNode* body);
/// E(args): a dynamic call, or with a placeholder a partial application;
/// null `arguments` is the empty list. Needs the 3.0 level, checked at `functionAt`.
ASTNode* dynamicCall(XQParserArgs* args, const yyltype& functionAt, const yyltype& parenAt, ASTNode* function,
                     VectorOfASTNodes* arguments);
/// "?" as an argument: null, at the 3.0 level only.
ASTNode* argumentPlaceholder(XQParserArgs* args, const yyltype& at);

/// Checks one pragma's name: it needs a prefix, bound in the static context.
void pragma(XQParserArgs* args, const yyltype& at, const XMLCh* name);
/// The extension expression: its body, the pragmas being ignored; a null
/// body is XQST0079 at the first pragma.
ASTNode* extensionExpr(XQParserArgs* args, const yyltype& first, ASTNode* body);

// Paths and steps.

/// "/" alone: the context item's root, treated as exactly one document node
/// (XPDY0050 otherwise); with `relative`, a path from that root.
ASTNode* rootPath(XQParserArgs* args, const yyltype& at, ASTNode* relative = nullptr);
/// "//" R: the root, descendant-or-self::node(), then R.
ASTNode* rootDescendantPath(XQParserArgs* args, const yyltype& at, ASTNode* relative);
/// A / B: B appended to the path A is, or to a new path over A.
ASTNode* childPath(XQParserArgs* args, const yyltype& leftAt, ASTNode* left, ASTNode* right);
/// A // B: descendant-or-self::node() (at `slashesAt`) between A and B.
ASTNode* descendantPath(XQParserArgs* args, const yyltype& leftAt, const yyltype& slashesAt, ASTNode* left,
                        ASTNode* right);
/// X [ P ]; `reverse` counts positions from the end (after a reverse step).
ASTNode* predicate(XQParserArgs* args, const yyltype& at, ASTNode* expr, ASTNode* predicateExpr, bool reverse);
ASTNode* documentOrder(XQParserArgs* args, const yyltype& at, ASTNode* expr);
/// A step on an explicit axis; a name test gets the axis's principal kind.
ASTNode* axisStep(XQParserArgs* args, const yyltype& at, XQStep::Axis axis, NodeTest* test);
/// A test alone: the attribute axis for attribute() and schema-attribute(),
/// else the child axis.
ASTNode* abbreviatedStep(XQParserArgs* args, const yyltype& at, NodeTest* test);
/// "..": parent::node().
ASTNode* parentStep(XQParserArgs* args, const yyltype& at);
NodeTest* kindNodeTest(XQParserArgs* args, SequenceType::ItemType* itemType);
/// A QName as written; its prefix is resolved by static resolution.
NodeTest* nameNodeTest(XQParserArgs* args, const XMLCh* qname);
/// "*" (both null), "p:*" (the lexer gives `prefixStar` "p") or "*:n" (`starLocal` "n").
NodeTest* wildcardNodeTest(XQParserArgs* args, const XMLCh* prefixStar, const XMLCh* starLocal);

// FLWOR, quantified and typeswitch expressions.

/// A for binding: the declared type widened to zero or more checks the
/// binding sequence. `typeAt` is the type declaration's place.
TupleNode* forBinding(XQParserArgs* args, const yyltype& at, const yyltype& typeAt, const XMLCh* name,
                      SequenceType* type, const XMLCh* positional, ASTNode* expr);
/// "at $i": refused in XPath and XSLT.
const XMLCh* positionalVar(XQParserArgs* args, const yyltype& at, const XMLCh* name);
TupleNode* letBinding(XQParserArgs* args, const yyltype& at, const yyltype& typeAt, const XMLCh* name,
                      SequenceType* type, ASTNode* expr);
TupleNode* whereClause(XQParserArgs* args, const yyltype& at, ASTNode* condition);
TupleNode* countClause(XQParserArgs* args, const yyltype& at, const XMLCh* name);
/// Absent empty handling, for `orderSpec`.
constexpr int EMPTY_HANDLING_DEFAULT = -1;
/// One order key: atomized, untyped values promoted to strings, at most one
/// item; `empty` is 0, OrderByTuple::EMPTY_LEAST or EMPTY_HANDLING_DEFAULT;
/// `collation` is null for the default collation.
TupleNode* orderSpec(XQParserArgs* args, const yyltype& at, ASTNode* key, int direction, int empty,
                     const yyltype& collationAt, const XMLCh* collation);
/// Appends a further key: it becomes the parent of the key that has none yet.
TupleNode* addOrderSpec(TupleNode* list, TupleNode* spec);
/// The order-by clause: without "stable" the key first in the pipeline is unstable.
TupleNode* orderByClause(TupleNode* list, bool stable);
/// Chain `later` below `earlier`: the first tuple of `later` gets `earlier`'s last as parent.
TupleNode* attach(TupleNode* earlier, TupleNode* later);
/// Attaches an order-by clause; a second one in the chain is an error at every level.
TupleNode* attachOrderBy(XQParserArgs* args, TupleNode* earlier, TupleNode* orderBy);
/// The FLWOR expression: a context clause first, the XQuery 1.0 clause
/// order checked unless the language is 3.0, then the return.
ASTNode* flwor(XQParserArgs* args, const yyltype& first, const yyltype& returnAt, TupleNode* clauses,
               ASTNode* returnExpr);
/// A quantified binding: a for binding without a positional variable.
TupleNode* quantifiedBinding(XQParserArgs* args, const yyltype& at, const yyltype& typeAt, const XMLCh* name,
                             SequenceType* type, ASTNode* expr);
ASTNode* quantified(XQParserArgs* args, const yyltype& keywordAt, const yyltype& satisfiesAt, bool every,
                    TupleNode* bindings, ASTNode* satisfies);
/// One SequenceType of a case; further ones after "|" need the 3.0 level.
VectorOfSequenceTypes* caseTypeUnion(XQParserArgs* args, const yyltype& barAt, VectorOfSequenceTypes* types,
                                     SequenceType* type);
/// A case clause: one case per type, each with its own copy of the return expression.
XQTypeswitch::Cases* caseClause(XQParserArgs* args, const yyltype& at, const XMLCh* variable,
                                VectorOfSequenceTypes* types, ASTNode* returnExpr);
XQTypeswitch::Cases* appendCases(XQTypeswitch::Cases* list, XQTypeswitch::Cases* more);
XQTypeswitch::Case* defaultCase(XQParserArgs* args, const yyltype& at, const XMLCh* variable, ASTNode* returnExpr);
ASTNode* typeswitch(XQParserArgs* args, const yyltype& at, ASTNode* operand, XQTypeswitch::Cases* cases,
                    XQTypeswitch::Case* defaultCase);

// Node constructors and the validate expression.

/// Raises the invalid-syntax error "Constructor" in XPath and XSLT.
void gateConstructor(XQParserArgs* args, const yyltype& at);
/// The name of a direct constructor, or of a computed one written as a
/// name: element names take the default element namespace, attribute names not.
ASTNode* directName(XQParserArgs* args, const yyltype& at, const XMLCh* qname, bool element);
/// A start tag's name that the lexer read as a namespace declaration:
/// plain "xmlns" is an ordinary name, "xmlns:p" raises XPST0081.
const XMLCh* xmlnsElementName(XQParserArgs* args, const yyltype& at, const XMLCh* name);
/// `<name attributes/>`, or with content (a null list is no content).
ASTNode* directElement(XQParserArgs* args, const yyltype& at, const yyltype& nameAt, const XMLCh* name,
                       VectorOfASTNodes* attributes, VectorOfASTNodes* content);
/// `<name attributes>content</endName>`: the end tag must repeat the start
/// tag's name as written, else "Close tag does not match open tag" at `endAt`.
ASTNode* directElement(XQParserArgs* args, const yyltype& at, const yyltype& nameAt, const XMLCh* name,
                       VectorOfASTNodes* attributes, VectorOfASTNodes* content, const yyltype& endAt,
                       const XMLCh* endName);
/// Appends an ordinary attribute of value parts `value`.
VectorOfASTNodes* addAttribute(XQParserArgs* args, VectorOfASTNodes* attributes, const yyltype& at,
                               const XMLCh* name, VectorOfASTNodes* value);
/// Puts a namespace declaration attribute at the front of the list.
VectorOfASTNodes* addNamespaceDeclaration(XQParserArgs* args, VectorOfASTNodes* attributes, const yyltype& at,
                                          const XMLCh* name, VectorOfASTNodes* value);
/// Appends a piece of literal text as a string literal.
VectorOfASTNodes* appendText(XQParserArgs* args, VectorOfASTNodes* parts, const yyltype& at, const XMLCh* text);
/// Appends a constructor written straight in element content; an element
/// one is marked as part of its parent's construction.
VectorOfASTNodes* appendDirectConstructor(VectorOfASTNodes* parts, ASTNode* constructor);
/// Appends whitespace-only element content only under boundary-space preserve.
VectorOfASTNodes* appendBoundaryWhitespace(XQParserArgs* args, VectorOfASTNodes* parts, const yyltype& at,
                                           const XMLCh* text);
/// An enclosed expression in a namespace declaration's value: XQST0022 at `at`.
[[noreturn]] void enclosedInNamespaceDeclaration(XQParserArgs* args, const yyltype& at);
/// `<!--content-->`; null content is the zero-length string.
ASTNode* directComment(XQParserArgs* args, const yyltype& at, const yyltype& contentAt, const XMLCh* content);
/// `<?target content?>`.
ASTNode* directPI(XQParserArgs* args, const yyltype& at, const yyltype& targetAt, const XMLCh* target,
                  const yyltype& contentAt, const XMLCh* content);
/// The name token of a namespace or processing-instruction constructor as a
/// string literal; "Expecting an NCName, found a QName" for a prefixed one.
ASTNode* ncnameLiteral(XQParserArgs* args, const yyltype& at, const XMLCh* name);
ASTNode* computedDocument(XQParserArgs* args, const yyltype& at, ASTNode* content);
/// The computed constructors taking a content list: null content is "{" "}".
ASTNode* computedElement(XQParserArgs* args, const yyltype& at, ASTNode* name, ASTNode* content);
ASTNode* computedAttribute(XQParserArgs* args, const yyltype& at, ASTNode* name, ASTNode* content);
ASTNode* computedNamespace(XQParserArgs* args, const yyltype& at, ASTNode* prefix, ASTNode* content);
ASTNode* computedText(XQParserArgs* args, const yyltype& at, ASTNode* content);
ASTNode* computedComment(XQParserArgs* args, const yyltype& at, ASTNode* content);
/// Null content is an empty sequence located at `contentAt`.
ASTNode* computedPI(XQParserArgs* args, const yyltype& at, ASTNode* target, const yyltype& contentAt,
                    ASTNode* content);
ASTNode* validate(XQParserArgs* args, const yyltype& at, DocumentCacheEnums::ValidationMode mode, ASTNode* expr);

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
/// processing-instruction("target"): the literal with its whitespace
/// collapsed, XPTY0004 when that is no NCName.
QualifiedName* piTargetLiteral(XQParserArgs* args, const yyltype& at, const XMLCh* text);
/// A URI literal with its whitespace collapsed; XQST0046 when it is not a URI.
const XMLCh* uriLiteral(XQParserArgs* args, const yyltype& at, const XMLCh* text);

}  // namespace XQBuild
