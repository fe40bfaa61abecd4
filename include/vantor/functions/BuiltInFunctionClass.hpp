// The shape shared by the built-in function classes that come in families,
// differing only in name, base and what they evaluate: one macro declares a
// class, another defines its names and constructor.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// Declares `Class`, derived from `Base`, with the static members the
/// function table reads (`name`, `minArgs`, `maxArgs`, `signature`), the
/// constructor from the arguments and the memory manager, the destructor,
/// and the member declarations given last (each ending with a semicolon).
#define VANTOR_BUILT_IN_FUNCTION_CLASS(Class, Base, minArity, maxArity, ...)                  \
  class Class : public Base {                                                                \
  public:                                                                                    \
    static const XMLCh name[];                                                               \
    static constexpr unsigned int minArgs = minArity;                                        \
    static constexpr unsigned int maxArgs = maxArity;                                        \
    static const char signature[];                                                           \
                                                                                             \
    Class(const VectorOfASTNodes& args, XPath2MemoryManager* mm);                            \
    ~Class() override;                                                                       \
                                                                                             \
    __VA_ARGS__                                                                              \
  };

/// Defines the local name, the signature text, the constructor and the
/// destructor of a class declared with `VANTOR_BUILT_IN_FUNCTION_CLASS`.
#define VANTOR_BUILT_IN_FUNCTION_BASICS(Class, Base, localName, signatureText)                \
  const XMLCh Class::name[] = localName;                                                     \
  const char Class::signature[] = signatureText;                                             \
  Class::Class(const VectorOfASTNodes& args, XPath2MemoryManager* mm) : Base(name, signature, args, mm) {} \
  Class::~Class() = default;
