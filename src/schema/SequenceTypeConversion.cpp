// Run-time type checks of lazy sequences (the number of items, then each
// item) and the function conversion rules, applied to a value or built as
// expression nodes around an argument.
#include <vantor/schema/SequenceType.hpp>

#include <vantor/ast/AtomizeResult.hpp>
#include <vantor/ast/PromoteAnyURIResult.hpp>
#include <vantor/ast/PromoteNumericResult.hpp>
#include <vantor/ast/PromoteUntypedResult.hpp>
#include <vantor/ast/XQAtomize.hpp>
#include <vantor/ast/XQFunctionCoercion.hpp>
#include <vantor/ast/XQPromoteAnyURI.hpp>
#include <vantor/ast/XQPromoteNumeric.hpp>
#include <vantor/ast/XQPromoteUntyped.hpp>
#include <vantor/ast/XQTreatAs.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATDoubleOrDerived.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/items/QualifiedName.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/runtime/ResultImpl.hpp>
#include <vantor/runtime/Sequence.hpp>

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Fits a value to a declared sequence type in two ways: by wrapping an argument expression in
// conversion nodes, or by stacking iterators over a value that already exists. Both ways atomize
// for an atomic target, promote where the target calls for it and end in a type check. The check
// on a value puts an occurrence iterator under a per-item type iterator, and both work only when
// pulled, so a mismatch is raised while the result is being read. In XPath 1.0 mode a single-item
// target keeps just the first item, and string and double targets then follow fn:string and
// fn:number.
XERCES_CPP_NAMESPACE_USE

namespace {

const XMLCh functionsNamespace[] = u"http://www.w3.org/2005/xpath-functions";

// "Sequence does not match type T<fault>": the start of every mismatch text.
void mismatchStart(XMLBuffer& reason, const SequenceType* type, const XMLCh* fault) {
  // `set` discards whatever the buffer held, so this has to run before anything else is appended.
  reason.set(u"Sequence does not match type ");
  type->toBuffer(reason);
  reason.append(fault);
}

// Gives the message its tail, for example " [err:XPTY0004]" when that is the caller's code.
void appendCode(XMLBuffer& reason, const XMLCh* errorCode) {
  reason.append(u" [");
  reason.append(errorCode);
  reason.append(u']');
}

[[noreturn]] void occurrenceMismatch(const SequenceType* type, const XMLCh* fault, const XMLCh* errorCode,
                                     const LocationInfo* location) {
  XMLBuffer reason(127);
  mismatchStart(reason, type, fault);
  appendCode(reason, errorCode);
  VANTOR_RAISE(XPath2TypeMatchException, u"SequenceType::OccurrenceMatchesResult::next", reason.getRawBuffer(),
               location);
}

// The test kind is checked first because only an atomic type test is sure here to have a type
// whose name can be read.
bool isSchemaType(const SequenceType::ItemType* type, const XMLCh* localName) {
  return type->getItemTestType() == SequenceType::ItemType::ATOMIC_TYPE_TEST &&
         XMLString::equals(type->getTypeURI(), SchemaSymbols::fgURI_SCHEMAFORSCHEMA) &&
         XMLString::equals(type->getType()->getName(), localName);
}

// fn:string of one item (or of none): its string value as a new xs:string.
Item::Ptr stringItem(const Item::Ptr& item, DynamicContext* context) {
  const XMLCh* text = u"";
  // At most one of these two branches applies. With no item neither does, so the empty text stands
  // and the result is a zero-length string, not an empty sequence.
  if (item.notNull() && item->isNode()) text = static_cast<const Node*>(item.get())->dmStringValue(context);
  if (item.notNull() && item->isAtomicValue()) text = item->asString(context);
  return context->getItemFactory()->createString(text, context);
}

// fn:number of one item (or of none): the value cast to xs:double, NaN where
// there is no value or the cast fails.
Item::Ptr numberItem(const Item::Ptr& item, DynamicContext* context, const LocationInfo* location) {
  Item::Ptr value = item;
  if (item.notNull() && item->isNode()) {
    // A node's typed value is itself a sequence. A list-typed node holding "1 2" yields two items
    // and is rejected by the second pull, while a node with an empty typed value leaves `value`
    // null and ends as NaN.
    Result typed(static_cast<const Node*>(item.get())->dmTypedValue(context));
    value = typed->next(context);
    if (value.notNull() && typed->next(context).notNull())
      VANTOR_RAISE(XPath2TypeMatchException, u"FunctionNumber::number",
                   u"Sequence does not match type xs:anyAtomicType? - found more than one item [err:XPTY0004]",
                   location);
  } else if (item.notNull() && item->isFunction()) {
    AtomizeResult::raiseFunctionItem(item, context, u"FunctionNumber::number", location);
  }
  if (value.notNull()) {
    try {
      // A cast that works returns here. For "12" the result is the double 12; for "abc" the cast
      // throws, the handler swallows it and control falls through to the NaN below.
      return static_cast<const AnyAtomicType*>(value.get())->castAs(AnyAtomicType::AOT_DOUBLE, context);
    } catch (XPath2TypeCastException&) {
      // fn:number never fails on a value that cannot be cast.
    }
  }
  return context->getItemFactory()->createDouble(u"NaN", context);
}

// A call of the built-in function fn:<name> on `argument`, as the function table makes it.
ASTNode* callBuiltIn(const XMLCh* name, ASTNode* argument, StaticContext* context, const LocationInfo* location) {
  VectorOfASTNodes args(1, argument, VantorAllocator<ASTNode*>(context->getMemoryManager()));
  // The call node comes from the static context's function table, so the three names used below
  // (head, string, number) must be registered there. A failed lookup is reported as an internal
  // error, because the caller's query did nothing to cause it.
  ASTNode* call = context->lookUpFunction(functionsNamespace, name, args, location);
  if (call == nullptr) {
    XMLBuffer what(63);
    what.set(u"SequenceType::convertFunctionArg needs fn:");
    what.append(name);
    what.append(u" in the function table");
    vantorRaiseInternal(what.getRawBuffer(), __FILE__, __LINE__);
  }
  return call;
}

/// What both checks hold: the type (borrowed), the checked result (owned)
/// and the caller's error code (borrowed).
class CheckResult : public ResultImpl {
public:
  CheckResult(const SequenceType* type, const Result& inner, const LocationInfo* location, const XMLCh* errorCode)
    : ResultImpl(location), type_(type), inner_(inner), errorCode_(errorCode) {}

protected:
  const SequenceType* type_;
  Result inner_;
  const XMLCh* errorCode_;
};

}  // namespace

