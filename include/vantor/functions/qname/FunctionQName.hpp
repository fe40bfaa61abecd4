// fn:QName: an xs:QName from a namespace URI and a lexical QName.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// Consults no namespace binding: the prefix is kept as written. A second
/// argument that is no lexical QName, or a prefix with an empty or absent
/// URI, raises FOCA0002.
class FunctionQName : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 2;
  static constexpr unsigned int maxArgs = 2;
  static const char signature[];

  FunctionQName(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionQName() override;

  Sequence createSequence(DynamicContext* context, int flags) const override;
};
