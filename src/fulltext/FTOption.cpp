// The positional filters' base: the argument and the unit value of an occurrence.
#include <vantor/fulltext/FTOption.hpp>

#include <vantor/ast/ASTNode.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/fulltext/FTContext.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/items/Numeric.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/schema/SequenceType.hpp>
#include <vantor/utils/MAPM.hpp>

#include <limits>
#include <string>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Shared groundwork of the positional filters: it takes the argument through the static phases,
// reads an occurrence's number in a given unit, and handles integer bounds. A bound is first
// wrapped by resolveInteger() in a conversion to one integer; integerValue() relies on that when
// it evaluates the expression, and constantInteger() tries the same evaluation early for constant
// expressions.
XERCES_CPP_NAMESPACE_USE

FTOption::FTOption(Type type, XPath2MemoryManager* mm) : FTSelection(type, mm) {}

FTOption::~FTOption() = default;

FTSelection* FTOption::staticResolution(StaticContext* context) {
  // Resolution may return another node, so the result has to be stored.
  argument_ = argument_->staticResolution(context);
  return this;
}

FTSelection* FTOption::staticTypingImpl(StaticContext*) {
  // Cleared first so that repeated typing does not pile up; a subclass adds its own parts after
  // this call.
  staticAnalysis_.clear();
  staticAnalysis_.add(argument_->getStaticAnalysis());
  return this;
}

void FTOption::setArgument(FTSelection* argument) {
  argument_ = argument;
}

std::uint32_t FTOption::unitValue(const StringMatch& match, FTUnit unit) {
  switch (unit) {
    case WORDS:
      return match.tokenInfo.position;
    case SENTENCES:
      return match.tokenInfo.sentence;
    case PARAGRAPHS:
      return match.tokenInfo.paragraph;
  }
  return 0;
}

ASTNode* FTOption::resolveInteger(ASTNode* expr, StaticContext* context) {
  XPath2MemoryManager* mm = getMemoryManager();
  SequenceType* integer = new (mm)
      SequenceType(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, SchemaSymbols::fgDT_INTEGER, SequenceType::OCCURS_ONCE, mm);
  integer->setLocationInfo(this);
  // The conversion may wrap the expression in new nodes, so resolution runs on its result.
  return integer->convertFunctionArg(expr, context, /*numericFunction=*/false, this)->staticResolution(context);
}

std::int64_t FTOption::integerValue(const ASTNode* expr, DynamicContext* context) {
  const Item::Ptr item = expr->createResult(context, 0)->next(context);
  // The unchecked cast needs exactly one numeric item, so the expression must have gone through
  // resolveInteger().
  const MAPM& value = static_cast<const Numeric*>(item.get())->asMAPM();
  static const MAPM highest(std::numeric_limits<long long>::max());
  static const MAPM lowest(std::numeric_limits<long long>::min());
  // Values beyond 64 bits are clamped first, because stoll would throw out_of_range: 10 to the
  // power of 30 becomes the largest int64.
  if (value >= highest) return std::numeric_limits<std::int64_t>::max();
  if (value <= lowest) return std::numeric_limits<std::int64_t>::min();
  return std::stoll(value.toIntegerString());
}

bool FTOption::constantInteger(const ASTNode* expr, FTContext* context, std::int64_t& value) {
  if (!expr->isConstant()) return false;
  try {
    value = integerValue(expr, context->context);
    return true;
  } catch (const XPath2TypeMatchException&) {
    // Must stand before the general handler, so that a type error is reported at once. Any other
    // query error only makes the bound count as not constant, leaving it to be evaluated at
    // execution.
    throw;
  } catch (const XQException&) {
    return false;
  }
}