/// Reads at most two items on its first pull, then puts the inner result in
/// its own place in the owning `Result`, which ends this iterator.
class SequenceType::OccurrenceMatchesResult : public CheckResult {
public:
  using CheckResult::CheckResult;
  ~OccurrenceMatchesResult() override;

  Item::Ptr next(DynamicContext* context) override {
    // Pulled before any test, since each occurrence rule depends on whether there is a first item.
    const Item::Ptr first = inner_->next(context);
    // A null item type stands for empty-sequence(), which any item at all violates.
    if (type_->getItemType() == nullptr) {
      if (first.notNull()) occurrenceMismatch(type_, u" - the sequence contains items", errorCode_, this);
    } else {
      const OccurrenceIndicator occurrence = type_->getOccurrenceIndicator();
      // The two flags cover the four indicators: exactly one sets both, "?" only the upper bound,
      // "+" only the lower, and "*" neither, so "*" passes here unchecked.
      const bool atMostOne = occurrence == OCCURS_ONCE || occurrence == OCCURS_OPTIONAL;
      const bool atLeastOne = occurrence == OCCURS_ONCE || occurrence == OCCURS_ONE_OR_MORE;
      if (first.isNull() && atLeastOne)
        occurrenceMismatch(type_, u" - the sequence does not contain items", errorCode_, this);
      if (first.notNull() && atMostOne) {
        // The look-ahead happens before the first item is handed out, so a caller expecting one
        // item never gets to use it when a second follows. For "+" and "*" there is no look-ahead,
        // and the source is still positioned after the first item.
        if (inner_->next(context).notNull())
          occurrenceMismatch(type_, u" - the sequence contains more than one item", errorCode_, this);
        // The source has just reported its end, so an empty result takes its place and later pulls
        // have nothing left to read.
        inner_ = Result();
      }
    }
    // The hand-over needs the `Result` that holds this iterator. When this check sits under a type
    // check, that is the outer iterator's `inner_`, which from then on reads the source directly.
    Result* owner = getOwner();
    if (owner == nullptr) VANTOR_UNREACHABLE(u"SequenceType::OccurrenceMatchesResult read without its Result");
    // Deletes this iterator: only locals from here on.
    *owner = inner_;
    return first;
  }
};

