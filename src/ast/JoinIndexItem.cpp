// The join index: look-ups that never miss a pair the general comparison
// would accept, exact checks of what they find, and the nested loop where a
// probe could raise.
#include "JoinIndexItem.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/items/Numeric.hpp>

#include <xercesc/framework/XMLBuffer.hpp>

#include <algorithm>
#include <cmath>

namespace {

// A key of some other type makes the index unindexable, and a probe value of some other type
// cannot be looked up; both lead to the nested loop.
bool isNumberType(AnyAtomicType::AtomicObjectType type) {
  return type == AnyAtomicType::AOT_DECIMAL || type == AnyAtomicType::AOT_DOUBLE;
}

// A double for the value such that values the comparison finds equal get
// equal doubles and order is kept: untyped texts become xs:double, and a
// finite double goes through xs:decimal first, since it meets a decimal as
// that decimal. False for an untyped text that is no number (the comparison
// would raise FORG0001).
bool numberOf(const AnyAtomicType::Ptr& value, const DynamicContext* context, double& out) {
  // A failed cast becomes false, so building or probing the tables does not raise for bad text.
  // The error appears only if the real comparison reaches that pair.
  try {
    AnyAtomicType::Ptr number = value;
    if (number->getPrimitiveTypeIndex() == AnyAtomicType::AOT_UNTYPED_ATOMIC)
      number = number->castAs(AnyAtomicType::AOT_DOUBLE, context);
    const Numeric* numeric = static_cast<const Numeric*>(number.get());
    // NaN and the infinities have no decimal form, so they skip this cast and keep their double
    // value.
    if (number->getPrimitiveTypeIndex() == AnyAtomicType::AOT_DOUBLE && !numeric->isNaN() && !numeric->isInfinite())
      number = number->castAs(AnyAtomicType::AOT_DECIMAL, context);
    out = static_cast<const Numeric*>(number.get())->asDouble();
    return true;
  } catch (XQException&) {
    return false;
  }
}

void addPosition(std::vector<uint32_t>& bucket, uint32_t position) {
  // Positions are added in rising order, so looking at the last entry is enough: an item at
  // position 4 with the keys "a" and "a" enters the bucket once.
  if (bucket.empty() || bucket.back() != position) bucket.push_back(position);
}

// Gives the operator that holds when the two sides change places: a < b is b > a, while equality
// reads the same both ways.
GeneralComp::ComparisonOperation mirrored(GeneralComp::ComparisonOperation operation) {
  switch (operation) {
    case GeneralComp::LESS_THAN:
      return GeneralComp::GREATER_THAN;
    case GeneralComp::LESS_THAN_EQUAL:
      return GeneralComp::GREATER_THAN_EQUAL;
    case GeneralComp::GREATER_THAN:
      return GeneralComp::LESS_THAN;
    case GeneralComp::GREATER_THAN_EQUAL:
      return GeneralComp::LESS_THAN_EQUAL;
    case GeneralComp::EQUAL:
    case GeneralComp::NOT_EQUAL:
      return operation;
  }
  VANTOR_UNREACHABLE(u"JoinIndexItem: an unknown comparison");
}

void sortUnique(std::vector<uint32_t>& positions) {
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
}

}  // namespace

const XMLCh JoinIndexItem::gJoinIndex[] = u"JoinIndex";

JoinIndexItem::JoinIndexItem(GeneralComp::ComparisonOperation operation, bool keyFirst, Collation* collation)
  : operation_(operation), keyFirst_(keyFirst), collation_(collation) {}

JoinIndexItem::~JoinIndexItem() = default;

