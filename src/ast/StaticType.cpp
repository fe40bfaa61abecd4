// Static types: combination, tests, matching and the text form. Counts
// saturate instead of wrapping.
#include <vantor/ast/StaticType.hpp>

#include <vantor/context/ItemFactory.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/utils/XPath2Utils.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <algorithm>
#include <cassert>
#include <cstdint>

// Models the static type of a sequence as a set of item kind flags, a minimum and maximum count,
// and, for functions, an arity range with an owned return type. Operations combine the flags
// bitwise and the counts arithmetically, then adjust the function part. A function flag without a
// return type stands for a general function type that says nothing about its signature. The
// matching methods compare an expected type with an actual one and grade the outcome, and
// typeToBuf() writes the shorter of a list of kinds and a difference from a whole group.
XERCES_CPP_NAMESPACE_USE

namespace {

const unsigned int UNLIMITED = StaticType::UNLIMITED;

// A maximum: UNLIMITED absorbs, and anything past the range becomes UNLIMITED.
unsigned int maxSum(unsigned int a, unsigned int b) {
  if (a == UNLIMITED || b == UNLIMITED) return UNLIMITED;
  // Added in 64 bits, since an unsigned int sum could wrap round to a small maximum and so claim
  // too few items.
  const uint64_t sum = uint64_t(a) + b;
  return sum >= UNLIMITED ? UNLIMITED : static_cast<unsigned int>(sum);
}

unsigned int maxProduct(unsigned int a, unsigned int b) {
  // UNLIMITED is a marker and not a number to calculate with, so it is dealt with before the
  // multiplication.
  if (a == UNLIMITED || b == UNLIMITED) return UNLIMITED;
  const uint64_t product = uint64_t(a) * b;
  return product >= UNLIMITED ? UNLIMITED : static_cast<unsigned int>(product);
}

// A minimum never reaches UNLIMITED, so it stays below any saturated maximum.
unsigned int clampMin(uint64_t value) {
  return value >= UNLIMITED ? UNLIMITED - 1 : static_cast<unsigned int>(value);
}

unsigned int flagCount(unsigned int flags) {
  // Each of these groups prints as a single name and so counts as one. typeToBuf() uses the count
  // to find the shorter text.
  if (flags == StaticType::NODE_TYPE || flags == StaticType::ANY_ATOMIC_TYPE || flags == StaticType::ITEM_TYPE)
    return 1;
  return static_cast<unsigned int>(__builtin_popcount(flags));
}

StaticType::MatchLevel lower(StaticType::MatchLevel a, StaticType::MatchLevel b) {
  // Compares enumerator values, so the result rests on the order in which MatchLevel declares its
  // levels.
  return a < b ? a : b;
}

// The single item kinds in text order, after the "node()" and
// "xs:anyAtomicType" summaries; the function bit stands for the function part.
struct KindName {
  unsigned int flag;
  // Null for the function kind, whose text flagsToBuf() builds from the arity and the return type.
  const XMLCh* name;
};
const KindName kindNames[] = {
    {StaticType::DOCUMENT_TYPE, u"document-node()"},
    {StaticType::ELEMENT_TYPE, u"element()"},
    {StaticType::ATTRIBUTE_TYPE, u"attribute()"},
    {StaticType::TEXT_TYPE, u"text()"},
    {StaticType::PI_TYPE, u"processing-instruction()"},
    {StaticType::COMMENT_TYPE, u"comment()"},
    {StaticType::NAMESPACE_TYPE, u"namespace()"},
    {StaticType::FUNCTION_TYPE, nullptr},
    {StaticType::ANY_SIMPLE_TYPE, u"xs:anySimpleType"},
    {StaticType::ANY_URI_TYPE, u"xs:anyURI"},
    {StaticType::BASE_64_BINARY_TYPE, u"xs:base64Binary"},
    {StaticType::BOOLEAN_TYPE, u"xs:boolean"},
    {StaticType::DATE_TYPE, u"xs:date"},
    {StaticType::DATE_TIME_TYPE, u"xs:dateTime"},
    {StaticType::DAY_TIME_DURATION_TYPE, u"xs:dayTimeDuration"},
    {StaticType::DECIMAL_TYPE, u"xs:decimal"},
    {StaticType::DOUBLE_TYPE, u"xs:double"},
    {StaticType::DURATION_TYPE, u"xs:duration"},
    {StaticType::FLOAT_TYPE, u"xs:float"},
    {StaticType::G_DAY_TYPE, u"xs:gDay"},
    {StaticType::G_MONTH_TYPE, u"xs:gMonth"},
    {StaticType::G_MONTH_DAY_TYPE, u"xs:gMonthDay"},
    {StaticType::G_YEAR_TYPE, u"xs:gYear"},
    {StaticType::G_YEAR_MONTH_TYPE, u"xs:gYearMonth"},
    {StaticType::HEX_BINARY_TYPE, u"xs:hexBinary"},
    {StaticType::NOTATION_TYPE, u"xs:NOTATION"},
    {StaticType::QNAME_TYPE, u"xs:QName"},
    {StaticType::STRING_TYPE, u"xs:string"},
    {StaticType::TIME_TYPE, u"xs:time"},
    {StaticType::UNTYPED_ATOMIC_TYPE, u"xs:untypedAtomic"},
    {StaticType::YEAR_MONTH_DURATION_TYPE, u"xs:yearMonthDuration"},
};

void countToBuf(unsigned int n, XMLBuffer& buffer) {
  if (n == UNLIMITED)
    buffer.append(u"unlimited");
  else
    XPath2Utils::numToBuf(n, buffer);
}

}  // namespace

