// The call node of a function that the library implements itself: the base
// of every built-in function class and of user-function calls.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/runtime/Sequence.hpp>

#include <cstddef>

class FunctionSignature;

/// Holds the local name, the namespace URI (the Functions and Operators
/// namespace unless a subclass sets another), the signature text in query
/// syntax and the arguments in call order. Static resolution parses the
/// signature once, fits it to the number of arguments and wraps each
/// argument in the function conversion rules of its parameter; typing
/// merges the arguments' analyses and takes the static type of the return
/// type. A built-in class adds static `name`, `minArgs`, `maxArgs` and
/// `signature` members, a constructor `(const VectorOfASTNodes&,
/// XPath2MemoryManager*)` and `createSequence` or `createResult`.
class XQFunction : public ASTNodeImpl {
public:
  /// "http://www.w3.org/2005/xpath-functions".
  static const XMLCh XMLChFunctionURI[];

  /// `name` and `signature` are static texts (the signature may be null when
  /// a subclass sets a parsed one); `args` is copied.
  XQFunction(const XMLCh* name, const char* signature, const VectorOfASTNodes& args, XPath2MemoryManager* mm);
  ~XQFunction() override;
  static bool isInstance(const ASTNode* node) {
    return node->getType() == FUNCTION || node->getType() == USER_FUNCTION;
  }

  const XMLCh* getFunctionName() const { return name_; }
  const XMLCh* getFunctionURI() const { return uri_; }
  const char* getSignatureText() const { return signatureText_; }
  /// Null until `parseSignature` ran (or a subclass set one).
  const FunctionSignature* getSignature() const { return signature_; }
  std::size_t getNumArgs() const { return args_.size(); }
  const VectorOfASTNodes& getArguments() const { return args_; }
  /// For passes that replace arguments in place.
  VectorOfASTNodes& getArguments() { return args_; }
  void setArguments(const VectorOfASTNodes& args) { args_ = args; }
  /// For a copy of `source`: a signature of its own, copied into `mm` from
  /// `source`'s (none when `source` has none), in place of any it has.
  void copySignatureFrom(const XQFunction* source, XPath2MemoryManager* mm);

  /// `resolveArguments(context, false)`.
  ASTNode* staticResolution(StaticContext* context) override;
  /// `clearExceptType`, then `calculateSRCForArguments(context, false)`.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  /// The whole of `createSequence` as a result.
  Result createResult(DynamicContext* context, int flags) const override;

  /// The value computed at once; the empty sequence unless overridden.
  virtual Sequence createSequence(DynamicContext* context, int flags) const;
  /// The lazy value of argument `number`, counting from 1.
  virtual Result getParamNumber(std::size_t number, DynamicContext* context, int flags = 0) const;

  /// Parses the signature text once and resolves it in `context` (with xs
  /// always meaning the XML Schema namespace), then fits it to the
  /// arguments: trailing parameters the call leaves out are dropped, and a
  /// call with more arguments repeats the last parameter, numbering the
  /// names of the repeats from 1. Does nothing without a text or when a
  /// signature is set already.
  void parseSignature(StaticContext* context);

  /// Parses the signature, then replaces every argument by its conversion
  /// to its parameter's type and resolves it. For a numeric function,
  /// untyped values of an xs:anyAtomicType parameter become xs:double.
  /// The arguments are resolved with `ordering`: a call under an expression
  /// that ignores order may still read its arguments in order.
  void resolveArguments(StaticContext* context, bool numericFunction,
                        StaticContext::NodeSetOrdering ordering = StaticContext::NODES_ORDERED);
  /// Adds the arguments' analyses to this node's; an updating argument
  /// raises XUST0001, and with `checkTimezone` an argument that may hold a
  /// date or time without a timezone marks the implicit timezone used.
  /// With a context, the static type becomes the return type's (item()*
  /// without one).
  void calculateSRCForArguments(StaticContext* context, bool checkTimezone);

protected:
  /// For the functions whose last node argument defaults to the context
  /// item: with fewer than `arity` arguments, appends a context-item
  /// expression at the call's location, so that it goes through the same
  /// conversion as an explicit argument.
  void defaultToContextItem(std::size_t arity);
  /// For the namespaces of the extension and EXSLT bases; a static string.
  void setFunctionURI(const XMLCh* uri) { uri_ = uri; }
  /// For a subclass that brings its own parsed signature (allocated in the query's arena).
  void setSignature(FunctionSignature* signature) { signature_ = signature; }

private:
  void fitSignature(StaticContext* context);

  const XMLCh* name_;
  const XMLCh* uri_;
  const char* signatureText_;
  FunctionSignature* signature_ = nullptr;
  VectorOfASTNodes args_;
};
