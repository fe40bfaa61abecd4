// fn:function-arity.
#include <vantor/functions/functionitem/FunctionFunctionArity.hpp>

#include "functions/LiteralFolding.hpp"

#include <vantor/ast/StaticType.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/items/FunctionRef.hpp>
#include <vantor/utils/MAPM.hpp>

// Finds how many parameters a function item takes. Typing replaces the call with an integer
// literal when the static type of the argument already fixes the number; otherwise createSequence
// asks the function item at run time.
const XMLCh FunctionFunctionArity::name[] = u"function-arity";
const char FunctionFunctionArity::signature[] = "($function as function(*)) as xs:integer";

FunctionFunctionArity::FunctionFunctionArity(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionFunctionArity::~FunctionFunctionArity() = default;

ASTNode* FunctionFunctionArity::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clearExceptType();
  calculateSRCForArguments(context, false);
  if (context == nullptr) return this;
  const StaticAnalysis& argument = getArguments()[0]->getStaticAnalysis();
  const StaticType& type = argument.getStaticType();
  // Without a return type the function part says nothing about the arity.
  if (!isFoldable(argument) || type.getReturnType() == nullptr || type.getMinArgs() != type.getMaxArgs()) return this;
  // With a minimum and maximum of 2 the call becomes the literal 2; with 1 and 2 it stays for run
  // time.
  ASTNode* literal = foldedInteger(type.getMinArgs(), context, this);
  if (literal == nullptr) return this;
  // Given up only once the literal exists, since a null literal means that this call itself is
  // returned.
  release();
  return literal;
}

Sequence FunctionFunctionArity::createSequence(DynamicContext* context, int) const {
  const Item::Ptr item = getParamNumber(1, context)->next(context);
  // The signature demands exactly one function item, so there is no null test and the cast is
  // unchecked.
  const unsigned int arity = static_cast<const FunctionRef*>(item.get())->getNumArgs();
  return Sequence(context->getItemFactory()->createInteger(MAPM(static_cast<long long>(arity)), context),
                  context->getMemoryManager());
}