SequenceType::OccurrenceMatchesResult::~OccurrenceMatchesResult() = default;

/// Checks every item as it passes and keeps no buffer.
class SequenceType::TypeMatchesResult : public CheckResult {
public:
  using CheckResult::CheckResult;
  ~TypeMatchesResult() override;

  Item::Ptr next(DynamicContext* context) override {
    const Item::Ptr item = inner_->next(context);
    if (item.isNull()) {
      // Lets go of the source as soon as it is exhausted instead of keeping it until this iterator
      // is destroyed.
      inner_ = Result();
      return item;
    }
    const ItemType* itemType = type_->getItemType();
    // With a null item type no item can match, so anything that gets this far is reported as a
    // mismatch.
    if (itemType != nullptr && itemType->matches(item, context)) return item;
    XMLBuffer reason(127);
    mismatchStart(reason, type_, u" - found item of type ");
    item->typeToBuffer(context, reason);
    appendCode(reason, errorCode_);
    VANTOR_RAISE(XPath2TypeMatchException, u"SequenceType::MatchesResult::next", reason.getRawBuffer(), this);
  }
};

SequenceType::TypeMatchesResult::~TypeMatchesResult() = default;

// The returned iterator keeps plain pointers to this type and to `errorCode`, so both must stay
// alive until the result has been read.
Result SequenceType::occurrenceMatches(const Result& result, const LocationInfo* location,
                                       const XMLCh* errorCode) const {
  return new OccurrenceMatchesResult(this, result, location, errorCode);
}

Result SequenceType::typeMatches(const Result& result, const LocationInfo* location, const XMLCh* errorCode) const {
  return new TypeMatchesResult(this, result, location, errorCode);
}

// The occurrence check goes inside and the type check outside, which decides the error that is
// seen first. For xs:integer? over (1, "a") the first pull raises "more than one item"; for
// xs:integer+ over the same items, 1 is delivered and the second pull raises the type mismatch.
// With item() only the occurrence check is added, and with empty-sequence() both are.
Result SequenceType::matches(const Result& result, const LocationInfo* location, const XMLCh* errorCode) const {
  Result checked = result;
  // item()* admits every sequence, and item() every item: such checks would only pass items on.
  const bool anyItem = itemType_ != nullptr && itemType_->getItemTestType() == ItemType::ANY_ITEM_TEST;
  if (!(anyItem && occurrence_ == OCCURS_ANY)) checked = occurrenceMatches(checked, location, errorCode);
  if (!anyItem) checked = typeMatches(checked, location, errorCode);
  return checked;
}

// Builds the chain from the inside out: each step wraps the node before it, so the last node
// created is evaluated as the outermost. The order matters, because promotion works on atomized
// values and the final check must see the converted ones. The returned node replaces `argument`,
// which is now a child within it.
ASTNode* SequenceType::convertFunctionArg(ASTNode* argument, StaticContext* context, bool numericFunction,
                                          const LocationInfo* location) {
  XPath2MemoryManager* mm = context->getMemoryManager();
  // Stamps the location and returns the node, so that each step can be written as a single
  // assignment.
  const auto located = [location](ASTNode* node) {
    node->setLocationInfo(location);
    return node;
  };
  ASTNode* converted = argument;
  const bool single = occurrence_ == OCCURS_ONCE || occurrence_ == OCCURS_OPTIONAL;
  if (itemType_ != nullptr && single && context->getXPath1CompatibilityMode()) {
    // Taking the head first means fn:string and fn:number receive at most one item. For a target
    // of xs:string, the argument ("a", "b") becomes fn:string(fn:head(("a", "b"))), which is "a".
    converted = callBuiltIn(u"head", converted, context, location);
    if (isSchemaType(itemType_, SchemaSymbols::fgDT_STRING)) {
      converted = callBuiltIn(u"string", converted, context, location);
    } else if (isSchemaType(itemType_, SchemaSymbols::fgDT_DOUBLE)) {
      converted = callBuiltIn(u"number", converted, context, location);
    }
  }
  if (itemType_ != nullptr && itemType_->getItemTestType() == ItemType::ATOMIC_TYPE_TEST) {
    const XMLCh* uri = itemType_->getTypeURI();
    const XMLCh* name = itemType_->getType()->getName();
    converted = located(new (mm) XQAtomize(converted, mm));
    // An arithmetic-style parameter declared as xs:anyAtomicType names no concrete type to cast
    // to, so untyped values become xs:double here; otherwise the declared type is the target.
    if (numericFunction && isSchemaType(itemType_, AnyAtomicType::fgDT_ANYATOMICTYPE)) {
      converted = located(
          new (mm) XQPromoteUntyped(converted, SchemaSymbols::fgURI_SCHEMAFORSCHEMA, SchemaSymbols::fgDT_DOUBLE, mm));
    } else {
      converted = located(new (mm) XQPromoteUntyped(converted, uri, name, mm));
    }
    // Both promotion nodes are added for every atomic target, whereas the overload for values adds
    // them only for xs:double, xs:float and xs:string.
    converted = located(new (mm) XQPromoteNumeric(converted, uri, name, mm));
    converted = located(new (mm) XQPromoteAnyURI(converted, uri, name, mm));
  }
  // A null return type means function(*), which has no signature to coerce a function item to.
  if (itemType_ != nullptr && itemType_->getItemTestType() == ItemType::FUNCTION_TEST &&
      itemType_->getReturnType() != nullptr)
    converted = located(new (mm) XQFunctionCoercion(converted, this, mm));
  // Added for every target, including item()*, so this node is always the root of what is
  // returned.
  return located(new (mm) XQTreatAs(converted, this, mm));
}

