// The static records of a built-in module written in XQuery, as the module
// compiler prints them, and their import into a query.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>

class XQQuery;

/// One module: its source file, the prefix it binds in its own context, its
/// namespace URI and its function records, ended by a record whose name is
/// null. Plain constant data; the generated tables initialise it as an aggregate.
struct DelayedModule {
  /// One function written in XQuery, compiled on its first call.
  struct FuncDef {
    /// The local name (UTF-8); null in the terminating record.
    const char* name;
    /// The number of parameters, both minimum and maximum arity.
    std::uint32_t args;
    /// Callable only inside the module.
    bool isPrivate;
    /// Where the declaration starts in the module file (from 1).
    int line;
    int column;
    /// The whole declaration, "declare" to the closing brace and a line end (UTF-8).
    const char* body;
  };

  const XMLCh* file;
  const XMLCh* prefix;
  const XMLCh* uri;
  const FuncDef* functions;

  /// Makes the module's public functions callable from `query`. The module
  /// is built once per module cache: a library module in a module context
  /// of its own, one delayed function per record, itself importing both
  /// built-in modules. No text is parsed here. Errors of the function table
  /// (XQST0034) pass through and leave nothing cached.
  void importModuleInto(XQQuery* query) const;
};

/// The two modules compiled into the library from its XQuery sources.
struct BuiltInModules {
  /// The integer range behind the "to" operator, in the library's core namespace.
  static const DelayedModule* const core;
  /// Functions of the Functions and Operators library written in XQuery.
  static const DelayedModule* const fn;
};
