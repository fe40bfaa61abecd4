// The members that every built-in function class has, for the families of
// classes that differ only in names and constants.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// Inside the class body: the static local name, arity range and signature
/// text that the function table and `XQFunction` read, and the constructor
/// the table calls.
#define VANTOR_BUILT_IN_FUNCTION_MEMBERS(Class, minimum, maximum) \
  static const XMLCh name[];                                      \
  static constexpr unsigned int minArgs = minimum;                \
  static constexpr unsigned int maxArgs = maximum;                \
  static const char signature[];                                  \
                                                                  \
  Class(const VectorOfASTNodes& args, XPath2MemoryManager* mm);   \
  ~Class() override;

/// In the source: their definitions, for a class derived directly from `Base`.
#define VANTOR_BUILT_IN_FUNCTION_DEFINITIONS(Class, Base, localName, signatureText)                         \
  const XMLCh Class::name[] = localName;                                                                  \
  const char Class::signature[] = signatureText;                                                          \
  Class::Class(const VectorOfASTNodes& args, XPath2MemoryManager* mm) : Base(name, signature, args, mm) {} \
  Class::~Class() = default;
