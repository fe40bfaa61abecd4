// The castable expression: as a cast, but a value that cannot be cast is false.
#include <vantor/ast/XQCastableAs.hpp>

#include "CastSupport.hpp"

#include <vantor/ast/StaticType.hpp>
#include <vantor/ast/XQLiteral.hpp>
#include <vantor/context/CompileTimeContext.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/schema/SequenceType.hpp>

namespace {

// Tells whether a cast to the target type would succeed. It resolves its target and folds literals
// as XQCastAs does, but a failed cast becomes false. At run time boolResult does the work and
// createResult wraps its answer in a boolean item.
const XMLCh castableOperation[] = u"XQCastableAs::staticResolution";
const XMLCh castableXPST0080[] =
    u"The target type of a castable expression must be an atomic type that is in the in-scope schema types and is "
    u"not xs:NOTATION or xdt:anyAtomicType [err:XPST0080]";

}  // namespace

XQCastableAs::XQCastableAs(ASTNode* expr, SequenceType* type, XPath2MemoryManager* mm)
  : XQCastableAs(expr, type, false, AnyAtomicType::AtomicObjectType(-1), mm) {}

XQCastableAs::XQCastableAs(ASTNode* expr, SequenceType* type, bool isPrimitive,
                           AnyAtomicType::AtomicObjectType typeIndex, XPath2MemoryManager* mm)
  : ASTNodeImpl(CASTABLE_AS, mm), expr_(expr), seqType_(type), isPrimitive_(isPrimitive), typeIndex_(typeIndex) {}

XQCastableAs::~XQCastableAs() = default;

ASTNode* XQCastableAs::staticResolution(StaticContext* context) {
  // Stands outside the try block below, so an unusable target type is still an error and not a
  // false answer.
  CastSupport::resolveTarget(seqType_, context, castableOperation, castableXPST0080, this, isPrimitive_, typeIndex_);
  const XQLiteral* literal = CastSupport::foldableLiteral(expr_, typeIndex_);
  if (literal == nullptr) {
    // The order of the items cannot matter: a single one is tested, and two or more give false
    // whichever comes first.
    expr_ = CastSupport::atomized(expr_, context, this, /*unordered=*/true);
    return this;
  }
  CompileTimeContext compileTime(context);
  bool castable = true;
  try {
    // Run only to see whether it throws; the cast value is dropped. Exceptions other than
    // XQException still pass through.
    CastSupport::castLiteral(literal, seqType_, isPrimitive_, typeIndex_, compileTime.get());
  } catch (XQException&) {
    castable = false;
  }
  const Item::Ptr value = compileTime->getItemFactory()->createBoolean(castable, compileTime.get());
  ASTNode* folded = XQLiteral::create(value, compileTime.get(), getMemoryManager(), this);
  release();
  return folded->staticResolution(context);
}

ASTNode* XQCastableAs::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  // The result is a boolean whatever the target type, so unlike XQCastAs no QName or NOTATION
  // check is made here.
  staticAnalysis_.getStaticType() = StaticType(StaticType::BOOLEAN_TYPE);
  staticAnalysis_.add(expr_->getStaticAnalysis());
  return this;
}

Result XQCastableAs::createResult(DynamicContext* context, int) const {
  return Result(Item::Ptr(context->getItemFactory()->createBoolean(boolResult(context), context)));
}

BoolResult XQCastableAs::boolResult(DynamicContext* context) const {
  // Errors raised while evaluating the operand are not caught; only the conversion itself is
  // turned into true or false.
  Result operand = expr_->createResult(context, 0);
  const Item::Ptr first = operand->next(context);
  // An empty operand counts as castable just when the target allows it: () is true for xs:integer?
  // and false for xs:integer.
  if (first.isNull()) return BoolResult(seqType_->getOccurrenceIndicator() == SequenceType::OCCURS_OPTIONAL);
  // A second item gives false here, where XQCastAs would raise.
  if (operand->next(context).notNull() || !first->isAtomicValue()) return BoolResult::False;
  const AnyAtomicType* value = static_cast<const AnyAtomicType*>(first.get());
  if (isPrimitive_) return BoolResult(value->castable(typeIndex_, nullptr, nullptr, context));
  return BoolResult(
      value->castable(typeIndex_, CastSupport::targetURI(seqType_), CastSupport::targetName(seqType_), context));
}
