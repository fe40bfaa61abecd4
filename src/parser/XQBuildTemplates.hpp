// The builder functions of the template extension (declarations, calls,
// modes, with-params) and of the match patterns, which the stylesheet
// rules share.
#pragma once

#include "parser/XQParserArgs.hpp"
#include "parser/XQParserTypes.hpp"

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/XQStep.hpp>
#include <vantor/ast/XQTemplateArgument.hpp>
#include <vantor/context/TemplateMode.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/functions/XQUserFunction.hpp>

#include <xercesc/util/XercesDefs.hpp>

class NodeTest;

namespace XQBuild {

// Template declarations and calls.

/// A template declaration: `name` null for a rule without one; `patterns`
/// null without "matches", and then `modes` is ignored (a named template
/// has no modes); without `hasParamList` the signature has neither
/// parameters nor a result type. The patterns' default priorities are
/// taken over (`takePatternPriorities`).
XQUserFunction* templateDecl(XQParserArgs* args, const yyltype& at, const XMLCh* name, XQUserFunction::ModeList* modes,
                             VectorOfASTNodes* patterns, bool hasParamList, VectorOfArgumentSpecs* params,
                             SequenceType* returnType, ASTNode* body);
/// The empty modes section: the default mode alone, at `at`.
XQUserFunction::ModeList* defaultModes(XQParserArgs* args, const yyltype& at);
/// A new mode list holding `first`.
XQUserFunction::ModeList* modeList(XQParserArgs* args, TemplateMode* first);
/// A mode at `at`: named by the lexical `qname` for MODE_NAMED, else of `state`.
TemplateMode* templateMode(XQParserArgs* args, const yyltype& at, TemplateMode::State state,
                           const XMLCh* qname = nullptr);
ASTNode* callTemplate(XQParserArgs* args, const yyltype& at, const XMLCh* name, VectorOfTemplateArguments* arguments);
/// `mode` null for no mode; `arguments` may be null.
ASTNode* applyTemplates(XQParserArgs* args, const yyltype& at, ASTNode* select, TemplateMode* mode,
                        VectorOfTemplateArguments* arguments);
/// "$" name type ":=" value: the value goes through the function conversion
/// rules of `type`, at the type's own place.
XQTemplateArgument* templateArgument(XQParserArgs* args, const yyltype& at, const XMLCh* name, SequenceType* type,
                                     ASTNode* value);
VectorOfTemplateArguments* templateArgumentList(XQParserArgs* args, XQTemplateArgument* first);

// Match patterns. Each alternative becomes an expression that gives a
// non-empty result exactly when its context item matches: the last step a
// self step, the steps and starts to its left predicates on the parent or
// ancestor axis.

/// A new pattern list holding `path`; each alternative's default priority
/// is recorded for the template that takes the list.
VectorOfASTNodes* patternList(XQParserArgs* args, const yyltype& at, ASTNode* path);
VectorOfASTNodes* addPattern(XQParserArgs* args, const yyltype& at, VectorOfASTNodes* patterns, ASTNode* path);
/// Gives `tp` the default priority of each of its patterns, as recorded
/// while the patterns were built.
void takePatternPriorities(XQParserArgs* args, XQUserFunction* tp);
/// "/" alone: self::document-node().
ASTNode* rootPattern(XQParserArgs* args, const yyltype& at);
/// A leading "/" (the parent axis) or "//" (the ancestor axis): a document node there.
ASTNode* patternStart(XQParserArgs* args, const yyltype& at, XQStep::Axis axis);
/// start step: the step filtered by the start.
ASTNode* startedPattern(XQParserArgs* args, const yyltype& at, ASTNode* start, ASTNode* step);
/// left "/" step (`axis` PARENT) or left "//" step (ANCESTOR).
ASTNode* pathPattern(XQParserArgs* args, const yyltype& at, ASTNode* left, XQStep::Axis axis, ASTNode* step);
/// id(value): a call of fn:id.
ASTNode* idPattern(XQParserArgs* args, const yyltype& at, ASTNode* value);
/// key(name, value): no xsl:key can be declared, so always XTDE1260.
[[noreturn]] void keyPattern(XQParserArgs* args, const yyltype& at, const XMLCh* name);
/// id(...) alone: the candidate must be among the nodes it gives.
ASTNode* idKeyPattern(XQParserArgs* args, const yyltype& at, ASTNode* idKey);
/// id(...) "/" step or "//" step: a parent or ancestor among those nodes.
ASTNode* idKeyPathPattern(XQParserArgs* args, const yyltype& at, ASTNode* idKey, XQStep::Axis axis, ASTNode* step);
/// The axis and test of a step: `axis` CHILD or ATTRIBUTE as written, or
/// SELF for none written (the attribute axis for attribute tests, the
/// child axis otherwise).
ASTNode* patternAxis(XQParserArgs* args, const yyltype& at, XQStep::Axis axis, NodeTest* test);
/// "[" expression "]" appended to a step's predicates (a new list when `predicates` is null).
VectorOfASTNodes* patternPredicate(XQParserArgs* args, const yyltype& at, VectorOfASTNodes* predicates,
                                   ASTNode* expression);
/// One step: the self step of `axisStep`'s test with its predicates.
ASTNode* patternStep(XQParserArgs* args, const yyltype& at, ASTNode* axisStep, VectorOfASTNodes* predicates);

}  // namespace XQBuild
