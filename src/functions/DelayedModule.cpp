// Import of a built-in module written in XQuery: the module query is built
// once per module cache from the records, and its functions wait for their
// first call to be compiled.
#include <vantor/functions/DelayedModule.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/simple-api/ModuleCache.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/utils/XStr.hpp>

#include <xercesc/util/PlatformUtils.hpp>

XERCES_CPP_NAMESPACE_USE

namespace {

/// The library module of `module` in `query`'s cache, with one delayed
/// function per record; the caller caches it.
XQQuery* buildModule(const DelayedModule& module, const XQQuery* query) {
  MemoryManager* mm = XMLPlatformUtils::fgMemoryManager;
  AutoDelete<DynamicContext> context(static_cast<DynamicContext*>(query->getStaticContext()->createModuleContext(mm)));
  context->setNamespaceBinding(module.prefix, module.uri);
  AutoDelete<XQQuery> built(new (mm) XQQuery(context.get(), /*contextOwned=*/true, query->getModuleCache(), mm));
  context.release();
  built->setIsLibraryModule(true);
  // Written with the functions of the 3.0 level (fn:head and the like), whatever the importer's level.
  built->setVersion3(true);
  built->setModuleTargetNamespace(module.uri);
  built->setFile(module.file);
  XPath2MemoryManager* names = built->getStaticContext()->getMemoryManager();
  for (const DelayedModule::FuncDef* record = module.functions; record->name != nullptr; ++record) {
    const XMLCh* name = names->getPooledString(XStr(record->name).str());
    built->addDelayedFunction(module.uri, name, record->args, record->body, record->isPrivate, record->line,
                              record->column);
  }
  return built.release();
}

}  // namespace

void DelayedModule::importModuleInto(XQQuery* query) const {
  ModuleCache* cache = query->getModuleCache();
  XQQuery* module = cache->getByNamespace(uri);
  if (module == nullptr) {
    module = buildModule(*this, query);
    cache->put(module);
    // Cached first, so that these imports, which come back here, end.
    BuiltInModules::core->importModuleInto(module);
    BuiltInModules::fn->importModuleInto(module);
  }
  if (module != query) query->importModule(module);
}
