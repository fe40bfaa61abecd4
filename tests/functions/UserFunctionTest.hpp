// The fixture of the user-function and global-variable tests: declarations
// built by hand as the prolog builds them, and the query's resolution and
// typing steps run over them in its order.
#pragma once

#include <vantor/ast/XQGlobalVariable.hpp>
#include <vantor/context/VariableTypeStore.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/functions/XQUserFunctionInstance.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include "operators/OperatorTest.hpp"
#include "support/TestTyper.hpp"

#include <utility>
#include <vector>

namespace vt {

class UserFunctionTest : public OperatorTest {
protected:
  /// One parameter: its lexical name and its type (null for item()*).
  using Param = std::pair<const char*, SequenceType*>;

  UserFunctionTest() {
    context.setNamespaceBinding(u"local", XQUserFunction::XMLChXQueryLocalFunctionsURI);
    context.setNamespaceBinding(u"fn", XQFunction::XMLChFunctionURI);
  }

  SequenceType* integerType() { return build.atomicType("integer", SequenceType::OCCURS_ONCE); }

  /// A signature with parameters located at the builder's position.
  FunctionSignature* signature(const std::vector<Param>& params, SequenceType* returnType = nullptr) {
    XPath2MemoryManager* mm = build.mm();
    VectorOfArgumentSpecs* specs = nullptr;
    if (!params.empty()) {
      specs =
          new (mm->allocate(sizeof(VectorOfArgumentSpecs))) VectorOfArgumentSpecs(VantorAllocator<ArgumentSpec*>(mm));
      for (const Param& param : params) {
        ArgumentSpec* spec = new (mm)
            ArgumentSpec(mm->getPooledString(param.first), param.second != nullptr ? param.second : anyItems(), mm);
        spec->setLocationInfo(build.location());
        specs->push_back(spec);
      }
    }
    return new (mm) FunctionSignature(specs, returnType, mm);
  }

  SequenceType* anyItems() { return build.kindType(SequenceType::ItemType::ANY_ITEM_TEST, SequenceType::OCCURS_ANY); }

  /// A prolog function declaration (`body` null: external), located at the builder's position.
  XQUserFunction* declare(const char* qname, const std::vector<Param>& params, ASTNode* body,
                          SequenceType* returnType = nullptr) {
    return declareWith(qname, signature(params, returnType), body);
  }
  XQUserFunction* declareWith(const char* qname, FunctionSignature* sig, ASTNode* body) {
    XPath2MemoryManager* mm = build.mm();
    XQUserFunction* function = new (mm) XQUserFunction(mm->getPooledString(qname), sig, body, true, mm);
    function->setLocationInfo(build.location());
    functions.push_back(function);
    return function;
  }
  XQGlobalVariable* global(const char* qname, ASTNode* value, SequenceType* type = nullptr, bool isParam = false) {
    XPath2MemoryManager* mm = build.mm();
    XQGlobalVariable* variable = new (mm) XQGlobalVariable(mm->getPooledString(qname), type, value, mm, isParam);
    variable->setLocationInfo(build.location());
    globals.push_back(variable);
    return variable;
  }

  /// What a query's static resolution does with its declarations.
  void resolveDeclarations() {
    for (XQUserFunction* function : functions) function->resolveName(&context);
    for (XQGlobalVariable* variable : globals) variable->resolveName(&context);
    for (XQUserFunction* function : functions) {
      function->staticResolutionStage1(&context);
      context.addCustomFunction(function);
    }
    for (XQGlobalVariable* variable : globals) variable->staticResolution(&context);
    for (XQUserFunction* function : functions) function->staticResolutionStage2(&context);
  }
  /// What a query's static typing does: globals declared, typed once each,
  /// then every function typed once, each typing start from fresh states.
  void typeDeclarations() {
    for (XQGlobalVariable* variable : globals) {
      variable->resetStaticTypingOnce();
      context.getVariableTypeStore()->declareGlobalVar(variable->getVariableURI(), variable->getVariableLocalName(),
                                                       variable->getStaticAnalysis(), variable);
    }
    typer.setGlobalsOrder(&globalsOrder);
    for (XQGlobalVariable* variable : globals) {
      resetFunctions();
      variable->staticTypingOnce(&context, &typer);
    }
    typer.setGlobalsOrder(nullptr);
    for (XQUserFunction* function : functions) {
      resetFunctions();
      function->staticTypingOnce(&context, &typer);
    }
  }
  void compileDeclarations() {
    resolveDeclarations();
    typeDeclarations();
  }
  void resetFunctions() {
    for (XQUserFunction* function : functions) function->resetStaticTypingOnce();
  }
  /// Binds the globals for one run, in list order.
  void executeGlobals() {
    for (const XQGlobalVariable* variable : globals) variable->execute(dynamic.get());
  }

  std::vector<XQUserFunction*> functions;
  std::vector<XQGlobalVariable*> globals;
  StaticTyper::GlobalVariables globalsOrder;
  TestTyper typer{&context};
};

}  // namespace vt
