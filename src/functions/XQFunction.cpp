// The built-in call node: the signature parsed once and fitted to the call,
// arguments converted to their parameters' types, analyses merged.
#include <vantor/functions/XQFunction.hpp>

#include "SignatureText.hpp"

#include <vantor/ast/StaticType.hpp>
#include <vantor/ast/XQContextItem.hpp>
#include <vantor/context/AutoNodeSetOrderingReset.hpp>
#include <vantor/context/AutoNsScopeReset.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/context/impl/VantorNSResolverImpl.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/schema/SequenceType.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <cassert>
#include <string>

// Carries a built-in call from its argument list to a typed node. Static resolution parses the
// signature text once, fits its parameters to the actual argument count, then converts and
// resolves each argument against its parameter. Static typing must follow, because it reads the
// converted arguments and the stored signature: it merges the arguments' analyses into the node's
// own and derives the result type from the declared return type. Evaluation is left to subclasses,
// with an empty sequence as the default.
XERCES_CPP_NAMESPACE_USE

const XMLCh XQFunction::XMLChFunctionURI[] = u"http://www.w3.org/2005/xpath-functions";

namespace {

/// A resolver over the context's in which xs is the XML Schema namespace,
/// installed for its lifetime: the built-in signatures are written with xs,
/// whatever the query did with that prefix.
class SignatureNamespaces {
public:
  explicit SignatureNamespaces(StaticContext* context)
    : resolver_(new (context->getMemoryManager())
                    VantorNSResolverImpl(context->getMemoryManager(), context->getNSResolver())),
      scope_(context, bind(resolver_.resolver)) {}
  ~SignatureNamespaces() = default;
  SignatureNamespaces(const SignatureNamespaces&) = delete;
  SignatureNamespaces& operator=(const SignatureNamespaces&) = delete;

private:
  /// Gives the resolver back after the scope has put the context's own back.
  struct Owner {
    explicit Owner(VantorNSResolverImpl* resolver) : resolver(resolver) {}
    ~Owner() { resolver->release(); }
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;
    VantorNSResolverImpl* resolver;
  };

  static const VantorNSResolverImpl* bind(VantorNSResolverImpl* resolver) {
    resolver->addNamespaceBinding(u"xs", SchemaSymbols::fgURI_SCHEMAFORSCHEMA);
    return resolver;
  }

  // Must stay declared before scope_: members are built in order and destroyed in reverse, so the
  // binding exists when the scope installs it, and the context has let go of the resolver before
  // its release.
  Owner resolver_;
  AutoNsScopeReset scope_;
};

/// `base` followed by the decimal `number`, pooled.
const XMLCh* numberedName(const XMLCh* base, std::size_t number, XPath2MemoryManager* mm) {
  std::u16string name = base != nullptr ? base : u"";
  for (char c : std::to_string(number)) name += static_cast<char16_t>(c);
  return mm->getPooledString(name.c_str());
}

}  // namespace

XQFunction::XQFunction(const XMLCh* name, const char* signature, const VectorOfASTNodes& args,
                       XPath2MemoryManager* mm)
  : ASTNodeImpl(FUNCTION, mm),
    name_(name),
    uri_(XMLChFunctionURI),
    signatureText_(signature),
    args_(args.begin(), args.end(), VantorAllocator<ASTNode*>(mm)) {}

XQFunction::~XQFunction() = default;

ASTNode* XQFunction::staticResolution(StaticContext* context) {
  resolveArguments(context, false);
  return this;
}

ASTNode* XQFunction::staticTypingImpl(StaticContext* context) {
  // Keeps a repeated typing from piling new argument facts on old ones. The type survives this and
  // is overwritten below when there is a context.
  staticAnalysis_.clearExceptType();
  calculateSRCForArguments(context, false);
  return this;
}

// Adds at most one argument, so it suits functions where only the last may be omitted: with arity
// 1, f() becomes f(.) and f($x) stays. It has to run before resolution, since fitSignature counts
// the arguments.
void XQFunction::defaultToContextItem(std::size_t arity) {
  if (args_.size() >= arity) return;
  XPath2MemoryManager* mm = getMemoryManager();
  XQContextItem* contextItem = new (mm) XQContextItem(mm);
  contextItem->setLocationInfo(this);
  args_.push_back(contextItem);
}

// A subclass that overrides createSequence alone gets its result through here; one that overrides
// neither evaluates to the empty sequence.
Result XQFunction::createResult(DynamicContext* context, int) const {
  return Result(createSequence(context, 0));
}

