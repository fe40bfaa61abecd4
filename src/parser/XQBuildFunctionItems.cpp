// Builder functions of the function-item rules: named function references,
// inline functions, dynamic calls and partial application with "?".
#include "parser/XQBuild.hpp"

#include "lexer/Lexer.hpp"

#include <vantor/ast/XQFunctionDeref.hpp>
#include <vantor/ast/XQFunctionRef.hpp>
#include <vantor/ast/XQInlineFunction.hpp>
#include <vantor/ast/XQPartialApply.hpp>
#include <vantor/functions/XQFunctionCall.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/utils/XPath2NSUtils.hpp>

#include <algorithm>

namespace {

// A null entry stands for a "?" argument, as returned by `argumentPlaceholder`. A null list means
// a call without arguments and has no placeholder.
bool hasPlaceholder(const VectorOfASTNodes* arguments) {
  return arguments != nullptr && std::find(arguments->begin(), arguments->end(), nullptr) != arguments->end();
}

/// The function a reference of an arity beyond the limit names: none. The
/// error is the one resolution raises for an unknown function, with the
/// arity as written.
[[noreturn]] void raiseArityOutOfRange(XQParserArgs* args, const yyltype& nameAt, const XMLCh* name,
                                       const XMLCh* digits) {
  XPath2MemoryManager* mm = XQBuild::memory(args);
  const LocationInfo where = XQBuild::location(args, nameAt);
  const XMLCh* prefix = XPath2NSUtils::getPrefix(name, mm);
  // An unprefixed function name belongs to the default function namespace, not to the default
  // element namespace.
  const XMLCh* uri = prefix != nullptr && *prefix != 0 ? args->context->getUriBoundToPrefix(prefix, &where)
                                                       : args->context->getDefaultFuncNS();
  // The arity is passed as text because the number was never fully computed; `functionRef` has
  // already skipped its leading zeros.
  XQFunctionCall::raiseUndefined(u"XQFunctionRef::staticResolution", uri, XPath2NSUtils::getLocalName(name), digits,
                                 &where);
}

}  // namespace

namespace XQBuild {

ASTNode* staticCall(XQParserArgs* args, const yyltype& nameAt, const yyltype& parenAt, const XMLCh* name,
                    VectorOfASTNodes* arguments) {
  if (!hasPlaceholder(arguments)) return functionCall(args, nameAt, name, arguments);
  XPath2MemoryManager* mm = memory(args);
  // Placeholders count towards the arity: "f(1, ?)" refers to the two-argument f and then binds
  // its first argument. The list cannot be null here, since a placeholder was found in it.
  ASTNode* function = make<XQFunctionRef>(args, nameAt, name, static_cast<unsigned int>(arguments->size()), mm);
  return make<XQPartialApply>(args, parenAt, function, arguments, mm);
}

ASTNode* functionRef(XQParserArgs* args, const yyltype& nameAt, const XMLCh* name, const XMLCh* arity) {
  // Skips leading zeros but keeps the last digit, so "007" becomes "7" and "000" becomes "0".
  const XMLCh* digits = arity;
  while (*digits == u'0' && digits[1] != 0) ++digits;
  unsigned long value = 0;
  for (const XMLCh* d = digits; *d != 0; ++d) {
    value = value * 10 + static_cast<unsigned long>(*d - u'0');
    // Testing after each digit stops the loop as soon as the limit is passed, so a digit string of
    // any length cannot overflow `value`.
    if (value > XQFunctionRef::MAX_ARITY) raiseArityOutOfRange(args, nameAt, name, digits);
  }
  return make<XQFunctionRef>(args, nameAt, name, static_cast<unsigned int>(value), memory(args));
}

ASTNode* inlineFunction(XQParserArgs* args, const yyltype& at, VectorOfArgumentSpecs* params, SequenceType* returnType,
                        ASTNode* body) {
  XPath2MemoryManager* mm = memory(args);
  FunctionSignature* signature = new (mm) FunctionSignature(params, returnType, mm);
  // An inline function has no name, hence the null. It is located on its own, as `make` locates
  // only the expression node around it.
  XQUserFunction* function = new (mm) XQUserFunction(nullptr, signature, body, /*isGlobal=*/false, mm);
  locate(args, at, function);
  return make<XQInlineFunction>(args, at, function, mm);
}

ASTNode* dynamicCall(XQParserArgs* args, const yyltype& functionAt, const yyltype& parenAt, ASTNode* function,
                     VectorOfASTNodes* arguments) {
  gateUnless3(args, functionAt, "DynamicFunctionInvocation");
  XPath2MemoryManager* mm = memory(args);
  // Replaces a missing list with an empty one, so both node types below receive a real list.
  if (arguments == nullptr) arguments = newList<VectorOfASTNodes>(args);
  if (hasPlaceholder(arguments)) return make<XQPartialApply>(args, parenAt, function, arguments, mm);
  return make<XQFunctionDeref>(args, parenAt, function, arguments, mm);
}

// The gate has to run here, where the position of "?" is known; the null returned carries no
// location.
ASTNode* argumentPlaceholder(XQParserArgs* args, const yyltype& at) {
  gateUnless3(args, at, "Argument");
  return nullptr;
}

}  // namespace XQBuild
