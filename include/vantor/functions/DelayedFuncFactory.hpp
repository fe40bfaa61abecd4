// A function-table entry for a function written in XQuery whose declaration
// is compiled the first time a call of it is made.
#pragma once

#include <vantor/functions/FuncFactory.hpp>

#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>

class XQQuery;
class XQUserFunction;

/// Holds the declaration text of one function of a module query and its
/// position in the module file. The first `createInstance` parses the text
/// (function-declaration mode), adds the definition to the module query,
/// runs its first resolution stage and the resolution and typing passes in
/// the module's context; later calls only make call nodes. Allocated from
/// the module context's arena; the compiled definition belongs to the module.
class DelayedFuncFactory : public FuncFactory {
public:
  /// `text` (UTF-16) must outlive the factory.
  DelayedFuncFactory(const XMLCh* uri, const XMLCh* name, std::size_t numArgs, const XMLCh* text, int line,
                     int column, XQQuery* module);
  /// `text` (UTF-8) must outlive the factory; it is converted on first use.
  DelayedFuncFactory(const XMLCh* uri, const XMLCh* name, std::size_t numArgs, const char* text, int line, int column,
                     XQQuery* module);
  ~DelayedFuncFactory() override;

  /// An `XQUserFunctionInstance` over `args` in `mm`. Errors of the text
  /// (lexical, syntax, static, type) carry the module file's name and the
  /// place inside it; after one, nothing of the failed attempt is kept and
  /// the next call compiles again and raises the same error.
  ASTNode* createInstance(const VectorOfASTNodes& args, XPath2MemoryManager* mm) const override;

  /// The compiled definition, or null before the first successful call.
  const XQUserFunction* getFunction() const { return function_; }
  /// The definition, compiled now when it is not yet; the same errors as `createInstance`.
  XQUserFunction* compile(XPath2MemoryManager* mm) const;
  XQQuery* getModule() const { return module_; }

private:
  mutable const XMLCh* text_;
  const char* textUtf8_;
  int line_;
  int column_;
  XQQuery* module_;
  mutable XQUserFunction* function_ = nullptr;
};
