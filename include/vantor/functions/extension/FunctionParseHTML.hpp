// vantor:parse-html: always refused, as the library is built without an HTML parser.
#pragma once

#include <vantor/functions/VantorFunction.hpp>

class EventHandler;
class QueryPathNode;

/// The empty sequence for the empty sequence; any text raises
/// `FunctionException` with the code VANTOR.
class FunctionParseHTML : public VantorFunction {
public:
  static const XMLCh name[];
  static constexpr unsigned int minArgs = 1;
  static constexpr unsigned int maxArgs = 1;
  static const char signature[];

  FunctionParseHTML(const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~FunctionParseHTML() override;

  /// At most one new document node.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Sequence createSequence(DynamicContext* context, int flags) const override;

  /// Null unless the projection analysis set one; not owned.
  const QueryPathNode* getQueryPathTree() const { return queryPathTree_; }
  void setQueryPathTree(const QueryPathNode* tree) { queryPathTree_ = tree; }

  /// Would stream the document parsed from `html` into `handler`; raises
  /// "Vantor was not compiled with HTML Tidy support [err:VANTOR]" at `location`.
  [[noreturn]] static void parseHTML(const XMLCh* html, EventHandler* handler, DynamicContext* context,
                                     const LocationInfo* location);

private:
  const QueryPathNode* queryPathTree_ = nullptr;
};
