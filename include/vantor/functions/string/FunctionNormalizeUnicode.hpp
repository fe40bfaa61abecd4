// fn:normalize-unicode: a string in one of the four Unicode normalization forms.
#pragma once

#include <vantor/functions/XQFunction.hpp>

/// The form name is read without regard to case or surrounding whitespace
/// ("NFC" by default); a name that is empty or only whitespace returns the
/// string unchanged. "FULLY-NORMALIZED" and unknown names raise FOCH0003;
/// text that is not well-formed UTF-16 raises FOCH0001.
class FunctionNormalizeUnicode : public XQFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 2;
  static const char signature[];

  static const XMLCh fg_NFC[];
  static const XMLCh fg_NFD[];
  static const XMLCh fg_NFKC[];
  static const XMLCh fg_NFKD[];
  static const XMLCh fg_fully[];

  FunctionNormalizeUnicode(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionNormalizeUnicode() override;

  Sequence createSequence(DynamicContext* context, int flags) const override;
};
