// The compile-time interface of variable lookup: the static analysis of each
// variable in scope, with global, local and logical-block scopes.
#pragma once

#include <xercesc/util/XMemory.hpp>
#include <xercesc/util/XercesDefs.hpp>

class StaticAnalysis;
class XQGlobalVariable;

/// Scopes are pushed and removed in matched pairs. A local scope hides every
/// enclosing pushed scope but never the global one; a logical block hides
/// nothing. Analyses and declarations are not owned and must outlive their entries.
class VariableTypeStore : public XERCES_CPP_NAMESPACE::XMemory {
public:
  virtual ~VariableTypeStore();

  /// Removes every scope and every global variable.
  virtual void clear() = 0;
  virtual void addLocalScope() = 0;
  virtual void addLogicalBlockScope() = 0;
  /// Removes the innermost scope; one must have been pushed.
  virtual void removeScope() = 0;
  /// Records (or replaces) a global variable's analysis and declaration.
  virtual void declareGlobalVar(const XMLCh* namespaceURI, const XMLCh* name, const StaticAnalysis& analysis,
                                XQGlobalVariable* global) = 0;
  /// The global variable's analysis or null; `global`, when given, receives
  /// its declaration (null when not found).
  virtual const StaticAnalysis* getGlobalVar(const XMLCh* namespaceURI, const XMLCh* name,
                                             XQGlobalVariable** global) const = 0;
  /// Declares in the innermost scope (one must have been pushed).
  virtual void declareVar(const XMLCh* namespaceURI, const XMLCh* name, const StaticAnalysis& analysis) = 0;
  /// The visible variable's analysis or null; `global`, when given, receives
  /// its declaration (null for a local variable or when not found).
  virtual const StaticAnalysis* getVar(const XMLCh* namespaceURI, const XMLCh* name,
                                       XQGlobalVariable** global) const = 0;
};
