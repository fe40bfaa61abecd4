// vantor:parse-json: JSON text turned into a parentless `json` element.
#pragma once

#include <vantor/functions/VantorFunction.hpp>
#include <vantor/functions/document/QueryPathTreeHolder.hpp>

class EventHandler;
class LocationInfo;

/// A new `json` element at every evaluation: objects become `pair`
/// children named by a `name` attribute, arrays `item` children, and every
/// value says its kind in a `type` attribute ("object", "array", "string",
/// "number", "boolean" or "null"). Numbers keep their own text. Malformed
/// JSON (comments included) raises a FunctionException "JSON " + the
/// parser's message with the place it stopped.
class FunctionParseJSON : public VantorFunction, public QueryPathTreeHolder {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionParseJSON(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionParseJSON() override;

  /// Sends the events of one `json` element for `jsonText` (the whole text
  /// must be one JSON value) to `handler`; `endEvent` is left to the caller.
  /// Errors carry `location` (may be null); events already sent stay sent.
  static void parseJSON(const XMLCh* jsonText, EventHandler* handler, DynamicContext* context,
                        const LocationInfo* location);

  ASTNode* staticTypingImpl(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;
};