StaticType::StaticType() = default;

StaticType::StaticType(StaticTypeFlags flags, unsigned int min, unsigned int max)
  : flags_(flags), min_(min), max_(max) {
  // A maximum of 0 is reserved for the type without any kinds.
  assert((max != 0 || flags == 0) && "max != 0 || flags_ == 0");
  assert(min <= max && min != UNLIMITED && "min <= max && min != UNLIMITED");
}

StaticType::StaticType(XPath2MemoryManager* mm, unsigned int numArgs, const StaticType& returnType, unsigned int min,
                       unsigned int max)
  : StaticType(mm, numArgs, numArgs, returnType, min, max) {}

StaticType::StaticType(XPath2MemoryManager* mm, unsigned int minArgs, unsigned int maxArgs,
                       const StaticType& returnType, unsigned int min, unsigned int max)
  : flags_(FUNCTION_TYPE), min_(min), max_(max), memMgr_(mm), minArgs_(minArgs), maxArgs_(maxArgs) {
  assert(min <= max && min != UNLIMITED && "min <= max && min != UNLIMITED");
  // Deep copy, so the caller keeps its own returnType. It needs memMgr_, which is already set at
  // this point.
  returnType_ = copyReturnType(&returnType);
}

StaticType::StaticType(const StaticType& o) : StaticType(o, o.memMgr_) {}

// Lets a copy live in another manager than its source. copyReturnType() reads memMgr_, and members
// are initialised in declaration order, so memMgr_ must be declared before returnType_.
StaticType::StaticType(const StaticType& o, XPath2MemoryManager* mm)
  : flags_(o.flags_),
    min_(o.min_),
    max_(o.max_),
    memMgr_(mm),
    minArgs_(o.minArgs_),
    maxArgs_(o.maxArgs_),
    returnType_(copyReturnType(o.returnType_)) {}

StaticType& StaticType::operator=(const StaticType& o) {
  if (this == &o) return *this;
  // An existing manager is kept; the source's is adopted only when there is none. This must happen
  // before the copy below, which allocates from it.
  if (memMgr_ == nullptr) memMgr_ = o.memMgr_;
  // Copy first: `o` may be part of the return type about to be freed.
  StaticType* returnType = copyReturnType(o.returnType_);
  delete returnType_;
  returnType_ = returnType;
  flags_ = o.flags_;
  min_ = o.min_;
  max_ = o.max_;
  minArgs_ = o.minArgs_;
  maxArgs_ = o.maxArgs_;
  return *this;
}

StaticType::~StaticType() {
  // Each type owns its return type alone, as copies are deep, so deleting it here also frees the
  // nested ones.
  delete returnType_;
}

// The caller owns the result. Without a manager of its own, this type lets the copy keep the
// manager of the type it was copied from.
StaticType* StaticType::copyReturnType(const StaticType* returnType) const {
  if (returnType == nullptr) return nullptr;
  // The whole copy, nested return types included, lives in this type's manager.
  if (memMgr_ != nullptr) return new (memMgr_) StaticType(*returnType, memMgr_);
  return new StaticType(*returnType);
}

// Where the function flag stays set, this turns the type into a general function type; otherwise
// it clears what the removed flag leaves behind.
void StaticType::dropFunctionPart() {
  minArgs_ = 0;
  maxArgs_ = 0;
  delete returnType_;
  returnType_ = nullptr;
}

