// vantor:serialize-json: a `json` element written back as JSON text.
#pragma once

#include <vantor/functions/VantorFunction.hpp>

/// The JSON text of an element in the form vantor:parse-json makes; the
/// empty sequence for an empty argument or a value that writes nothing.
/// Input outside that form raises a FunctionException naming what was found.
class FunctionSerializeJSON : public VantorFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionSerializeJSON(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionSerializeJSON() override;

  Sequence createSequence(DynamicContext* context, int flags) const override;
};
