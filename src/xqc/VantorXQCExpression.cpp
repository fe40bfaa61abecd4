/*
 * Runs a compiled query and hands its answer back as a sequence. Each execution makes a fresh
 * engine context around the shared library and query, fills it from the application's dynamic
 * context when one is given, and passes that engine to the new sequence, which fetches its items
 * through it. The functions are static and reach the application through the C table that the
 * constructor fills.
 */
#include "VantorXQCExpression.hpp"

#include "VantorXQCDynamicContext.hpp"
#include "VantorXQCSequence.hpp"
#include "XQCEngineContext.hpp"
#include "XQCErrors.hpp"

#include <vantor/exceptions/XQException.hpp>

// Value-initialising the base clears the table before it is filled. Entries that share their name
// with a static method are qualified, because the bare name would mean the method.
VantorXQCExpression::VantorXQCExpression(std::shared_ptr<Vantor> library, std::shared_ptr<XQQuery> query)
  : XQC_Expression(), library_(std::move(library)), query_(std::move(query)) {
  create_context = createContext;
  XQC_Expression::execute = VantorXQCExpression::execute;
  get_interface = getInterface;
  XQC_Expression::free = VantorXQCExpression::free;
}

XQC_Error VantorXQCExpression::createContext(const XQC_Expression* expression, XQC_DynamicContext** context) {
  if (expression == nullptr || context == nullptr) return XQC_INVALID_ARGUMENT;
  return xqc::guarded([&] {
    *context = new VantorXQCDynamicContext(of(expression)->library_);
    return XQC_NO_ERROR;
  });
}

XQC_Error VantorXQCExpression::execute(const XQC_Expression* expression, const XQC_DynamicContext* context,
                                       XQC_Sequence** sequence) {
  if (expression == nullptr || sequence == nullptr) return XQC_INVALID_ARGUMENT;
  const VantorXQCExpression* self = of(expression);
  const VantorXQCDynamicContext* dynamic = context != nullptr ? VantorXQCDynamicContext::of(context) : nullptr;
  XQC_ErrorHandler* handler = dynamic != nullptr ? dynamic->errorHandler() : nullptr;
  return xqc::guarded([&] {
    auto engine = std::make_shared<XQCEngineContext>();
    engine->library = self->library_;
    engine->query = self->query_;
    engine->context.set(self->query_->createDynamicContext());
    try {
      // Binding happens inside the try, so a failure here reaches the error handler just as a
      // failure of the query does.
      if (dynamic != nullptr) dynamic->populateContext(engine->context.get());
      // The sequence also takes the engines behind the bound variables and context item, since the
      // result may hand those very items back.
      const Result result = self->query_->execute(engine->context.get());
      *sequence = new VantorXQCSequence(result, engine, dynamic != nullptr ? dynamic->engines() : XQCEngineRefs(),
                                        handler);
    } catch (const XQException& e) {
      const XQC_Error error = xqc::errorNumber(e);
      xqc::reportError(handler, error, e);
      return error;
    }
    return XQC_NO_ERROR;
  });
}

void* VantorXQCExpression::getInterface(const XQC_Expression*, const char*) {
  return nullptr;
}

XQC_Error VantorXQCExpression::free(XQC_Expression* expression) {
  // The cast matters: the table has no virtual destructor, so deleting through it would not
  // release the library and query.
  delete static_cast<VantorXQCExpression*>(expression);
  return XQC_NO_ERROR;
}
