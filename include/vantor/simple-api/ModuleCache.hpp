// The library modules loaded while one main query compiles, by file and by namespace.
#pragma once

#include <vantor/memory/VantorAllocator.hpp>

#include <xercesc/util/RefHashTableOf.hpp>
#include <xercesc/util/XMemory.hpp>

#include <vector>

class XQQuery;

/// Owns every module put into it. Modules of one namespace from several
/// files are chained behind the first through `XQQuery::getNext`; the
/// namespace table always answers with the first.
class ModuleCache : public XERCES_CPP_NAMESPACE::XMemory {
public:
  typedef std::vector<XQQuery*, VantorAllocator<XQQuery*>> Modules;

  explicit ModuleCache(XERCES_CPP_NAMESPACE::MemoryManager* mm);
  /// Deletes the typed list, the namespace table, then every module.
  ~ModuleCache();
  ModuleCache(const ModuleCache&) = delete;
  ModuleCache& operator=(const ModuleCache&) = delete;

  /// Takes ownership. No module may be cached under the same file already:
  /// callers look it up with `getByURI` first.
  void put(XQQuery* module);
  /// The module read from `file`, or null.
  XQQuery* getByURI(const XMLCh* file) const;
  /// The first module of namespace `uri`, or null.
  XQQuery* getByNamespace(const XMLCh* uri) const;
  /// Every cached module, in no particular order.
  Modules getModules() const;

  /// The modules in the order their static typing finished; each is
  /// appended once, by its own typing.
  const Modules& getTypedModules() const { return ordered_; }
  void addTypedModule(XQQuery* module) { ordered_.push_back(module); }

private:
  XERCES_CPP_NAMESPACE::RefHashTableOf<XQQuery> byURI_;
  XERCES_CPP_NAMESPACE::RefHashTableOf<XQQuery> byNamespace_;
  Modules ordered_;
};
