// The factory of a built-in function class, registered in the process-wide table.
#pragma once

#include <vantor/functions/FuncFactory.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

/// Makes `T(args, mm)` in the given arena. T is an expression node class
/// allocated through Xerces-C's `XMemory` with static `name`, `minArgs` and
/// `maxArgs`, or any class when the four values are given explicitly.
template <class T>
class FuncFactoryTemplate : public FuncFactory {
public:
  FuncFactoryTemplate(const XMLCh* uri, XERCES_CPP_NAMESPACE::MemoryManager* mm)
    : FuncFactory(uri, T::name, T::minArgs, T::maxArgs, mm) {}
  FuncFactoryTemplate(const XMLCh* uri, const XMLCh* name, std::size_t minArgs, std::size_t maxArgs,
                      XERCES_CPP_NAMESPACE::MemoryManager* mm)
    : FuncFactory(uri, name, minArgs, maxArgs, mm) {}

  ASTNode* createInstance(const VectorOfASTNodes& args, XPath2MemoryManager* mm) const override {
    return new (mm) T(args, mm);
  }
};
