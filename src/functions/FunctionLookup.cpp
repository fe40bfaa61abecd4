// The function tables and the process-wide table of the library's own functions.
#include <vantor/functions/FunctionLookup.hpp>

#include "BuiltInFunctions.hpp"
#include "FunctionKey.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/functions/ExternalFunction.hpp>
#include <vantor/functions/FuncFactory.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/memory/XPath2MemoryManagerImpl.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include <vector>

// Finds the factory or external function that fits a URI, a local name and an argument count. The
// tables are hash maps keyed by the FunctionKey text, and entries that share a key are told apart
// by their counts. Two process-wide tables, one for built-ins and one for update functions, live
// in a shared arena between initialize() and terminate(), while a context may bring its own table.
// Look-ups through a context's table try the global built-ins first.
XERCES_CPP_NAMESPACE_USE

XPath2MemoryManager* FunctionLookup::g_memMgr = nullptr;
FunctionLookup* FunctionLookup::g_globalFunctionTable = nullptr;
// Not searched by look-ups; it is the source from which insertUpdateFunctions fills a context's
// table.
FunctionLookup* FunctionLookup::g_updateFunctionTable = nullptr;

namespace {

// Ranges are inclusive: 1 to 2 and 2 to 3 overlap at 2, while 1 to 1 and 2 to 3 do not.
bool overlaps(const FuncFactory* a, const FuncFactory* b) {
  return !(a->getMaxArgs() < b->getMinArgs() || b->getMaxArgs() < a->getMinArgs());
}

[[noreturn]] void raiseOverlap(const FuncFactory* added, const FuncFactory* existing) {
  // Picks a count that both functions accept, which is the larger of the two minimums. If 1 to 3
  // is added beside an existing 2 to 2, then 1 lies outside the existing range and the message
  // reports 2.
  const bool addedMinInside =
      existing->getMinArgs() <= added->getMinArgs() && added->getMinArgs() <= existing->getMaxArgs();
  XMLCh number[24];
  XMLString::sizeToText(addedMinInside ? added->getMinArgs() : existing->getMinArgs(), number, 23, 10);
  XMLBuffer reason(255, XMLPlatformUtils::fgMemoryManager);
  reason.append(u"Multiple functions have the same expanded QName and number of arguments {");
  if (added->getURI() != nullptr) reason.append(added->getURI());
  reason.append(u'}');
  if (added->getName() != nullptr) reason.append(added->getName());
  reason.append(u'#');
  reason.append(number);
  reason.append(u" [err:XQST0034].");
  VANTOR_RAISE(StaticErrorException, u"FunctionLookup::insertFunction", reason.getRawBuffer(), nullptr);
}

}  // namespace

FunctionLookup::FunctionLookup(XPath2MemoryManager* mm)
  : functions_(197, Table<FuncFactory>::hasher(), Table<FuncFactory>::key_equal(), mm),
    externalFunctions_(7, Table<const ExternalFunction>::hasher(), Table<const ExternalFunction>::key_equal(), mm) {}

FunctionLookup::~FunctionLookup() = default;

// The whole key range is checked before anything is stored, so an overlap raises with the table
// unchanged.
void FunctionLookup::insertFunction(FuncFactory* factory) {
  const auto range = functions_.equal_range(factory->getURINameHash());
  for (auto it = range.first; it != range.second; ++it) {
    if (overlaps(factory, it->second)) raiseOverlap(factory, it->second);
  }
  functions_.emplace(factory->getURINameHash(), factory);
}

void FunctionLookup::removeFunction(const FuncFactory* factory) {
  const auto range = functions_.equal_range(factory->getURINameHash());
  for (auto it = range.first; it != range.second; ++it) {
    // Matches by key and exact arity range, not by pointer, so an equal entry made by another
    // factory object is removed too. An unknown factory is ignored.
    if (it->second->getMinArgs() == factory->getMinArgs() && it->second->getMaxArgs() == factory->getMaxArgs()) {
      functions_.erase(it);
      return;
    }
  }
}

ASTNode* FunctionLookup::lookUpFunction(const XMLCh* uri, const XMLCh* name, const VectorOfASTNodes& args,
                                        XPath2MemoryManager* mm) const {
  const FunctionKey key(uri, name);
  // Built-ins win over a function of the same name and count in this table. The first test keeps
  // the global table from searching itself twice.
  if (this != g_globalFunctionTable && g_globalFunctionTable != nullptr) {
    ASTNode* builtIn = g_globalFunctionTable->lookUpLocalFunction(key.text(), args, mm);
    if (builtIn != nullptr) return builtIn;
  }
  return lookUpLocalFunction(key.text(), args, mm);
}

ASTNode* FunctionLookup::lookUpLocalFunction(std::u16string_view key, const VectorOfASTNodes& args,
                                             XPath2MemoryManager* mm) const {
  const auto range = functions_.equal_range(key);
  for (auto it = range.first; it != range.second; ++it) {
    const FuncFactory* factory = it->second;
    // insertFunction keeps the ranges under one key disjoint, so the first fit is the only one. An
    // unknown name and a wrong count both end in null.
    if (factory->getMinArgs() <= args.size() && args.size() <= factory->getMaxArgs())
      return factory->createInstance(args, mm);
  }
  return nullptr;
}

