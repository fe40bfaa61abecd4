// Function items: capture at creation, calls through a scope that looks in
// the captured values first, partial application and the instance
// expressions of inline functions and named function references.
#include <vantor/items/impl/FunctionRefImpl.hpp>

#include "functions/CallStackGuard.hpp"

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/ast/XQCastAs.hpp>
#include <vantor/ast/XQVariable.hpp>
#include <vantor/context/AutoVariableStoreReset.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/events/AnyAtomicTypeEnums.hpp>
#include <vantor/events/EventHandler.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/functions/FuncFactory.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/functions/XQFunction.hpp>
#include <vantor/items/ATQNameOrDerived.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/runtime/ClosureResult.hpp>
#include <vantor/runtime/ResultBufferImpl.hpp>
#include <vantor/schema/SequenceType.hpp>
#include <vantor/utils/XPath2Utils.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Implements function items: each holds a signature, an instance expression and the variables
// captured when the item was made. The two createInstance methods build that expression with
// variable references, named after the parameters, as its arguments. execute stores the actual
// values under those names in a FunctionRefScope, makes it the current variable store and
// evaluates the expression there. Partial application keeps the same expression and puts the bound
// value among the captured ones. Parameters and values meet by name alone, so a signature and its
// instance must agree on every parameter name.
XERCES_CPP_NAMESPACE_USE

/// The variables of one call: the item's captured values first, then the
/// arguments, then the caller's variables. Lives only while the instance's
/// result is created.
class FunctionRefScope : public VariableStore {
public:
  // The argument store is chained to the store current at this moment, so the scope must be built
  // before it is installed in the context itself.
  FunctionRefScope(const FunctionRefImpl* item, DynamicContext* context)
    : item_(item), arguments_(context->getMemoryManager(), context->getVariableStore()) {}
  ~FunctionRefScope() override;

  Result getVar(const XMLCh* namespaceURI, const XMLCh* name) const override {
    // A null result means "not captured" and sends the lookup on to the arguments. Captured values
    // come first so that a caller's variable of the same name cannot hide a value bound by partial
    // application.
    Result captured = itemImpl()->closure_.getVar(namespaceURI, name);
    if (!captured.isNull()) return captured;
    return arguments_.getVar(namespaceURI, name);
  }
  void getInScopeVariables(VariableNames& variables) const override {
    itemImpl()->closure_.getInScopeVariables(variables);
    arguments_.getInScopeVariables(variables);
  }

  VarStoreImpl& arguments() { return arguments_; }

private:
  const FunctionRefImpl* itemImpl() const { return static_cast<const FunctionRefImpl*>(item_.get()); }

  // The counted reference keeps the item, and with it the closure read by getVar, alive even if
  // evaluation drops the last other reference.
  FunctionRef::Ptr item_;
  VarStoreImpl arguments_;  // released before the item
};

FunctionRefScope::~FunctionRefScope() = default;