// Brings the type to the one form of the empty sequence: no kinds, counts of 0 and no function
// part.
void StaticType::makeEmpty() {
  flags_ = StaticTypeFlags(0);
  min_ = 0;
  max_ = 0;
  dropFunctionPart();
}

StaticType StaticType::create(const XMLCh* typeURI, const XMLCh* typeName, const StaticContext* context,
                              bool& isExact) {
  if (XMLString::equals(typeName, AnyAtomicType::fgDT_ANYATOMICTYPE) &&
      XMLString::equals(typeURI, SchemaSymbols::fgURI_SCHEMAFORSCHEMA)) {
    // This path bypasses the item factory, which otherwise sets isExact. The type needs its own
    // case because it stands for a whole group of flags, not for one primitive type.
    isExact = true;
    return StaticType(ANY_ATOMIC_TYPE, 1, 1);
  }
  return create(context->getItemFactory()->getPrimitiveTypeIndex(typeURI, typeName, isExact));
}

StaticType StaticType::create(AnyAtomicType::AtomicObjectType primitiveType) {
  // An index outside the enumeration gives a default type instead of an invalid shift.
  if (primitiveType < 0 || primitiveType >= AnyAtomicType::NumAtomicObjectTypes) return StaticType();
  // A duration maps to a family of flags, which the single shifted bit below could not express.
  if (primitiveType == AnyAtomicType::AOT_DURATION) return StaticType(DURATION_FAMILY_TYPE, 1, 1);
  // Index 0 gives ANY_SIMPLE_TYPE itself and index 2 the flag two bits above it, so the atomic
  // flags must keep the order of AtomicObjectType.
  return StaticType(StaticTypeFlags(ANY_SIMPLE_TYPE << primitiveType), 1, 1);
}

// Widens the signature to cover both sides: arities 1..1 and 2..3 become 1..3, and the return
// types are united. If either side is a general function type, the result is general too.
// `hadFunction` tells a general function type from a type that had no function at all.
void StaticType::unionFunctionPart(const StaticType& o, bool hadFunction) {
  if (o.returnType_ != nullptr) {
    if (returnType_ != nullptr) {
      minArgs_ = std::min(minArgs_, o.minArgs_);
      maxArgs_ = std::max(maxArgs_, o.maxArgs_);
      returnType_->typeUnion(*o.returnType_);
    } else if (!hadFunction) {
      // A general function type stays general.
      if (memMgr_ == nullptr) memMgr_ = o.memMgr_;
      minArgs_ = o.minArgs_;
      maxArgs_ = o.maxArgs_;
      returnType_ = copyReturnType(o.returnType_);
    }
  } else if ((o.flags_ & FUNCTION_TYPE) != 0) {
    dropFunctionPart();
  }
}

void StaticType::typeUnion(const StaticType& o) {
  // Read before the flags are merged; afterwards the bit could have come from `o`.
  const bool hadFunction = (flags_ & FUNCTION_TYPE) != 0;
  flags_ = flags_ | o.flags_;
  // The range must cover either type: {1,1} with {0,5} gives {0,5}.
  min_ = std::min(min_, o.min_);
  max_ = std::max(max_, o.max_);
  unionFunctionPart(o, hadFunction);
}

// The type of one sequence followed by another, so the counts add up: {1,1} and {0,unlimited} give
// {1,unlimited}.
void StaticType::typeConcat(const StaticType& o) {
  const bool hadFunction = (flags_ & FUNCTION_TYPE) != 0;
  flags_ = flags_ | o.flags_;
  min_ = clampMin(uint64_t(min_) + o.min_);
  max_ = maxSum(max_, o.max_);
  unionFunctionPart(o, hadFunction);
}