void JoinIndexItem::add(const Item::Ptr& item, Keys keys, const DynamicContext* context) {
  // The position is the item's index in items_ and keys_, and for order comparisons in low_ and
  // high_ as well. These are all appended at the end of this call and must stay the same length.
  const uint32_t position = static_cast<uint32_t>(items_.size());
  // NaN stands for "no number yet". An item with no keys, or with NaN keys only, keeps it and so
  // fails each bound test later on.
  double low = std::nan(""), high = std::nan("");
  for (const AnyAtomicType::Ptr& key : keys) {
    const AnyAtomicType::AtomicObjectType type = key->getPrimitiveTypeIndex();
    double number = 0;
    if (operation_ != GeneralComp::EQUAL) {
      // Order comparisons are looked up over numbers only: texts order by collation.
      if (!isNumberType(type) || !numberOf(key, context, number)) {
        // One such key turns off look-ups for the whole index, but the item is still stored,
        // because the nested loop needs it.
        unindexable_ = true;
        continue;
      }
      hasNumber_ = true;
      if (std::isnan(number)) continue;
      low = std::isnan(low) ? number : std::min(low, number);
      high = std::isnan(high) ? number : std::max(high, number);
      continue;
    }
    if (type == AnyAtomicType::AOT_UNTYPED_ATOMIC || type == AnyAtomicType::AOT_STRING) {
      (type == AnyAtomicType::AOT_STRING ? hasString_ : hasUntyped_) = true;
      // An untyped key is compared as text with a text and as a double with a number, so it goes
      // on to the number table as well. A string key stops here.
      addPosition(byText_[key->asString(context)], position);
      if (type == AnyAtomicType::AOT_STRING) continue;
      if (!numberOf(key, context, number)) {
        // A number compared with this key would raise, so the flag later sends number probes to
        // the nested loop.
        hasUntypedNotNumber_ = true;
        continue;
      }
    } else if (isNumberType(type) && numberOf(key, context, number)) {
      hasNumber_ = true;
    } else {
      unindexable_ = true;
      continue;
    }
    // NaN equals nothing and goes into no bucket. A NaN of a number type has still set hasNumber_,
    // since what a string probe does with it depends on its type, not its value.
    if (!std::isnan(number)) addPosition(byNumber_[number], position);
  }
  items_.push_back(item);
  keys_.push_back(std::move(keys));
  if (operation_ != GeneralComp::EQUAL) {
    low_.push_back(low);
    high_.push_back(high);
  }
}

bool JoinIndexItem::hasKeys() const {
  for (const Keys& keys : keys_)
    if (!keys.empty()) return true;
  return false;
}

bool JoinIndexItem::pairMeets(const AnyAtomicType::Ptr& key, const AnyAtomicType::Ptr& value,
                              DynamicContext* context, const LocationInfo* location) const {
  // The operands keep the sides they had in the comparison as written, so the operator needs no
  // mirroring here.
  if (keyFirst_) return GeneralComp::compare(operation_, key, value, collation_, context, false, location);
  return GeneralComp::compare(operation_, value, key, collation_, context, false, location);
}

bool JoinIndexItem::itemMeets(uint32_t position, const Keys& probe, DynamicContext* context,
                              const LocationInfo* location) const {
  const Keys& keys = keys_[position];
  // The left operand drives the outer loop on both paths. The order matters when some pair would
  // raise: a match found earlier returns true and that pair is not reached.
  if (keyFirst_) {
    for (const AnyAtomicType::Ptr& key : keys)
      for (const AnyAtomicType::Ptr& value : probe)
        if (pairMeets(key, value, context, location)) return true;
    return false;
  }
  for (const AnyAtomicType::Ptr& value : probe)
    for (const AnyAtomicType::Ptr& key : keys)
      if (pairMeets(key, value, context, location)) return true;
  return false;
}

std::vector<uint32_t> JoinIndexItem::nestedLoop(const Keys& probe, DynamicContext* context,
                                                const LocationInfo* location) const {
  std::vector<uint32_t> out;
  for (uint32_t position = 0; position < items_.size(); ++position) {
    // The mask tests for an interrupt at position 0 and then every 4096 items, which keeps long
    // scans stoppable at little cost.
    if ((position & 0xfff) == 0) context->testInterrupt();
    if (itemMeets(position, probe, context, location)) out.push_back(position);
  }
  return out;
}

