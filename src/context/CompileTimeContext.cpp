// A dynamic context for compile-time evaluation, whose values live in the query's arena.
#include <vantor/context/CompileTimeContext.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/StaticContext.hpp>

#include <xercesc/util/PlatformUtils.hpp>

CompileTimeContext::CompileTimeContext(const StaticContext* context)
  : context_(context->createDynamicContext(XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager)) {
  context_->setMemoryManager(context->getMemoryManager());
}

CompileTimeContext::~CompileTimeContext() {
  delete context_;
}