void StaticType::typeIntersect(const StaticType& o) {
  // Keeps the shared kinds and the overlap of the ranges: {0,5} with {1,unlimited} gives {1,5}.
  flags_ = flags_ & o.flags_;
  min_ = std::max(min_, o.min_);
  max_ = std::min(max_, o.max_);
  if (o.returnType_ != nullptr) {
    if (returnType_ != nullptr) {
      minArgs_ = std::max(minArgs_, o.minArgs_);
      maxArgs_ = std::min(maxArgs_, o.maxArgs_);
      returnType_->typeIntersect(*o.returnType_);
    } else {
      // Only `o` brings a signature, and the narrower side wins, so it is taken over. In the
      // reverse case the signature here simply stays.
      if (memMgr_ == nullptr) memMgr_ = o.memMgr_;
      minArgs_ = o.minArgs_;
      maxArgs_ = o.maxArgs_;
      returnType_ = copyReturnType(o.returnType_);
    }
  }
  // Arities 1..1 and 2..3 intersect to a minimum of 2 and a maximum of 1, which no function can
  // meet. Only the function kind goes then; other shared kinds survive.
  if ((flags_ & FUNCTION_TYPE) == 0 || maxArgs_ < minArgs_) {
    flags_ = StaticTypeFlags(flags_ & ~FUNCTION_TYPE);
    dropFunctionPart();
  }
  // Ranges that do not overlap, such as {0,1} and {2,3}, leave the maximum below the minimum and
  // give the empty type.
  if (flags_ == 0 || max_ == 0 || max_ < min_) makeEmpty();
}

void StaticType::typeExcept(const StaticType& o) {
  // With no function kind in `o`, the function part here can stay as it is.
  assert((o.flags_ & FUNCTION_TYPE) == 0 && "typeExcept of a function type");
  flags_ = StaticTypeFlags(flags_ & ~o.flags_);
}

void StaticType::typeNodeIntersect(const StaticType& o) {
  // Compares the original kinds, so it must run before the next line masks them. With element or
  // text on one side and element on the other, the items may all be text, so none need remain.
  if (flags_ != o.flags_ && (flags_ & o.flags_) != 0) min_ = 0;
  // The function kind is masked out, as the result holds nodes, and its signature is dropped with
  // it.
  flags_ = StaticTypeFlags(flags_ & o.flags_ & ~FUNCTION_TYPE);
  dropFunctionPart();
  min_ = std::min(min_, o.min_);
  max_ = std::min(max_, o.max_);
  if (flags_ == 0 || max_ == 0) makeEmpty();
}

void StaticType::multiply(unsigned int min, unsigned int max) {
  assert(min <= max && min != UNLIMITED && "min <= max && min != UNLIMITED");
  // Both bounds scale: {1,2} repeated {0,3} times gives {0,6}.
  min_ = clampMin(uint64_t(min_) * min);
  if (max == UNLIMITED || max_ == UNLIMITED) {
    max_ = UNLIMITED;
    return;
  }
  max_ = maxProduct(max_, max);
  if (max_ == 0) makeEmpty();
}

void StaticType::setCardinality(unsigned int min, unsigned int max) {
  assert(min <= max && min != UNLIMITED && "min <= max && min != UNLIMITED");
  // Goes through makeEmpty() so that no kinds remain beside a maximum of 0.
  if (max == 0) {
    makeEmpty();
    return;
  }
  min_ = min;
  max_ = max;
  // An empty type has no kinds that a non-zero count could apply to, so it widens to item().
  if (flags_ == 0) flags_ = ITEM_TYPE;
}

void StaticType::substitute(const StaticType& from, const StaticType& to) {
  assert(((from.flags_ | to.flags_) & FUNCTION_TYPE) == 0 && "substitute of a function type");
  // An overlap is enough to go on; if no kind is shared, nothing is replaced.
  if (!containsType(from)) return;
  // Each replaced item may become up to to.max_ items, so a maximum of 3 with a replacement of at
  // most 2 gives 6. An empty replacement leaves the maximum alone, since items of other kinds may
  // remain.
  if (to.max_ != 0) max_ = maxProduct(max_, to.max_);
  flags_ = StaticTypeFlags((flags_ & ~from.flags_) | to.flags_);
  if (flags_ == 0) makeEmpty();
}

StaticType& StaticType::operator|=(const StaticType& o) {
  typeUnion(o);
  return *this;
}

StaticType StaticType::operator|(const StaticType& o) const {
  StaticType result(*this);
  result.typeUnion(o);
  return result;
}

StaticType& StaticType::operator&=(const StaticType& o) {
  typeIntersect(o);
  return *this;
}

StaticType StaticType::operator&(const StaticType& o) const {
  StaticType result(*this);
  result.typeIntersect(o);
  return result;
}

bool StaticType::containsType(StaticTypeFlags flags) const {
  return (flags_ & flags) != 0;
}

