// The builder functions of the module and prolog rules and of the
// function-declaration and function-signature entry modes.
#pragma once

#include "parser/XQParserArgs.hpp"
#include "parser/XQParserTypes.hpp"

#include <vantor/ast/ASTNode.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/functions/FunctionSignature.hpp>

#include <xercesc/util/XercesDefs.hpp>

class XQUserFunction;

namespace XQBuild {

/// The kinds of prolog declaration the order check tells apart.
enum class PrologEntry { SETTER, IMPORT, NAMESPACE, DEFAULT_NAMESPACE, FT_OPTION };
/// The setters, each allowed once per module.
enum class Setter {
  ORDERING_MODE,
  BOUNDARY_SPACE,
  DEFAULT_COLLATION,
  BASE_URI,
  CONSTRUCTION,
  EMPTY_ORDER,
  COPY_NAMESPACES,
  DEFAULT_ELEMENT_NS,
  DEFAULT_FUNCTION_NS,
  REVALIDATION
};
/// The function options, as the keywords read.
enum class FunctionOption { PRIVATE, PUBLIC, DETERMINISTIC, NONDETERMINISTIC, UPDATING };

/// "1.0" turns the 3.0 syntax off for the rest of the text; "3.0" needs a
/// 3.0 context; anything else is XQST0031 at `at`.
void versionDecl(XQParserArgs* args, const yyltype& at, const XMLCh* version);
/// XQST0087 at `at` unless `encoding` is an EncName.
void encodingDecl(XQParserArgs* args, const yyltype& at, const XMLCh* encoding);
/// A first-half declaration after a variable, function or option
/// declaration raises the order message at the declaration's start.
void checkPrologOrder(XQParserArgs* args, const yyltype& at, PrologEntry entry);
/// A variable, function, template or option declaration starts the second half.
void startSecondHalf(XQParserArgs* args);
/// Checks that `setter` is the first of its kind (raising at `at`, the "declare").
void checkSetter(XQParserArgs* args, const yyltype& at, Setter setter);
/// After the setter check, the collation must exist: XQST0038 at `atURI`.
void defaultCollation(XQParserArgs* args, const yyltype& atURI, const XMLCh* uri);
/// After the setter check: a relative URI is taken against the base URI
/// the query had from outside, when it had one.
void baseURIDecl(XQParserArgs* args, const XMLCh* uri);
/// Registers a prefix of this module's declarations: XQST0033 at `at` when
/// bound once already; then binds it.
void bindPrologPrefix(XQParserArgs* args, const yyltype& at, const XMLCh* prefix, const XMLCh* uri);
/// The namespace URI of an option name, which must have a bound prefix (XPST0081 at `atName` otherwise).
const XMLCh* optionURI(XQParserArgs* args, const yyltype& atName, const XMLCh* name);
/// "declare option": the library's own options take effect, others are ignored.
void optionDecl(XQParserArgs* args, const yyltype& atName, const XMLCh* name, const yyltype& atValue,
                const XMLCh* value);
/// Makes the query a library module of `uri` and binds the prefix.
void moduleDecl(XQParserArgs* args, const yyltype& atPrefix, const XMLCh* prefix, const yyltype& atURI,
                const XMLCh* uri);
/// A schema import: `prefix` null without one, "" for the default element namespace.
void schemaImport(XQParserArgs* args, const yyltype& atImport, const yyltype& atPrefix, const XMLCh* prefix,
                  const XMLCh* uri, VectorOfStrings* locations);
/// A module import, processed at once; `prefix` null without one.
void moduleImport(XQParserArgs* args, const yyltype& atImport, const yyltype& atPrefix, const XMLCh* prefix,
                  const yyltype& atURI, const XMLCh* uri, VectorOfStrings* locations);
/// A new list of location hints holding `first`.
VectorOfStrings* locationList(XQParserArgs* args, const XMLCh* first);

/// A global variable declaration, appended to the query; `value` null for external.
void varDecl(XQParserArgs* args, const yyltype& atDeclare, const XMLCh* name, SequenceType* type, ASTNode* value);
/// A fresh signature for the options about to be read.
FunctionSignature* functionOptions(XQParserArgs* args);
/// Records one option; a repeated one is XQST0106 (XPST0003 for "updating") at `at`.
void addFunctionOption(XQParserArgs* args, const yyltype& at, FunctionSignature* signature, FunctionOption option);
/// One parameter, located at its "$".
ArgumentSpec* param(XQParserArgs* args, const yyltype& atDollar, const XMLCh* name, SequenceType* type);
VectorOfArgumentSpecs* paramList(XQParserArgs* args, ArgumentSpec* first);
/// Completes `signature` with the parameters and the return type (either may be null).
FunctionSignature* signature(FunctionSignature* signature, VectorOfArgumentSpecs* params, SequenceType* returnType);
/// A prolog function (`body` null: external), located at "declare".
XQUserFunction* functionDecl(XQParserArgs* args, const yyltype& atDeclare, const XMLCh* name,
                             FunctionSignature* signature, ASTNode* body);
/// Appends a prolog function to the query.
void addFunction(XQParserArgs* args, XQUserFunction* function);

}  // namespace XQBuild

namespace XQBuild {

// The delayed-module entry mode: the tables of a built-in module written in
// XQuery, printed on standard output as the rules are reduced.

/// The head of the output and the three string arrays; stores the prefix.
void delayedModule(XQParserArgs* args, const XMLCh* prefix, const XMLCh* uri);
/// The start of the function records.
void delayedFunctions(XQParserArgs* args);
/// One function record: name, arity, privacy, position and the text from
/// "declare" up to the separator.
void delayedFunction(XQParserArgs* args, const yyltype& declaration, const yyltype& separator,
                     const XQUserFunction* function);
/// The terminating record and the module record.
void delayedModuleEnd(XQParserArgs* args);

}  // namespace XQBuild