Sequence XQFunction::createSequence(DynamicContext* context, int) const {
  return Sequence(context->getMemoryManager());
}

Result XQFunction::getParamNumber(std::size_t number, DynamicContext* context, int flags) const {
  assert(number > 0 && number <= args_.size() && "arguments count from 1");
  return args_[number - 1]->createResult(context, flags);
}

void XQFunction::copySignatureFrom(const XQFunction* source, XPath2MemoryManager* mm) {
  // Copied before the old signature is released, so `source` may be this node itself.
  FunctionSignature* copied =
      source->signature_ != nullptr ? new (mm) FunctionSignature(source->signature_, mm) : nullptr;
  if (signature_ != nullptr) signature_->release();
  signature_ = copied;
}

void XQFunction::parseSignature(StaticContext* context) {
  // A signature from copySignatureFrom or an earlier resolution is kept. Without a text the node
  // has none, and its arguments go unconverted.
  if (signatureText_ == nullptr || signature_ != nullptr) return;
  XPath2MemoryManager* mm = context->getMemoryManager();
  FunctionSignature* parsed = parseSignatureText(mm->getPooledString(signatureText_), mm);
  {
    SignatureNamespaces namespaces(context);
    parsed->staticResolution(context);
  }
  signature_ = parsed;
  fitSignature(context);
}

void XQFunction::fitSignature(StaticContext* context) {
  VectorOfArgumentSpecs* specs = signature_->getArgSpecs();
  if (specs == nullptr) return;
  XPath2MemoryManager* mm = context->getMemoryManager();
  // Parameters the call left out are dropped from the end: three declared and two arguments leave
  // two.
  while (specs->size() > args_.size()) {
    specs->back()->release(mm);
    specs->pop_back();
  }
  if (specs->empty() || specs->size() == args_.size()) return;
  // A variadic function declares one parameter for all of its trailing arguments.
  ArgumentSpec* last = specs->back();
  // With two declared and four arguments, repeats is 3: the last parameter stands for arguments 2
  // to 4, so the loop appends copies numbered 2 and 3, and the original becomes number 1.
  const std::size_t repeats = args_.size() - specs->size() + 1;
  specs->reserve(args_.size());
  for (std::size_t i = 2; i <= repeats; ++i) {
    ArgumentSpec* copy = new (mm) ArgumentSpec(last, mm);
    copy->setName(numberedName(last->getName(), i, mm));
    copy->setQName(nullptr);
    copy->staticResolution(context);
    specs->push_back(copy);
  }
  // Renamed after the loop, since the copies build their names from it: arg gives arg2 and arg3,
  // whereas renaming first would give arg12.
  last->setName(numberedName(last->getName(), 1, mm));
  last->setQName(nullptr);
}

void XQFunction::resolveArguments(StaticContext* context, bool numericFunction,
                                  StaticContext::NodeSetOrdering ordering) {
  parseSignature(context);
  AutoNodeSetOrderingReset argumentOrdering(context, ordering);
  const std::size_t numParams = signature_ != nullptr ? signature_->getNumArgs() : 0;
  for (std::size_t i = 0; i < args_.size(); ++i) {
    SequenceType* type = i < numParams ? (*signature_->getArgSpecs())[i]->getType() : nullptr;
    // Conversion precedes resolution because it may put nodes around the argument, and those have
    // to be resolved with it.
    if (type != nullptr) args_[i] = type->convertFunctionArg(args_[i], context, numericFunction, this);
    args_[i] = args_[i]->staticResolution(context);
  }
}

void XQFunction::calculateSRCForArguments(StaticContext* context, bool checkTimezone) {
  for (ASTNode* arg : args_) {
    const StaticAnalysis& analysis = arg->getStaticAnalysis();
    if (analysis.isUpdating()) {
      VANTOR_RAISE(StaticErrorException, u"XQFunction::staticTyping",
                   u"It is a static error for an argument to a function to be an updating expression [err:XUST0001]",
                   this);
    }
    staticAnalysis_.add(analysis);
    if (checkTimezone && arg->isDateOrTimeAndHasNoTimezone(context)) staticAnalysis_.implicitTimezoneUsed(true);
  }
  if (context == nullptr) return;
  const SequenceType* returnType = signature_ != nullptr ? signature_->getReturnType() : nullptr;
  if (returnType == nullptr) {
    staticAnalysis_.getStaticType() = StaticType(StaticType::ITEM_TYPE, 0, StaticType::UNLIMITED);
    return;
  }
  bool isExact = false;
  returnType->getStaticType(staticAnalysis_.getStaticType(), context, isExact, this);
}