namespace {

// A null signature counts as no parameters, so loops bounded by this count never reach
// parameterAt, which dereferences the signature unchecked.
std::size_t parameterCount(const FunctionSignature* signature) {
  return signature != nullptr ? signature->getNumArgs() : 0;
}

/// The parameter at the zero-based `index`, which is below `parameterCount`.
const ArgumentSpec* parameterAt(const FunctionSignature* signature, std::size_t index) {
  return (*signature->getArgSpecs())[index];
}

// The node carries only a name; its value is looked up during evaluation, in the scope that
// execute installs or in the values stored by partialApply.
XQVariable* parameterReference(const XMLCh* uri, const XMLCh* name, XPath2MemoryManager* mm,
                               const LocationInfo* location) {
  XQVariable* reference = new (mm) XQVariable(uri, name, mm);
  reference->setLocationInfo(location);
  return reference;
}

/// The item's type text, for the arity errors.
void appendFoundType(XMLBuffer& reason, const FunctionRef* item, DynamicContext* context) {
  reason.append(u" - found item of type ");
  item->typeToBuffer(context, reason);
}

/// The instance of a call node that the lookup made with empty argument slots.
ASTNode* callInstance(XQFunction* call, StaticContext* context, const LocationInfo* location,
                      FunctionSignature*& signature) {
  XPath2MemoryManager* mm = context->getMemoryManager();
  // The signature is read only after parseSignature has run; a call that still has none is an
  // internal error, not an error of the query.
  call->parseSignature(context);
  if (call->getSignature() == nullptr)
    vantorRaiseInternal(u"FunctionRefImpl::createInstance: a function without a signature", __FILE__, __LINE__);
  // The item gets its own copy, allocated in the context's memory manager and handed back through
  // the reference parameter.
  signature = new (mm) FunctionSignature(call->getSignature(), mm);
  VectorOfASTNodes& args = call->getArguments();
  // Fills the null slots in place: for a function of $a and $b, the slots [null, null] become
  // references to $a and $b. Both bounds are needed, because the loop indexes the arguments and
  // the parameters together.
  for (std::size_t i = 0; i < args.size() && i < parameterCount(signature); ++i) {
    const ArgumentSpec* parameter = parameterAt(signature, i);
    args[i] = parameterReference(parameter->getURI(), parameter->getName(), mm, location);
  }
  return call;
}

/// A constructor function takes any one atomic value and returns the cast's type.
ASTNode* castInstance(XQCastAs* cast, StaticContext* context, const LocationInfo* location,
                      FunctionSignature*& signature) {
  XPath2MemoryManager* mm = context->getMemoryManager();
  // The same name goes into the reference and into the parameter below. execute stores the value
  // under the parameter's name, so differing names would leave the cast without its operand.
  static const XMLCh arg[] = u"arg";
  cast->setExpression(parameterReference(nullptr, arg, mm, location));
  // The optional occurrence lets an empty sequence through to the cast instead of ruling it out by
  // the parameter type.
  SequenceType* argType = new (mm) SequenceType(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, AnyAtomicType::fgDT_ANYATOMICTYPE,
                                                SequenceType::OCCURS_OPTIONAL, mm);
  argType->setLocationInfo(location);
  // The vector object and its elements both come from the memory manager, hence the placement form
  // of new together with the matching allocator.
  VectorOfArgumentSpecs* parameters =
      new (mm->allocate(sizeof(VectorOfArgumentSpecs))) VectorOfArgumentSpecs(VantorAllocator<ArgumentSpec*>(mm));
  parameters->push_back(new (mm) ArgumentSpec(arg, argType, mm));
  signature = new (mm) FunctionSignature(parameters, cast->getSequenceType(), mm);
  // Resolved last, when the parameter list and the return type are both in place.
  signature->staticResolution(context);
  return cast;
}

}  // namespace

// The names, signature and instance are kept as bare pointers and not released here, so they must
// outlive the item. The closure starts without a parent store and takes the variables named by the
// analysis from the store current at creation; later calls may run under a quite different store.
FunctionRefImpl::FunctionRefImpl(const XMLCh* prefix, const XMLCh* uri, const XMLCh* localname,
                                 const FunctionSignature* signature, const ASTNode* instance,
                                 const StaticAnalysis& analysis, DynamicContext* context)
  : prefix_(prefix),
    uri_(uri),
    localname_(localname),
    signature_(signature),
    ownsSignature_(false),
    instance_(instance),
    closure_(context->getMemoryManager(), nullptr) {
  closure_.captureVariables(analysis, context->getVariableStore());
}

// Makes the partially applied item. Names and instance are shared with the other item, while the
// closure is copied, so that binding an argument leaves the original item as it was. The signature
// is a new one and belongs to this item.
FunctionRefImpl::FunctionRefImpl(const FunctionRefImpl* other, const Result& argument, unsigned int argumentIndex,
                                 DynamicContext* context)
  : prefix_(other->prefix_),
    uri_(other->uri_),
    localname_(other->localname_),
    signature_(new (context->getMemoryManager())
                   FunctionSignature(other->signature_, argumentIndex, context->getMemoryManager())),
    ownsSignature_(true),
    instance_(other->instance_),
    closure_(other->closure_, context->getMemoryManager()) {
  // The index counts in the other item's signature, not in the new one. Binding the second of $a
  // and $b gives index 1, so the value is stored as $b, where the unchanged instance looks for it.
  const ArgumentSpec* bound = parameterAt(other->signature_, argumentIndex);
  // The item can be called many times and each call may read the value, so no limit on reads can
  // be given.
  closure_.setVar(bound->getURI(), bound->getName(), argument, ResultBufferImpl::UNLIMITED_COUNT);
}

