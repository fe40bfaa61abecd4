// The cast expression: target resolution, folding of QName and NOTATION
// literals, the static QName checks and the one-item cast.
#include <vantor/ast/XQCastAs.hpp>

#include "CastSupport.hpp"

#include <vantor/ast/StaticType.hpp>
#include <vantor/ast/XQLiteral.hpp>
#include <vantor/context/CompileTimeContext.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/schema/SequenceType.hpp>

namespace {

// Casts an operand of at most one atomic value to an atomic target type. Static resolution settles
// the target, then either folds a suitable literal into a constant or atomizes the operand and
// keeps the node. Typing rejects QName and NOTATION targets whose operand can never hold such a
// value, and evaluation checks the number of items before it casts. Both cast overloads read the
// target fields, so these must be settled before either is called.
const XMLCh castOperation[] = u"XQCastAs::staticResolution";
const XMLCh castXPST0080[] =
    u"The target type of a cast expression must be an atomic type that is in the in-scope schema types and is not "
    u"xs:NOTATION or xdt:anyAtomicType [err:XPST0080]";

// A cast error without a query position gets the cast's.
template <class F>
auto located(const LocationInfo* location, F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (XQException& e) {
    if (e.getQueryLine() == 0) e.setXQueryPosition(location);
    throw;
  }
}

}  // namespace

// Starts without a usable type index; staticResolution has to run before typing or evaluation
// reads it.
XQCastAs::XQCastAs(ASTNode* expr, SequenceType* type, XPath2MemoryManager* mm)
  : XQCastAs(expr, type, false, AnyAtomicType::AtomicObjectType(-1), mm) {}

XQCastAs::XQCastAs(ASTNode* expr, SequenceType* type, bool isPrimitive, AnyAtomicType::AtomicObjectType typeIndex,
                   XPath2MemoryManager* mm)
  : ASTNodeImpl(CAST_AS, mm), expr_(expr), seqType_(type), isPrimitive_(isPrimitive), typeIndex_(typeIndex) {}

XQCastAs::~XQCastAs() = default;

ASTNode* XQCastAs::staticResolution(StaticContext* context) {
  // Comes first because the choice of a foldable literal and the cast itself both depend on
  // typeIndex_.
  CastSupport::resolveTarget(seqType_, context, castOperation, castXPST0080, this, isPrimitive_, typeIndex_);
  const XQLiteral* literal = CastSupport::foldableLiteral(expr_, typeIndex_);
  if (literal == nullptr) {
    expr_ = CastSupport::atomized(expr_, context, this, /*unordered=*/false);
    return this;
  }
  CompileTimeContext compileTime(context);
  // A literal that cannot be cast therefore raises during static resolution, even if the
  // expression would never be evaluated.
  ASTNode* folded = located(this, [&] {
    const AnyAtomicType::Ptr value =
        CastSupport::castLiteral(literal, seqType_, isPrimitive_, typeIndex_, compileTime.get());
    return XQLiteral::create(value, compileTime.get(), getMemoryManager(), this);
  });
  // Safe only after the lambda has finished, as it reads the literal, the target and this node's
  // position. Afterwards just the local folded is used.
  release();
  return folded->staticResolution(context);
}

ASTNode* XQCastAs::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  const bool optional = seqType_->getOccurrenceIndicator() == SequenceType::OCCURS_OPTIONAL;
  StaticType& type = staticAnalysis_.getStaticType();
  type = StaticType::create(typeIndex_);
  // A target with "?" may give nothing, so exactly one becomes zero or one.
  if (optional) type.multiply(0, 1);
  const StaticAnalysis& operand = expr_->getStaticAnalysis();
  staticAnalysis_.add(operand);
  const StaticType& operandType = operand.getStaticType();
  // No type flags means the operand is known to be empty. Casting () to xs:QName? therefore passes
  // both checks below, while () to xs:QName raises XPTY0004 although no value of a wrong type
  // exists.
  const bool mayBeEmptyOnly = optional && operandType.getFlags() == 0;
  if (typeIndex_ == AnyAtomicType::AOT_QNAME && !operandType.containsType(StaticType::QNAME_TYPE) && !mayBeEmptyOnly)
    VANTOR_RAISE(TypeErrorException, u"XQCastAs::staticTyping",
                 u"Only a subtype of xs:QName can be cast to a subtype of xs:QName [err:XPTY0004]", this);
  if (typeIndex_ == AnyAtomicType::AOT_NOTATION && !operandType.containsType(StaticType::NOTATION_TYPE) &&
      !mayBeEmptyOnly)
    VANTOR_RAISE(TypeErrorException, u"XQCastAs::staticTyping",
                 u"Only a subtype of xs:NOTATION can be cast to a subtype of xs:NOTATION [err:XPTY0004]", this);
  return this;
}

Result XQCastAs::createResult(DynamicContext* context, int) const {
  Result operand = expr_->createResult(context, 0);
  const Item::Ptr first = operand->next(context);
  if (first.isNull()) {
    if (seqType_->getOccurrenceIndicator() == SequenceType::OCCURS_OPTIONAL) return Result();
    VANTOR_RAISE(TypeErrorException, u"XQCastAs::createResult",
                 u"The input to a non-optional cast as expression is an empty sequence [err:XPTY0004]", this);
  }
  // Asks for one item beyond the first and no more: for (1, 2, 3) the error comes at 2, and 3 is
  // never requested.
  if (operand->next(context).notNull())
    VANTOR_RAISE(TypeErrorException, u"XQCastAs::createResult",
                 u"The input to a cast as expression is more than one atomic value [err:XPTY0004]", this);
  // The static_cast below relies on the atomizing done in staticResolution; a node arriving here
  // is an internal error, not a user's.
  if (!first->isAtomicValue()) vantorRaiseInternal(u"XQCastAs of an operand that was not atomized", __FILE__, __LINE__);
  return Result(Item::Ptr(cast(AnyAtomicType::Ptr(static_cast<const AnyAtomicType*>(first.get())), context)));
}

AnyAtomicType::Ptr XQCastAs::cast(const AnyAtomicType::Ptr& item, DynamicContext* context) const {
  return located(this, [&] {
    // A primitive target is fully given by its index, so no type name is passed; a derived one
    // needs its URI and name as well.
    if (isPrimitive_) return item->castAs(typeIndex_, nullptr, nullptr, context);
    return item->castAs(typeIndex_, CastSupport::targetURI(seqType_), CastSupport::targetName(seqType_), context);
  });
}

// Casts from a lexical value without building a source item first; the choice of target and the
// error position follow the other overload.
AnyAtomicType::Ptr XQCastAs::cast(const XMLCh* value, DynamicContext* context) const {
  return located(this, [&] {
    ItemFactory* factory = context->getItemFactory();
    if (isPrimitive_) return factory->createDerivedFromAtomicType(typeIndex_, value, context);
    return factory->createDerivedFromAtomicType(typeIndex_, CastSupport::targetURI(seqType_),
                                                CastSupport::targetName(seqType_), value, context);
  });
}