void FunctionLookup::insertExternalFunction(const ExternalFunction* function) {
  const auto range = externalFunctions_.equal_range(function->getURINameHash());
  for (auto it = range.first; it != range.second; ++it) {
    // Unlike insertFunction, a second external function with the same key and count replaces the
    // first instead of raising.
    if (it->second->getNumberOfArguments() == function->getNumberOfArguments()) {
      it->second = function;
      return;
    }
  }
  externalFunctions_.emplace(function->getURINameHash(), function);
}

const ExternalFunction* FunctionLookup::lookUpExternalFunction(const XMLCh* uri, const XMLCh* name,
                                                               std::size_t numArgs) const {
  const FunctionKey key(uri, name);
  const auto range = externalFunctions_.equal_range(key.text());
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second->getNumberOfArguments() == numArgs) return it->second;
  }
  return nullptr;
}

void FunctionLookup::copyExternalFunctionsTo(DynamicContext* context) const {
  for (const auto& entry : externalFunctions_) context->addExternalFunction(entry.second);
}

// The factories live in the process-wide arena, which outlives every context.
void FunctionLookup::insertUpdateFunctions(XPath2MemoryManager* /*mm*/) {
  if (g_updateFunctionTable == nullptr) return;
  // Goes through the overlap check, so a second call on the same table raises XQST0034: each
  // factory overlaps itself.
  for (const auto& entry : g_updateFunctionTable->functions_) insertFunction(entry.second);
}

// Everything is built in locals and published at the end. If a registration raises, the locals are
// destroyed in reverse order, tables before the arena, and the globals stay null. A repeated call
// starts afresh, which invalidates pointers into the old tables.
void FunctionLookup::initialize() {
  terminate();
  AutoDelete<XPath2MemoryManager> mm(new XPath2MemoryManagerImpl());
  AutoDelete<FunctionLookup> functions(new (mm.get()) FunctionLookup(mm.get()));
  AutoDelete<FunctionLookup> updateFunctions(new (mm.get()) FunctionLookup(mm.get()));
  registerBuiltInFunctions(functions.get(), mm.get());
  registerUpdateFunctions(updateFunctions.get(), mm.get());
  g_globalFunctionTable = functions.release();
  g_updateFunctionTable = updateFunctions.release();
  g_memMgr = mm.release();
}

void FunctionLookup::terminate() {
  if (g_memMgr == nullptr) return;
  // The tables were allocated from the arena, so they have to be destroyed before it is.
  delete g_updateFunctionTable;
  delete g_globalFunctionTable;
  delete g_memMgr;
  g_updateFunctionTable = nullptr;
  g_globalFunctionTable = nullptr;
  g_memMgr = nullptr;
}

XPath2MemoryManager* FunctionLookup::getMemoryManager() {
  return g_memMgr;
}

// Lists the built-in table in hash order, without the update functions; the result is empty before
// initialize().
std::vector<const FuncFactory*> FunctionLookup::getGlobalFunctions() {
  std::vector<const FuncFactory*> factories;
  if (g_globalFunctionTable == nullptr) return factories;
  for (const auto& entry : g_globalFunctionTable->functions_) factories.push_back(entry.second);
  return factories;
}

// Needs initialize() to have run, as do the two insertions that follow.
void FunctionLookup::insertGlobalFunction(FuncFactory* factory) {
  g_globalFunctionTable->insertFunction(factory);
}

void FunctionLookup::insertGlobalUpdateFunction(FuncFactory* factory) {
  g_updateFunctionTable->insertFunction(factory);
}

void FunctionLookup::insertGlobalExternalFunction(const ExternalFunction* function) {
  g_globalFunctionTable->insertExternalFunction(function);
}

ASTNode* FunctionLookup::lookUpGlobalFunction(const XMLCh* uri, const XMLCh* name, const VectorOfASTNodes& args,
                                              XPath2MemoryManager* mm, const FunctionLookup* contextTable) {
  // A context's table consults the global one itself, so built-ins are found either way.
  const FunctionLookup* table = contextTable != nullptr ? contextTable : g_globalFunctionTable;
  return table != nullptr ? table->lookUpFunction(uri, name, args, mm) : nullptr;
}

const ExternalFunction* FunctionLookup::lookUpGlobalExternalFunction(const XMLCh* uri, const XMLCh* name,
                                                                     std::size_t numArgs,
                                                                     const FunctionLookup* contextTable) {
  // Global external functions take precedence; the context's table is asked when they have no
  // match.
  if (g_globalFunctionTable != nullptr) {
    const ExternalFunction* global = g_globalFunctionTable->lookUpExternalFunction(uri, name, numArgs);
    if (global != nullptr) return global;
  }
  return contextTable != nullptr ? contextTable->lookUpExternalFunction(uri, name, numArgs) : nullptr;
}