FunctionRefImpl::~FunctionRefImpl() {
  // Only partial applications own their signature; releasing a borrowed one would destroy it under
  // the other items and expressions that use it.
  if (ownsSignature_) const_cast<FunctionSignature*>(signature_)->release();
}

const XMLCh* FunctionRefImpl::asString(const DynamicContext* context) const {
  XMLBuffer text(1023, context->getMemoryManager());
  signature_->toBuffer(text, /*typesOnly=*/false);
  // Pooling gives the text the lifetime of the memory manager; the buffer itself ends with this
  // method.
  return context->getMemoryManager()->getPooledString(text.getRawBuffer());
}

void FunctionRefImpl::generateEvents(EventHandler* events, const DynamicContext* context, bool, bool) const {
  // An item is reported as a plain xs:string holding its signature text, without a type URI or
  // name.
  events->atomicItemEvent(AnyAtomicTypeEnums::AOT_STRING, asString(context), nullptr, nullptr);
}

void* FunctionRefImpl::getInterface(const XMLCh*) const {
  return nullptr;
}

void FunctionRefImpl::typeToBuffer(DynamicContext*, XMLBuffer& buffer) const {
  signature_->toBuffer(buffer, /*typesOnly=*/true);
}

RefCountPointer<const ATQNameOrDerived> FunctionRefImpl::getName(const DynamicContext* context) const {
  // An item without a local name is anonymous and yields a null pointer, which callers must test
  // for.
  if (localname_ == nullptr) return RefCountPointer<const ATQNameOrDerived>();
  return context->getItemFactory()->createQName(uri_, prefix_, localname_, context);
}

unsigned int FunctionRefImpl::getNumArgs() const {
  return static_cast<unsigned int>(parameterCount(signature_));
}

const FunctionSignature* FunctionRefImpl::getSignature() const {
  return signature_;
}

Result FunctionRefImpl::execute(const VectorOfResults& args, DynamicContext* context,
                                const LocationInfo* location) const {
  // The count is checked before anything is bound, because the loop below uses argument positions
  // as indexes into the signature.
  if (args.size() != parameterCount(signature_))
    raiseWrongArity(u"FunctionRefImpl::execute", args.size(), this, context, location);
  // An inlined body recurses through its items without a user-function call.
  CallStackGuard::check(location);
  FunctionRefScope scope(this, context);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const ArgumentSpec* parameter = parameterAt(signature_, i);
    scope.arguments().setVar(parameter->getURI(), parameter->getName(), args[i], ResultBufferImpl::UNLIMITED_COUNT);
  }
  // Declared after the scope so that it is destroyed first: the caller's store is back in the
  // context before the scope goes away, also when an exception is thrown.
  AutoVariableStoreReset callScope(context, &scope);
  // A declared function's call is lazy and a closure already; an inlined
  // body that reads its parameters is made one, so that a tail call through
  // items nests nothing.
  const StaticAnalysis& body = instance_->getStaticAnalysis();
  // The scope dies when this method returns, so a lazy result must not depend on it. Direct
  // creation is kept for user function calls and for bodies that use neither variables nor
  // context.
  if (instance_->getType() == ASTNode::USER_FUNCTION || !(body.isVariableUsed() || body.areContextFlagsUsed()))
    return instance_->createResult(context, 0);
  // Runs while the scope is still the current store, so the closure can take the parameter and
  // captured values from it.
  return ClosureResult::createForCall(instance_, context, nullptr, nullptr, location, false);
}