// Says whether a probe value can use the tables without hiding an error. With the number keys 1
// and 2, an untyped "x" is refused here, and the nested loop then raises as the plain comparison
// does.
bool JoinIndexItem::canLookUp(const AnyAtomicType::Ptr& value, const DynamicContext* context) const {
  const AnyAtomicType::AtomicObjectType type = value->getPrimitiveTypeIndex();
  double number = 0;
  if (operation_ != GeneralComp::EQUAL)
    return isNumberType(type) || (type == AnyAtomicType::AOT_UNTYPED_ATOMIC && numberOf(value, context, number));
  // An untyped value meets a number as xs:double, a string raises against
  // one, and a number raises against a string or a text that is no number.
  if (type == AnyAtomicType::AOT_UNTYPED_ATOMIC) return !hasNumber_ || numberOf(value, context, number);
  if (type == AnyAtomicType::AOT_STRING) return !hasNumber_;
  return isNumberType(type) && !hasString_ && !hasUntypedNotNumber_;
}

void JoinIndexItem::lookUp(const AnyAtomicType::Ptr& value, const DynamicContext* context,
                           std::vector<uint32_t>& out) const {
  const AnyAtomicType::AtomicObjectType type = value->getPrimitiveTypeIndex();
  if (type == AnyAtomicType::AOT_UNTYPED_ATOMIC || type == AnyAtomicType::AOT_STRING) {
    const auto found = byText_.find(value->asString(context));
    if (found != byText_.end()) out.insert(out.end(), found->second.begin(), found->second.end());
    // A string meets only texts. An untyped value goes on to the number table only if some key has
    // a number type.
    if (type == AnyAtomicType::AOT_STRING || !hasNumber_) return;
  }
  double number = 0;
  if (!numberOf(value, context, number) || std::isnan(number)) return;
  const auto found = byNumber_.find(number);
  // This can find too much. If number keys are present, an untyped "1" also finds an untyped key
  // "1.0" through the double 1, though the two differ as texts; matches removes it with the exact
  // check.
  if (found != byNumber_.end()) out.insert(out.end(), found->second.begin(), found->second.end());
}

std::vector<uint32_t> JoinIndexItem::matches(const Keys& probe, DynamicContext* context,
                                             const LocationInfo* location) const {
  double bound = 0;
  if (ordersByNumber(probe, context, bound)) {
    std::vector<uint32_t> found;
    // nextOrdered leaves position on the item it found, so the loop has to step past it or the
    // same item would be found again.
    for (uint32_t position = 0; nextOrdered(probe, bound, position, context, location); ++position)
      found.push_back(position);
    return found;
  }
  if (unindexable_ || operation_ != GeneralComp::EQUAL) return nestedLoop(probe, context, location);
  // One value that cannot be looked up sends the whole probe to the nested loop, since its pairs
  // must be tried in comparison order together with the others.
  for (const AnyAtomicType::Ptr& value : probe)
    if (!canLookUp(value, context)) return nestedLoop(probe, context, location);

  std::vector<uint32_t> found;
  for (const AnyAtomicType::Ptr& value : probe) lookUp(value, context, found);
  // Several probe values, or both tables, can find the same item. Sorting also restores item
  // order, so 7, 2, 7 becomes 2, 7.
  sortUnique(found);
  // The tables group by text or by double value; the comparison decides.
  found.erase(std::remove_if(found.begin(), found.end(),
                             [&](uint32_t position) { return !itemMeets(position, probe, context, location); }),
              found.end());
  return found;
}

bool JoinIndexItem::below() const {
  // Seen from the key: key `relation` value.
  const GeneralComp::ComparisonOperation relation = keyFirst_ ? operation_ : mirrored(operation_);
  // For "value < key" the key stands second, so the operator is mirrored to "key > value" and the
  // answer is false.
  return relation == GeneralComp::LESS_THAN || relation == GeneralComp::LESS_THAN_EQUAL;
}

bool JoinIndexItem::ordersByNumber(const Keys& probe, const DynamicContext* context, double& bound) const {
  if (operation_ == GeneralComp::EQUAL || unindexable_) return false;
  for (const AnyAtomicType::Ptr& value : probe)
    if (!canLookUp(value, context)) return false;
  // Some key is below some value when the least key is below the greatest
  // value, and so on.
  const bool isBelow = below();
  // The bound stays NaN when the probe is empty or holds only NaN. The function still returns true
  // then, and nextOrdered and countOrdered both take a NaN bound as no match.
  bound = std::nan("");
  for (const AnyAtomicType::Ptr& value : probe) {
    double number = 0;
    if (!numberOf(value, context, number) || std::isnan(number)) continue;
    // For key < value with the probe values 3 and 8 the bound is 8: an item whose least key is 5
    // matches through 8, although 3 alone would miss it. For key > value the least value is kept
    // instead.
    if (std::isnan(bound) || (isBelow ? number > bound : number < bound)) bound = number;
  }
  return true;
}