// Tests for an overlap, not for full containment: one shared kind is enough, except when that kind
// is the function kind. Then the signatures must be compatible as well.
bool StaticType::containsType(const StaticType& o) const {
  const unsigned int shared = flags_ & o.flags_;
  if (shared == 0) return false;
  // Sharing any other kind is an overlap, whatever the function parts say.
  if (shared != FUNCTION_TYPE) return true;
  // A general function type overlaps with any signature.
  if (returnType_ == nullptr || o.returnType_ == nullptr) return true;
  // The arity ranges must meet: 1..1 and 2..3 have no number of arguments in common.
  if (maxArgs_ < o.minArgs_ || minArgs_ > o.maxArgs_) return false;
  if (returnType_->min_ > o.returnType_->max_ || returnType_->max_ < o.returnType_->min_) return false;
  if (returnType_->containsType(*o.returnType_)) return true;
  // Return types without a common kind can still both be satisfied by the empty sequence, provided
  // both allow it.
  return returnType_->min_ == 0 && o.returnType_->min_ == 0;
}

// Asks whether the kinds here all lie within those of `o`. The counts of a non-empty type are not
// compared, so callers that care about them must check them separately.
bool StaticType::isType(const StaticType& o) const {
  if (o.flags_ == 0) return flags_ == 0;
  // The empty sequence fits any type that allows zero items.
  if (flags_ == 0) return o.min_ == 0;
  if ((flags_ & o.flags_) == 0 || (flags_ & ~o.flags_) != 0) return false;
  if ((o.flags_ & FUNCTION_TYPE) == 0 || o.returnType_ == nullptr) return true;
  // `o` demands a signature. A general function type cannot promise one, so this holds only if no
  // function is present here.
  if (returnType_ == nullptr) return (flags_ & FUNCTION_TYPE) == 0;
  // Stricter than containsType(): the arity ranges must be equal, not merely overlap.
  if (minArgs_ != o.minArgs_ || maxArgs_ != o.maxArgs_) return false;
  if (returnType_->min_ > o.returnType_->max_ || returnType_->max_ < o.returnType_->min_) return false;
  if (returnType_->containsType(*o.returnType_)) return true;
  return returnType_->min_ == 0 && o.returnType_->min_ == 0;
}

// `this` is the expected type. For an expected {1,1}, an actual {1,1} always matches in
// cardinality, {2,3} never does, {0,unlimited} is possible and {0,1} unlikely. Kinds and counts
// are graded separately, so a caller can tell which of them fails.
StaticType::MatchResult StaticType::matches(const StaticType& actual) const {
  MatchLevel cardinality;
  if (min_ > actual.max_ || max_ < actual.min_)
    cardinality = MATCH_NEVER;
  else if (actual.max_ <= max_ && min_ <= actual.min_)
    cardinality = MATCH_ALWAYS;
  else
    cardinality = actual.max_ == UNLIMITED ? MATCH_POSSIBLE : MATCH_UNLIKELY;
  return MatchResult{matchesType(actual), cardinality};
}

StaticType::MatchLevel StaticType::matchesType(const StaticType& actual) const {
  // An actual type without kinds is the empty sequence, so the minimum alone decides.
  if (actual.flags_ == 0) return min_ == 0 ? MATCH_ALWAYS : MATCH_NEVER;
  MatchLevel base;
  if ((flags_ & actual.flags_) == 0) {
    // Only an empty value could match.
    if (min_ > 0 || actual.min_ > 0) return MATCH_NEVER;
    // Both minimums are 0 here, so an empty value would satisfy both types although they share no
    // kind.
    base = MATCH_POSSIBLE;
  } else {
    // Certain only if every actual kind is accepted; one kind outside the expected set lowers it
    // to possible.
    base = (actual.flags_ & ~flags_) == 0 ? MATCH_ALWAYS : MATCH_POSSIBLE;
  }
  const MatchLevel function = matchesFunctionType(actual);
  // With functions as the only expected kind, the signature limits the whole result.
  if (flags_ == FUNCTION_TYPE) return lower(function, base);
  // Other kinds are expected too, so a signature that cannot match makes the result unlikely but
  // does not rule it out.
  if (function == MATCH_NEVER) return MATCH_UNLIKELY;
  if (function != MATCH_ALWAYS && base == MATCH_ALWAYS) return MATCH_POSSIBLE;
  return base;
}

StaticType::MatchLevel StaticType::matchesFunctionType(const StaticType& actual) const {
  // Without a return type on one side there is no signature to compare, so the function part
  // raises no objection.
  if (returnType_ == nullptr || actual.returnType_ == nullptr) return MATCH_ALWAYS;
  if (actual.minArgs_ > maxArgs_ || actual.maxArgs_ < minArgs_) return MATCH_NEVER;
  const MatchLevel arity = maxArgs_ == actual.maxArgs_ || minArgs_ == actual.minArgs_ ? MATCH_ALWAYS : MATCH_POSSIBLE;
  return lower(arity, returnType_->matches(*actual.returnType_).cardinality);
}

