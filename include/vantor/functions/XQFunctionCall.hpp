// A function call by name, as the parser reads it, bound during static resolution.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

#include <cstddef>

/// The name as written and the arguments. Static resolution asks the
/// static context for the function of that expanded name and number of
/// arguments and gives its place to the node found, so a resolved tree
/// never holds one of these.
class XQFunctionCall : public ASTNodeImpl {
public:
  /// The parser's form: `qname` is split here; the URI waits for resolution.
  /// A null `args` gives an empty list; the vector is copied.
  XQFunctionCall(const XMLCh* qname, const VectorOfASTNodes* args, XPath2MemoryManager* mm);
  /// The copier's form; a non-null `uri` is not resolved again.
  XQFunctionCall(const XMLCh* prefix, const XMLCh* uri, const XMLCh* name, const VectorOfASTNodes* args,
                 XPath2MemoryManager* mm);
  ~XQFunctionCall() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == FUNCTION_CALL; }

  const XMLCh* getPrefix() const { return prefix_; }
  /// Null until static resolution.
  const XMLCh* getURI() const { return uri_; }
  const XMLCh* getName() const { return name_; }
  const VectorOfASTNodes& getArguments() const { return args_; }
  VectorOfASTNodes& getArguments() { return args_; }

  /// Resolves the prefix (or takes the default function namespace), looks
  /// the function up and returns the resolved node that replaces this one,
  /// which is released. No function of that name and argument count raises
  /// `StaticErrorException` (XPST0017) and leaves this node as it was.
  ASTNode* staticResolution(StaticContext* context) override;
  /// Never reached in a resolved tree: returns this node unchanged.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// Never reached in a resolved tree: the empty sequence.
  Result createResult(DynamicContext* context, int flags) const override;

  /// Raises `StaticErrorException` from `operation` at `location`: "A
  /// function called {uri}name with `count` arguments is not defined"
  /// (XPST0017); `count` is the number as decimal text.
  [[noreturn]] static void raiseUndefined(const XMLCh* operation, const XMLCh* uri, const XMLCh* name,
                                          const XMLCh* count, const LocationInfo* location);
  /// The same with a number.
  [[noreturn]] static void raiseUndefined(const XMLCh* operation, const XMLCh* uri, const XMLCh* name,
                                          std::size_t count, const LocationInfo* location);

private:
  const XMLCh* prefix_;
  const XMLCh* uri_;
  const XMLCh* name_;
  VectorOfASTNodes args_;
};
