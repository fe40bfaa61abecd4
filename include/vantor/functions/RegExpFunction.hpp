// The base of fn:matches, fn:replace and fn:tokenize: flag checks, the
// messages of pattern errors, and the pattern compiled once when it is constant.
#pragma once

#include <vantor/functions/XQFunction.hpp>

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class MemoryManager;
class ParseException;
class XMLException;
XERCES_CPP_NAMESPACE_END

class XPathRegex;

/// Patterns are read in Xerces-C's regular-expression syntax with the
/// flags i, m, s and x (see `XPathRegex`). A constant pattern (with constant
/// flags) is compiled once during static typing, so its errors come when
/// the query is prepared; any other pattern is compiled at each evaluation.
/// The compiled expression lives in the query's arena and is never freed on
/// its own. Matching calls the context's interrupt test.
class RegExpFunction : public XQFunction {
public:
  RegExpFunction(const XMLCh* name, const char* signature, const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~RegExpFunction() override;

  /// Null until a constant pattern was compiled.
  const XPathRegex* getRegExp() const { return regExp_; }
  /// The pooled pattern and flags texts the expression was compiled from; null without one.
  const XMLCh* getPattern() const { return pattern_; }
  const XMLCh* getFlags() const { return flags_; }

  /// For a copy of `from`: when `from` holds a compiled expression, pools
  /// its pattern and flags in `mm` and copies the expression there;
  /// otherwise nothing changes.
  virtual void copyRegExp(const RegExpFunction* from, XPath2MemoryManager* mm);
  /// Returns when every unit of `flags` is i, m, s or x (the zero-length
  /// text included); otherwise raises `FunctionException` (FORX0001) from
  /// `operation` at this call.
  virtual void checkRegexpOpts(const XMLCh* flags, const XMLCh* operation) const;
  /// Raises `FunctionException` (FORX0002) from `operation` at this call,
  /// with Xerces-C's message.
  [[noreturn]] virtual void processParseException(const XERCES_CPP_NAMESPACE::ParseException& e, const XMLCh* operation,
                                                  XPath2MemoryManager* mm) const;

protected:
  /// The typing of the three functions: the arguments' analyses merged and
  /// the return type's static type; then, given a context and no compiled
  /// expression yet, the pattern (argument 2) compiled when it and the
  /// flags (argument `flagsArgument`, when the call has it) are constant.
  /// Pattern and flag errors raise from `operation`.
  void typeAndPrecompile(StaticContext* context, std::size_t flagsArgument, const XMLCh* operation);

  /// The pattern (argument 2) and flags (argument `flagsArgument`, the
  /// zero-length text when the call has fewer arguments) of one evaluation,
  /// pooled in the context's memory manager; the flags are checked, raising
  /// from `operation`.
  void evaluationPattern(DynamicContext* context, std::size_t flagsArgument, const XMLCh* operation,
                         const XMLCh*& pattern, const XMLCh*& flags) const;
  /// Raises `FunctionException` from `operation` at this call for an
  /// error raised while matching: FORX0003 for a pattern that matches the
  /// zero-length string, FORX0004 for a replacement text it refuses,
  /// FORX0002 with its message for anything else.
  [[noreturn]] void processMatchException(const XERCES_CPP_NAMESPACE::XMLException& e, const XMLCh* operation) const;
  /// A new expression for `pattern` and `flags` (unchecked) under the
  /// limits of `context`, allocated from `mm`; Xerces-C's `ParseException`
  /// passes to the caller.
  static XPathRegex* compile(const XMLCh* pattern, const XMLCh* flags, const StaticContext* context,
                             XERCES_CPP_NAMESPACE::MemoryManager* mm);

private:
  XPathRegex* regExp_ = nullptr;
  const XMLCh* pattern_ = nullptr;
  const XMLCh* flags_ = nullptr;
};