FunctionRef::Ptr FunctionRefImpl::partialApply(const Result& argument, unsigned int argumentNumber,
                                               DynamicContext* context, const LocationInfo* location) const {
  // Zero has to be stopped here: the subtraction at the end is unsigned and would wrap to a huge
  // index.
  if (argumentNumber == 0)
    vantorRaiseInternal(u"FunctionRefImpl::partialApply: argument numbers count from 1", __FILE__, __LINE__);
  // For an item of arity 2, argument number 2 passes and becomes index 1, while 3 raises the type
  // error. An item of arity 0 accepts no number at all.
  if (argumentNumber > getNumArgs()) {
    XMLBuffer reason(127);
    reason.set(u"The function item argument to fn:partial-apply() must have an arity of at least ");
    XPath2Utils::numToBuf(argumentNumber, reason);
    appendFoundType(reason, this, context);
    reason.append(u" [err:XPTY0004]");
    VANTOR_RAISE(XPath2TypeMatchException, u"FunctionRefImpl::partialApply", reason.getRawBuffer(), location);
  }
  return FunctionRef::Ptr(new FunctionRefImpl(this, argument, argumentNumber - 1, context));
}

// The item is a parameter since the method works without an instance, and `operation` names the
// method reported as the source. Three arguments give "The function item invoked does not accept 3
// arguments", then the item's type and the error code.
void FunctionRefImpl::raiseWrongArity(const XMLCh* operation, std::size_t count, const FunctionRef* item,
                                      DynamicContext* context, const LocationInfo* location) {
  XMLBuffer reason(127);
  reason.set(u"The function item invoked does not accept ");
  // Argument lists are far shorter than the range of unsigned int.
  XPath2Utils::numToBuf(static_cast<unsigned int>(count), reason);
  reason.append(u" arguments");
  appendFoundType(reason, item, context);
  reason.append(u" [err:XPTY0004]");
  VANTOR_RAISE(XPath2TypeMatchException, operation, reason.getRawBuffer(), location);
}

ASTNode* FunctionRefImpl::createInstance(const FuncFactory* factory, const FunctionSignature* signature,
                                         XPath2MemoryManager* mm, const LocationInfo* location) {
  VectorOfASTNodes args{VantorAllocator<ASTNode*>(mm)};
  for (std::size_t i = 0; i < parameterCount(signature); ++i) {
    const ArgumentSpec* parameter = parameterAt(signature, i);
    // Arguments are found by name during a call, so a nameless parameter could never receive its
    // value.
    if (parameter->getName() == nullptr)
      vantorRaiseInternal(u"FunctionRefImpl::createInstance: a parameter without a name", __FILE__, __LINE__);
    args.push_back(parameterReference(parameter->getURI(), parameter->getName(), mm, location));
  }
  ASTNode* instance = factory->createInstance(args, mm);
  instance->setLocationInfo(location);
  return instance;
}

ASTNode* FunctionRefImpl::createInstance(const XMLCh* uri, const XMLCh* localname, unsigned int numArgs,
                                         StaticContext* context, const LocationInfo* location,
                                         FunctionSignature*& signature) {
  XPath2MemoryManager* mm = context->getMemoryManager();
  // Only the number of slots tells the lookup which arity is wanted; the null entries are filled
  // in once the function is found.
  const VectorOfASTNodes slots(numArgs, nullptr, VantorAllocator<ASTNode*>(mm));
  ASTNode* found = context->lookUpFunction(uri, localname, slots, location);
  // Null tells the caller that there is no such function; `signature` is then left untouched and
  // must not be read.
  if (found == nullptr) return nullptr;
  // Ordinary functions arrive as calls with empty slots, constructor functions as casts without an
  // operand. Each needs its own way to obtain a signature.
  if (XQFunction* call = astCastIf<XQFunction>(found)) return callInstance(call, context, location, signature);
  if (XQCastAs* cast = astCastIf<XQCastAs>(found)) return castInstance(cast, context, location, signature);
  vantorRaiseInternal(u"FunctionRefImpl::createInstance: the function lookup made a node of another kind", __FILE__,
                      __LINE__);
}
