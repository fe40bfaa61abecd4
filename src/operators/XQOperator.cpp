// The operator base: operand access and the rules every operator shares.
#include <vantor/operators/XQOperator.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>

#include <cassert>
#include <vector>

// Holds what the operators share: a name, the operand list, the merging of operand analyses and
// static resolution. Operators nested through their first operands are resolved by a loop from the
// innermost outward, so the depth of the call stack does not grow with the length of the chain.
// Each result waits in resolvedAs_ until the operator above asks for it. Operand indexes are
// checked by assertions, and an updating operand is refused while analyses are merged.
XQOperator::XQOperator(const XMLCh* name, const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : ASTNodeImpl(OPERATOR, mm), _name(name), _args(args.begin(), args.end(), VantorAllocator<ASTNode*>(mm)) {}

XQOperator::~XQOperator() = default;

ASTNode* XQOperator::staticResolution(StaticContext* context) {
  if (resolvedAs_ != nullptr) {
    // The operator above takes the result of the chain's loop.
    ASTNode* resolved = resolvedAs_;
    // Cleared on handing over, so the waiting result is used once.
    resolvedAs_ = nullptr;
    return resolved;
  }
  // For ((a + b) + c) + d, the outermost operator collects the two below it, resolves a + b, then
  // the one adding c, and itself last.
  std::vector<XQOperator*> chain;
  if (isResolutionLink()) {
    for (XQOperator* link = this;;) {
      XQOperator* below = astCastIf<XQOperator>(link->_args[0]);
      if (below == nullptr || below->resolvedAs_ != nullptr || !below->isResolutionLink()) break;
      // Must run before anything in the chain is resolved: the set operators use it to keep an
      // inner operator from adding its own sorting.
      link->prepareChainOperand(below);
      chain.push_back(below);
      link = below;
    }
  }
  // Innermost first, so that each operator finds the result of its first operand waiting when it
  // resolves its operands.
  for (auto link = chain.rbegin(); link != chain.rend(); ++link) (*link)->resolvedAs_ = (*link)->resolveOperator(context);
  return resolveOperator(context);
}

// An operator that resolves its operands in settings of its own ends the chain, because resolving
// its first operand from outside would bypass those settings.
bool XQOperator::isResolutionLink() const {
  return _args.size() >= 2 && !resolvesOperandsInOwnSettings();
}

void XQOperator::prepareChainOperand(XQOperator*) {}

const XMLCh* XQOperator::getOperatorName() const {
  return _name;
}

ASTNode* XQOperator::getArgument(unsigned int index) const {
  assert(index < _args.size() && "index<_args.size()");
  return _args[index];
}

void XQOperator::setArgument(unsigned int index, ASTNode* node) {
  assert(index < _args.size() && "index<_args.size()");
  _args[index] = node;
}

void XQOperator::removeArgument(unsigned int index) {
  assert(index < _args.size() && "index<_args.size()");
  _args.erase(_args.begin() + index);
}

void XQOperator::addArgument(ASTNode* node) {
  _args.push_back(node);
}

// Starts again from a cleared analysis, so repeated typing does not pile up. The callers assign
// the static type afterwards.
void XQOperator::addOperandAnalyses(StaticContext* context, const XMLCh* operation, bool markImplicitTimezone) {
  staticAnalysis_.clear();
  for (const ASTNode* operand : _args) {
    staticAnalysis_.add(operand->getStaticAnalysis());
    checkNotUpdating(operand, operation);
    if (markImplicitTimezone && operand->isDateOrTimeAndHasNoTimezone(context))
      staticAnalysis_.implicitTimezoneUsed(true);
  }
}

Result XQOperator::boolResultAsResult(DynamicContext* context) const {
  return Result(Item::Ptr(context->getItemFactory()->createBoolean(boolResult(context), context)));
}

void XQOperator::checkNotUpdating(const ASTNode* operand, const XMLCh* operation) const {
  if (operand->getStaticAnalysis().isUpdating())
    VANTOR_RAISE(StaticErrorException, operation,
                 u"It is a static error for an operand of an operator to be an updating expression [err:XUST0001]",
                 this);
}