// Without an atomic target or XPath 1.0 mode there is nothing to convert and the value is only
// checked. Otherwise the steps are stacked on `converted`, and the result is checked by `matches`
// last, after conversion.
Result SequenceType::convertFunctionArg(const Result& value, DynamicContext* context, bool xpath1Compatible,
                                        const LocationInfo* location, const XMLCh* errorCode) const {
  const bool atomic = itemType_ != nullptr && itemType_->getItemTestType() == ItemType::ATOMIC_TYPE_TEST;
  if (!atomic && !xpath1Compatible) return matches(value, location, errorCode);
  Result converted = value;
  if (atomic) converted = new AtomizeResult(location, converted);
  if (atomic && !xpath1Compatible) {
    const XMLCh* uri = itemType_->getTypeURI();
    const XMLCh* name = itemType_->getType()->getName();
    // The initial index is kept only for xs:anyAtomicType. Numeric promotion reads it only for
    // xs:double and xs:float, and for those the lookup below has already replaced it.
    AnyAtomicType::AtomicObjectType typeIndex = AnyAtomicType::AOT_ANY_SIMPLE_TYPE;
    if (!isSchemaType(itemType_, AnyAtomicType::fgDT_ANYATOMICTYPE)) {
      bool isPrimitive = false;
      // Also sets `isPrimitive`, so it has to run before the promotion iterator is constructed
      // with that flag.
      typeIndex = context->getItemFactory()->getPrimitiveTypeIndex(uri, name, isPrimitive);
      converted = new PromoteUntypedResult(location, converted, isPrimitive, typeIndex, uri, name);
    }
    if (isSchemaType(itemType_, SchemaSymbols::fgDT_DOUBLE) || isSchemaType(itemType_, SchemaSymbols::fgDT_FLOAT))
      converted = new PromoteNumericResult(location, converted, typeIndex);
    if (isSchemaType(itemType_, SchemaSymbols::fgDT_STRING)) converted = new PromoteAnyURIResult(location, converted);
    return matches(converted, location, errorCode);
  }
  if (itemType_ != nullptr && (occurrence_ == OCCURS_ONCE || occurrence_ == OCCURS_OPTIONAL)) {
    // Pulls right away, during the conversion and not when the result is read, and ignores
    // everything after the first item. An empty value gives a null item, which becomes "" for
    // xs:string and NaN for xs:double, so either then satisfies an exactly-one target.
    Item::Ptr first = converted->next(context);
    if (isSchemaType(itemType_, SchemaSymbols::fgDT_STRING)) {
      first = stringItem(first, context);
    } else if (isSchemaType(itemType_, SchemaSymbols::fgDT_DOUBLE)) {
      first = numberItem(first, context, this);
    }
    converted = Result(first);
  }
  return matches(converted, location, errorCode);
}
