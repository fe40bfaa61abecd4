// fn:lang: whether the nearest xml:lang of a node names a language.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// The test language matches the nearest xml:lang value case-insensitively, or
/// a prefix of it that ends before a "-". Without a node it reads the context item.
class FunctionLang : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 2;
  static const char signature[];

  FunctionLang(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionLang() override;

  ASTNode* staticResolution(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;
};