// Starts at position and leaves it on the next matching item, so a caller can resume by adding
// one. When it returns false after a full scan, position equals the number of items.
bool JoinIndexItem::nextOrdered(const Keys& probe, double bound, uint32_t& position, DynamicContext* context,
                                const LocationInfo* location) const {
  if (std::isnan(bound)) return false;
  // Rounding to double keeps order, so only an item whose bound key meets
  // the value as a double needs the exact comparison. Scanning in order
  // keeps the items' order without a sort.
  const bool isBelow = below();
  const std::vector<double>& keys = isBelow ? low_ : high_;
  for (; position < keys.size(); ++position) {
    if ((position & 0xfff) == 0) context->testInterrupt();
    const double key = keys[position];
    if (isBelow ? key < bound : key > bound) return true;
    // Different decimals can round to the same double, and a tie also separates < from <=. With
    // key and value both exactly 5, only the exact comparison can tell which of the two operators
    // holds.
    if (key == bound && itemMeets(position, probe, context, location)) return true;
  }
  return false;
}

uint64_t JoinIndexItem::countOrdered(const Keys& probe, double bound, DynamicContext* context,
                                     const LocationInfo* location) const {
  if (std::isnan(bound)) return 0;
  const bool isBelow = below();
  // The sorted list is built on the first count and reused by later ones. Items added after that
  // would not be in it, so adding must be finished before counting starts.
  if (!isSorted_) {
    const std::vector<double>& keys = isBelow ? low_ : high_;
    for (uint32_t position = 0; position < keys.size(); ++position)
      if (!std::isnan(keys[position])) sorted_.emplace_back(keys[position], position);
    std::sort(sorted_.begin(), sorted_.end());
    isSorted_ = true;
  }
  const auto byKey = [](const std::pair<double, uint32_t>& entry, double key) { return entry.first < key; };
  // With the sorted bounds 2, 5, 5, 9 and a bound of 5, first is at index 1 and last ends at index
  // 3. Looking below gives 1 item plus the ties that hold; looking above gives 4 - 3 = 1 plus
  // those ties.
  const auto first = std::lower_bound(sorted_.begin(), sorted_.end(), bound, byKey);
  auto last = first;
  uint64_t count = 0;
  // Ties as doubles are the only keys whose pairs the exact comparison decides.
  for (; last != sorted_.end() && last->first == bound; ++last)
    if (itemMeets(last->second, probe, context, location)) ++count;
  // Entries strictly on the matching side are counted by subtraction, without comparing their
  // keys.
  return count + static_cast<uint64_t>(isBelow ? first - sorted_.begin() : sorted_.end() - last);
}

bool JoinIndexItem::isNode() const {
  return false;
}

bool JoinIndexItem::isAtomicValue() const {
  return false;
}

bool JoinIndexItem::isFunction() const {
  return false;
}

const XMLCh* JoinIndexItem::asString(const DynamicContext*) const {
  return gJoinIndex;
}

const XMLCh* JoinIndexItem::getTypeURI() const {
  return nullptr;
}

const XMLCh* JoinIndexItem::getTypeName() const {
  return gJoinIndex;
}

void JoinIndexItem::generateEvents(EventHandler*, const DynamicContext*, bool, bool) const {
  vantorRaiseInternal(u"JoinIndexItem: a join index is never part of a result", __FILE__, __LINE__);
}

void* JoinIndexItem::getInterface(const XMLCh* interfaceName) const {
  // The name is compared by address, not by text, so the caller must pass gJoinIndex itself; an
  // equal string stored elsewhere gets null.
  return interfaceName == gJoinIndex ? const_cast<JoinIndexItem*>(this) : nullptr;
}

void JoinIndexItem::typeToBuffer(DynamicContext*, XERCES_CPP_NAMESPACE::XMLBuffer& buffer) const {
  buffer.append(gJoinIndex);
}