void StaticType::typeToBuf(XMLBuffer& buffer) const {
  if (flags_ == 0) {
    buffer.append(u"empty-sequence()");
    return;
  }
  const unsigned int flags = flags_;
  const unsigned int missingAtomic = ANY_ATOMIC_TYPE & ~flags;
  const unsigned int missingNode = NODE_TYPE & ~flags;
  const unsigned int missingItem = ITEM_TYPE & ~flags;
  const XMLCh* difference = nullptr;
  unsigned int listed = flags;
  // Writes what is missing when that is shorter: all atomic types but xs:string become
  // "(xs:anyAtomicType - xs:string)". A complete group has nothing missing and must not become a
  // difference.
  if ((flags & ~ANY_ATOMIC_TYPE) == 0 && missingAtomic != 0 && flagCount(missingAtomic) < flagCount(flags)) {
    difference = u"(xs:anyAtomicType - ";
    listed = missingAtomic;
  } else if ((flags & ~NODE_TYPE) == 0 && missingNode != 0 && flagCount(missingNode) < flagCount(flags)) {
    difference = u"(node() - ";
    listed = missingNode;
  } else if (flags == ITEM_TYPE) {
    // With a return type, the full list shows the function part.
    if (returnType_ == nullptr) listed = 0;
  } else if (flagCount(missingItem) < flagCount(flags)) {
    // The full ITEM_TYPE was dealt with above; it has nothing missing, and its count of 0 would
    // otherwise have led here.
    difference = u"(item() - ";
    listed = missingItem;
  }

  if (difference != nullptr) buffer.append(difference);
  if (listed == 0)
    buffer.append(u"item()");
  else
    flagsToBuf(listed, buffer);
  if (difference != nullptr) buffer.append(u')');

  // Exactly one item gets no suffix, and ranges without a sign of their own are spelled out, as in
  // "{2,5}".
  if (min_ == 0 && max_ == 1)
    buffer.append(u'?');
  else if (min_ == 0 && max_ == UNLIMITED)
    buffer.append(u'*');
  else if (min_ == 1 && max_ == UNLIMITED)
    buffer.append(u'+');
  else if (min_ != 1 || max_ != 1) {
    buffer.append(u'{');
    countToBuf(min_, buffer);
    buffer.append(u',');
    countToBuf(max_, buffer);
    buffer.append(u'}');
  }
}

// `flags` may be the missing kinds of a difference, so it need not agree with flags_.
void StaticType::flagsToBuf(unsigned int flags, XMLBuffer& buffer) const {
  const bool allAtomic = (flags & ANY_ATOMIC_TYPE) == ANY_ATOMIC_TYPE;
  const bool allNodes = (flags & NODE_TYPE) == NODE_TYPE;
  // A whole group is written by its summary name, and its bits are cleared so that the loop does
  // not list its members again.
  if (allAtomic) flags &= ~ANY_ATOMIC_TYPE;
  if (allNodes) flags &= ~NODE_TYPE;
  const unsigned int members =
      unsigned(allAtomic) + unsigned(allNodes) + static_cast<unsigned int>(__builtin_popcount(flags));

  // Brackets keep a list together before a minus or an occurrence sign: "(element() | text())*".
  if (members > 1) buffer.append(u'(');
  const XMLCh* separator = u"";
  if (allAtomic) {
    buffer.append(u"xs:anyAtomicType");
    separator = u" | ";
  }
  if (allNodes) {
    buffer.append(separator);
    buffer.append(u"node()");
    separator = u" | ";
  }
  for (const KindName& kind : kindNames) {
    if ((flags & kind.flag) == 0) continue;
    buffer.append(separator);
    separator = u" | ";
    if (kind.name != nullptr) {
      buffer.append(kind.name);
    } else if (returnType_ == nullptr) {
      buffer.append(u"function(*)");
    } else {
      buffer.append(u"function(");
      countToBuf(minArgs_, buffer);
      buffer.append(u',');
      countToBuf(maxArgs_, buffer);
      buffer.append(u',');
      // Recurses, so nested signatures are written in full: one argument and a single string as
      // result give "function(1,1,xs:string)".
      returnType_->typeToBuf(buffer);
      buffer.append(u')');
    }
  }
  if (members > 1) buffer.append(u')');
}
