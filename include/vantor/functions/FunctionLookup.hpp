// The function tables: the process-wide one of the library's own functions
// and the per-context ones, each with its external functions.
#pragma once

#include <vantor/ast/ASTNode.hpp>
#include <vantor/memory/VantorAllocator.hpp>

#include <xercesc/util/XMemory.hpp>
#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class DynamicContext;
class ExternalFunction;
class FuncFactory;
class XPath2MemoryManager;

/// Factories keyed by "local name:URI" and an arity range (ranges of one name
/// never overlap), and external functions keyed by the same text and an exact
/// arity. Entries are neither copied nor owned. A table lives in, and
/// allocates from, the memory manager it was made with.
class FunctionLookup : public XERCES_CPP_NAMESPACE::XMemory {
public:
  explicit FunctionLookup(XPath2MemoryManager* mm);
  ~FunctionLookup();
  FunctionLookup(const FunctionLookup&) = delete;
  FunctionLookup& operator=(const FunctionLookup&) = delete;

  /// Raises `StaticErrorException` (XQST0034) when an entry of the same name
  /// has an overlapping arity range; the table is then unchanged.
  void insertFunction(FuncFactory* factory);
  /// Removes the entry of the factory's name and exact arity range, if any.
  void removeFunction(const FuncFactory* factory);
  /// A call node from the factory whose range holds `args.size()`, made in
  /// `mm`; null when none does. A context table asks the process-wide table
  /// first, so a query cannot replace one of the library's functions.
  ASTNode* lookUpFunction(const XMLCh* uri, const XMLCh* name, const VectorOfASTNodes& args,
                          XPath2MemoryManager* mm) const;

  /// Replaces an entry of the same name and arity.
  void insertExternalFunction(const ExternalFunction* function);
  /// Null when this table has none of that name and exact arity.
  const ExternalFunction* lookUpExternalFunction(const XMLCh* uri, const XMLCh* name, std::size_t numArgs) const;
  /// `addExternalFunction` on `context` for each external function here.
  void copyExternalFunctionsTo(DynamicContext* context) const;

  /// Adds the functions that only updating queries see (fn:put), as
  /// registered with `insertGlobalUpdateFunction`.
  void insertUpdateFunctions(XPath2MemoryManager* mm);

  /// Builds the process-wide tables afresh (replacing earlier ones) with
  /// every built-in function class there is. Called once per process start.
  static void initialize();
  /// Frees the process-wide tables and their factories; nothing when none exist.
  static void terminate();
  /// The arena of the process-wide tables; null outside initialize/terminate.
  static XPath2MemoryManager* getMemoryManager();
  /// Every factory of the process-wide table, in no particular order; none
  /// outside initialize/terminate.
  static std::vector<const FuncFactory*> getGlobalFunctions();
  /// Registers in the process-wide table, which must exist (XQST0034 on overlap).
  static void insertGlobalFunction(FuncFactory* factory);
  /// Registers a function that `insertUpdateFunctions` adds to the tables of
  /// updating queries' contexts; it is not in the process-wide table.
  static void insertGlobalUpdateFunction(FuncFactory* factory);
  static void insertGlobalExternalFunction(const ExternalFunction* function);
  /// `contextTable`'s lookup (which asks the process-wide table first), or
  /// the process-wide table's alone when `contextTable` is null.
  static ASTNode* lookUpGlobalFunction(const XMLCh* uri, const XMLCh* name, const VectorOfASTNodes& args,
                                       XPath2MemoryManager* mm, const FunctionLookup* contextTable);
  /// The process-wide table's entry, else `contextTable`'s (when given).
  static const ExternalFunction* lookUpGlobalExternalFunction(const XMLCh* uri, const XMLCh* name, std::size_t numArgs,
                                                              const FunctionLookup* contextTable);

private:
  // Keys view the text owned by the entries themselves.
  template <class T>
  using Table = std::unordered_multimap<std::u16string_view, T*, std::hash<std::u16string_view>,
                                        std::equal_to<std::u16string_view>,
                                        VantorAllocator<std::pair<const std::u16string_view, T*>>>;

  ASTNode* lookUpLocalFunction(std::u16string_view key, const VectorOfASTNodes& args, XPath2MemoryManager* mm) const;

  Table<FuncFactory> functions_;
  Table<const ExternalFunction> externalFunctions_;

  static XPath2MemoryManager* g_memMgr;
  static FunctionLookup* g_globalFunctionTable;
  static FunctionLookup* g_updateFunctionTable;
};
