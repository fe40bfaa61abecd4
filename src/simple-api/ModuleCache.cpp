// The module cache: modules by file (owned) and by namespace, chained per namespace.
#include <vantor/simple-api/ModuleCache.hpp>

#include <vantor/simple-api/XQQuery.hpp>

#include <xercesc/util/RefHashTableOf.hpp>

#include <cassert>

XERCES_CPP_NAMESPACE_USE

namespace {

/// The tables key on the strings the modules hold, which live as long as the modules.
XMLCh* key(const XMLCh* text) {
  return const_cast<XMLCh*>(text != nullptr ? text : u"");
}

}  // namespace

ModuleCache::ModuleCache(MemoryManager* mm)
  : byURI_(11, /*adoptElems=*/true, mm), byNamespace_(11, /*adoptElems=*/false, mm), ordered_() {}

ModuleCache::~ModuleCache() {
  ordered_.clear();
  byNamespace_.removeAll();
  byURI_.removeAll();
}

void ModuleCache::put(XQQuery* module) {
  assert(!byURI_.get(key(module->getFile())) && "!byURI_.get(module->getFile())");
  byURI_.put(key(module->getFile()), module);
  XQQuery* first = byNamespace_.get(key(module->getModuleTargetNamespace()));
  if (first == nullptr) {
    byNamespace_.put(key(module->getModuleTargetNamespace()), module);
    return;
  }
  while (first->getNext() != nullptr) first = first->getNext();
  first->setNext(module);
}

XQQuery* ModuleCache::getByURI(const XMLCh* file) const {
  return const_cast<XQQuery*>(byURI_.get(key(file)));
}

XQQuery* ModuleCache::getByNamespace(const XMLCh* uri) const {
  return const_cast<XQQuery*>(byNamespace_.get(key(uri)));
}

ModuleCache::Modules ModuleCache::getModules() const {
  Modules modules;
  RefHashTableOfEnumerator<XQQuery> each(const_cast<RefHashTableOf<XQQuery>*>(&byURI_), /*adopt=*/false);
  while (each.hasMoreElements()) modules.push_back(&each.nextElement());
  return modules;
}
