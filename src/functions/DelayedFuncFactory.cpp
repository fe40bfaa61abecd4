// Functions written in XQuery, compiled in their module's context on the
// first call that needs them.
#include <vantor/functions/DelayedFuncFactory.hpp>

#include "lexer/XQLexer.hpp"
#include "parser/XQParser.hpp"
#include "parser/XQParserArgs.hpp"
#include "parser/XQTokens.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/optimizer/Optimizer.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/utils/XStr.hpp>

#include <algorithm>

namespace {

/// Unless dismissed, takes a definition whose resolution or typing failed
/// out of its module and the factory, so that no later call is made of it
/// and the next one compiles again and meets the same error.
class HalfBuiltFunction {
public:
  HalfBuiltFunction(XQQuery::UserFunctions& functions, XQUserFunction*& compiled)
    : functions_(functions), compiled_(compiled), function_(compiled) {}
  ~HalfBuiltFunction() {
    if (function_ == nullptr) return;
    functions_.erase(std::remove(functions_.begin(), functions_.end(), function_), functions_.end());
    compiled_ = nullptr;
  }
  HalfBuiltFunction(const HalfBuiltFunction&) = delete;
  HalfBuiltFunction& operator=(const HalfBuiltFunction&) = delete;
  void dismiss() { function_ = nullptr; }

private:
  XQQuery::UserFunctions& functions_;
  XQUserFunction*& compiled_;
  XQUserFunction* function_;
};

}  // namespace

DelayedFuncFactory::DelayedFuncFactory(const XMLCh* uri, const XMLCh* name, std::size_t numArgs, const XMLCh* text,
                                       int line, int column, XQQuery* module)
  : FuncFactory(uri, name, numArgs, numArgs, module->getStaticContext()->getMemoryManager()),
    text_(text),
    textUtf8_(nullptr),
    line_(line),
    column_(column),
    module_(module) {}

DelayedFuncFactory::DelayedFuncFactory(const XMLCh* uri, const XMLCh* name, std::size_t numArgs, const char* text,
                                       int line, int column, XQQuery* module)
  : FuncFactory(uri, name, numArgs, numArgs, module->getStaticContext()->getMemoryManager()),
    text_(nullptr),
    textUtf8_(text),
    line_(line),
    column_(column),
    module_(module) {}

DelayedFuncFactory::~DelayedFuncFactory() = default;

ASTNode* DelayedFuncFactory::createInstance(const VectorOfASTNodes& args, XPath2MemoryManager* mm) const {
  return compile(mm)->createInstance(args, mm);
}

XQUserFunction* DelayedFuncFactory::compile(XPath2MemoryManager* mm) const {
  if (function_ != nullptr) return function_;
  DynamicContext* context = module_->getStaticContext();
  if (text_ == nullptr) text_ = XStr(textUtf8_, context->getMemoryManager()).adopt();

  XQUserFunction* function = nullptr;
  {
    XQLexer lexer(mm, XQToken::LANG_FUNCDECL, module_->getFile(), line_, column_, text_);
    XQParserArgs args(&lexer, context, module_);
    XQParser::yyparse(&args);
    function = args.function;
  }
  function->setDelayed(true);
  // Set before the body is resolved: a call of the function inside its own
  // body (or through another function of the module) finds it here.
  function_ = function;
  XQQuery::UserFunctions& functions = module_->getFunctions();
  functions.push_back(function);
  HalfBuiltFunction undo(functions, function_);
  function->staticResolutionStage1(context);
  AutoDelete<Optimizer> chain(Vantor::createOptimizer(context, Vantor::PARSE_SKIP_EVALUATION_PASSES));
  XQUserFunction* optimized = chain->startOptimize(function);
  std::replace(functions.begin(), functions.end(), function, optimized);
  function_ = optimized;
  undo.dismiss();
  return function_;
}
