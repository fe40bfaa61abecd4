// The compiled query: construction and ownership, the pull and push
// executions with their prolog, and the static phases over the body.
#include <vantor/simple-api/XQQuery.hpp>

#include <vantor/ast/ASTNode.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/events/EventGenerator.hpp>
#include <vantor/events/EventHandler.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/functions/VantorFunction.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/optimizer/ASTToXML.hpp>
#include <vantor/optimizer/StaticTyper.hpp>
#include <vantor/simple-api/ModuleCache.hpp>
#include <vantor/simple-api/VantorConfiguration.hpp>

#include <xercesc/framework/XMLBuffer.hpp>

XERCES_CPP_NAMESPACE_USE

namespace {

const XMLCh templateParameterName[] = u"name";

void bindTemplateName(const XMLCh* templateName, DynamicContext* context) {
  const Item::Ptr name = context->getItemFactory()->createUntypedAtomic(templateName, context);
  context->setExternalVariable(VantorFunction::XMLChFunctionURI, templateParameterName, Result(name));
}

}  // namespace

XQQuery::XQQuery(DynamicContext* context, bool contextOwned, ModuleCache* moduleCache, MemoryManager* mm)
  : memMgr_(mm),
    context_(context),
    contextOwned_(contextOwned),
    moduleCache_(moduleCache),
    cacheOwned_(moduleCache == nullptr),
    version3_((context->getLanguage() & VantorEnums::LANG_LEVEL_3) != 0) {
  if (cacheOwned_) moduleCache_ = new (mm) ModuleCache(mm);
  context_->setModule(this);
}

XQQuery::~XQQuery() {
  if (cacheOwned_) delete moduleCache_;
  if (contextOwned_) delete context_;
}

DynamicContext* XQQuery::createDynamicContext(MemoryManager* mm) const {
  return context_->createDynamicContext(mm);
}

void XQQuery::setQueryText(const XMLCh* text) {
  queryText_ = context_->getMemoryManager()->getPooledString(text);
}

void XQQuery::setFile(const XMLCh* file) {
  file_ = context_->getMemoryManager()->getPooledString(file);
}

template <class Body>
void XQQuery::withQueryPosition(Body push) const {
  try {
    push();
  } catch (XQException& e) {
    if (e.getQueryLine() != 0) throw;
    e.setXQueryPosition(file_, 1, 1);
    // The plain base on purpose: callers see where the query went wrong, not which kind.
    throw XQException(e);
  }
}

void XQQuery::executeProlog(DynamicContext* context) const {
  withQueryPosition([&] {
    if (cacheOwned_) {
      for (XQQuery* module : moduleCache_->getTypedModules()) {
        AutoDelete<DynamicContext> moduleContext(
            context->createModuleDynamicContext(module->getStaticContext(), context->getMemoryManager()));
        module->executeProlog(moduleContext.get());
      }
    }
  });
}

Result XQQuery::execute(DynamicContext* context) const {
  executeProlog(context);
  if (body_ == nullptr) return Result();
  return body_->createResult(context, 0);
}

Result XQQuery::execute(const Item::Ptr& contextItem, DynamicContext* context) const {
  context->setContextItem(contextItem);
  return execute(context);
}

Result XQQuery::execute(const XMLCh* templateName, DynamicContext* context) const {
  bindTemplateName(templateName, context);
  return execute(context);
}

void XQQuery::execute(EventHandler* events, DynamicContext* context) const {
  executeProlog(context);
  if (body_ == nullptr) return;
  withQueryPosition([&] {
    EventGenerator::run(body_, events, context, /*preserveNS=*/true, /*preserveType=*/true);
    events->endEvent();
  });
}

void XQQuery::execute(EventHandler* events, const Item::Ptr& contextItem, DynamicContext* context) const {
  context->setContextItem(contextItem);
  execute(events, context);
}

void XQQuery::execute(EventHandler* events, const XMLCh* templateName, DynamicContext* context) const {
  bindTemplateName(templateName, context);
  execute(events, context);
}

std::string XQQuery::getQueryPlan() const {
  AutoDelete<ASTToXML> writer(context_->getConfiguration()->createASTToXML());
  return writer->print(this, context_);
}

void XQQuery::staticResolution() {
  if (body_ != nullptr) body_ = body_->staticResolution(context_);
}

void XQQuery::staticTyping(StaticTyper* typer) {
  StaticTyper ownTyper(context_);
  if (typer == nullptr) typer = &ownTyper;
  if (cacheOwned_) {
    // A module typed on demand by an earlier one is passed over by its own turn.
    for (XQQuery* module : moduleCache_->getModules()) module->staticTypingOnce(typer);
  }
  if (body_ != nullptr) body_ = body_->staticTyping(context_, typer);
}

void XQQuery::staticTypingOnce(StaticTyper* typer) {
  switch (typingState_) {
    case 2:
      return;
    case 1: {
      XMLBuffer reason(127);
      reason.set(u"The graph of module imports contains a cycle for namespace '");
      if (moduleTargetNamespace_ != nullptr) reason.append(moduleTargetNamespace_);
      reason.append(u"' [err:XQST0093]");
      VANTOR_RAISE(StaticErrorException, u"XQQuery::staticTypingOnce", reason.getRawBuffer(), nullptr);
    }
    default:
      typingState_ = 1;
      staticTyping(typer);
      typingState_ = 2;
      moduleCache_->addTypedModule(this);
  }
}
