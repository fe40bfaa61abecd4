// The function item: a name, a signature, an instance expression to run when
// called and the values of the variables it captured when it was made.
#pragma once

#include <vantor/context/impl/VarStoreImpl.hpp>
#include <vantor/items/FunctionRef.hpp>

#include <cstddef>

class ASTNode;
class FuncFactory;
class FunctionSignature;
class StaticAnalysis;
class StaticContext;
class XPath2MemoryManager;

/// The instance is a call of the function whose arguments read variables
/// named like the function's parameters; calling the item binds the
/// arguments to those names. The instance and a borrowed signature belong
/// to the compiled query and outlive the item; a signature made by partial
/// application is the item's own. The captured store has no parent: a
/// variable it did not capture is not found in it. Immutable once made.
class FunctionRefImpl : public FunctionRef {
public:
  /// The item of an inline function or function reference: captures from the
  /// context's current variable store every variable that `analysis` uses.
  /// The name parts may be null (an anonymous function).
  FunctionRefImpl(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname, const FunctionSignature* signature,
                  const ASTNode* instance, const StaticAnalysis& analysis, DynamicContext* context);
  /// `other` with the parameter at the zero-based `argumentIndex` bound to
  /// `argument`, which is read lazily and any number of times.
  FunctionRefImpl(const FunctionRefImpl* other, const Result& argument, unsigned int argumentIndex,
                  DynamicContext* context);
  ~FunctionRefImpl() override;

  /// The signature in declaration form, pooled in the context's memory manager.
  const XMLCh* asString(const DynamicContext* context) const override;
  /// One xs:string event holding `asString`.
  void generateEvents(EventHandler* events, const DynamicContext* context, bool preserveNS,
                      bool preserveType) const override;
  /// Null for every name.
  void* getInterface(const XMLCh* interfaceName) const override;
  /// The signature in type form, without parameter names.
  void typeToBuffer(DynamicContext* context, XERCES_CPP_NAMESPACE::XMLBuffer& buffer) const override;

  RefCountPointer<const ATQNameOrDerived> getName(const DynamicContext* context) const override;
  unsigned int getNumArgs() const override;
  const FunctionSignature* getSignature() const override;
  /// Raises `XPath2TypeMatchException` (XPTY0004) at `location` when the
  /// number of arguments is not the arity. The instance's result is created
  /// with the arguments bound; the caller's variable store is put back
  /// however that ends.
  Result execute(const VectorOfResults& args, DynamicContext* context, const LocationInfo* location) const override;
  /// `argumentNumber` counts from 1; past the arity it raises
  /// `XPath2TypeMatchException` (XPTY0004) at `location`.
  FunctionRef::Ptr partialApply(const Result& argument, unsigned int argumentNumber, DynamicContext* context,
                                const LocationInfo* location) const override;

  /// The instance of a function whose calls `factory` makes: one variable
  /// reference per parameter of `signature` (each must have a name), located
  /// at `location`, passed to the factory in order. Not yet resolved.
  static ASTNode* createInstance(const FuncFactory* factory, const FunctionSignature* signature,
                                 XPath2MemoryManager* mm, const LocationInfo* location);
  /// The instance of the function `{uri}localname` of `numArgs` arguments as
  /// the context's lookup finds it, with `signature` set to a copy of its
  /// signature in the context's memory manager; a constructor function takes
  /// one parameter "arg" of type xs:anyAtomicType?. Null (and `signature`
  /// untouched) when there is no such function. Not yet resolved.
  static ASTNode* createInstance(const XMLCh* uri, const XMLCh* localname, unsigned int numArgs, StaticContext* context,
                                 const LocationInfo* location, FunctionSignature*& signature);

  /// Raises `XPath2TypeMatchException` from `operation` at `location`: "The
  /// function item invoked does not accept `count` arguments" with the
  /// item's type text (XPTY0004).
  [[noreturn]] static void raiseWrongArity(const XMLCh* operation, std::size_t count, const FunctionRef* item,
                                           DynamicContext* context, const LocationInfo* location);

  const ASTNode* getInstance() const { return instance_; }

private:
  friend class FunctionRefScope;

  const XMLCh* prefix_;
  const XMLCh* uri_;
  const XMLCh* localname_;
  const FunctionSignature* signature_;
  bool ownsSignature_;
  const ASTNode* instance_;
  VarStoreImpl closure_;
};
