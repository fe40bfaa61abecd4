// The index a value join builds over its inner sequence: the items in order,
// their atomized keys, and look-ups by text, by number and by numeric bounds.
#pragma once

#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/operators/GeneralComp.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class Collation;
class LocationInfo;

/// Never seen by a query: only the join's own probe reads it, through the
/// hidden variable the index is bound to. Its keys are compared exactly as
/// the general comparison would; the look-up tables only narrow the items a
/// probe value can meet, and a probe whose pairs could raise (or compare
/// in a way the tables cannot answer) walks every pair in the comparison's
/// own order.
class JoinIndexItem : public Item {
public:
  typedef RefCountPointer<const JoinIndexItem> Ptr;
  typedef std::vector<AnyAtomicType::Ptr> Keys;

  /// "JoinIndex", the interface tag.
  static const XMLCh gJoinIndex[];

  /// `keyFirst`: the key is the comparison's first operand.
  JoinIndexItem(GeneralComp::ComparisonOperation operation, bool keyFirst, Collation* collation);
  ~JoinIndexItem() override;

  /// Appends the next item of the inner sequence with its key values.
  void add(const Item::Ptr& item, Keys keys, const DynamicContext* context);

  /// The positions of the items whose keys meet some of `probe` under the
  /// comparison, ascending.
  std::vector<uint32_t> matches(const Keys& probe, DynamicContext* context, const LocationInfo* location) const;
  const Item::Ptr& itemAt(uint32_t position) const { return items_[position]; }
  /// Whether some item has a key value at all.
  bool hasKeys() const;

  /// For an order comparison whose pairs with `probe` cannot raise: true,
  /// with `bound` the probe value that decides (NaN: nothing matches). Then
  /// `nextOrdered` and `countOrdered` answer the probe; otherwise `matches` does.
  bool ordersByNumber(const Keys& probe, const DynamicContext* context, double& bound) const;
  /// The first position from `position` on whose item meets `probe`, or false at the end.
  bool nextOrdered(const Keys& probe, double bound, uint32_t& position, DynamicContext* context,
                   const LocationInfo* location) const;
  /// How many items meet `probe`, by binary search over the items sorted by key.
  uint64_t countOrdered(const Keys& probe, double bound, DynamicContext* context, const LocationInfo* location) const;

  bool isNode() const override;
  bool isAtomicValue() const override;
  bool isFunction() const override;
  const XMLCh* asString(const DynamicContext* context) const override;
  const XMLCh* getTypeURI() const override;
  const XMLCh* getTypeName() const override;
  void generateEvents(EventHandler* events, const DynamicContext* context, bool preserveNS,
                      bool preserveType) const override;
  void* getInterface(const XMLCh* interfaceName) const override;
  void typeToBuffer(DynamicContext* context, XERCES_CPP_NAMESPACE::XMLBuffer& buffer) const override;

private:
  bool pairMeets(const AnyAtomicType::Ptr& key, const AnyAtomicType::Ptr& value, DynamicContext* context,
                 const LocationInfo* location) const;
  bool itemMeets(uint32_t position, const Keys& probe, DynamicContext* context, const LocationInfo* location) const;
  /// Every pair in the comparison's order; errors are the comparison's.
  std::vector<uint32_t> nestedLoop(const Keys& probe, DynamicContext* context, const LocationInfo* location) const;
  /// False when some pair of `value` and a key could raise or needs a rule the tables lack.
  bool canLookUp(const AnyAtomicType::Ptr& value, const DynamicContext* context) const;
  void lookUp(const AnyAtomicType::Ptr& value, const DynamicContext* context, std::vector<uint32_t>& out) const;
  /// Seen from the key, whether the comparison is `key < value` or `key <= value`.
  bool below() const;

  GeneralComp::ComparisonOperation operation_;
  bool keyFirst_;
  Collation* collation_;
  std::vector<Item::Ptr> items_;
  std::vector<Keys> keys_;
  std::unordered_map<std::u16string, std::vector<uint32_t>> byText_;
  std::unordered_map<double, std::vector<uint32_t>> byNumber_;
  // For the order comparisons: each item's least and greatest key as a
  // double (NaN when it has no key that is a number).
  std::vector<double> low_;
  std::vector<double> high_;
  // The bound keys of `below()` that are numbers, with their positions,
  // ascending; sorted on the first count.
  mutable std::vector<std::pair<double, uint32_t>> sorted_;
  mutable bool isSorted_ = false;
  bool hasString_ = false;
  bool hasUntyped_ = false;
  bool hasNumber_ = false;
  // An untyped key that is not a number: a numeric probe value would raise FORG0001 on it.
  bool hasUntypedNotNumber_ = false;
  // A key of a type the tables do not take (or an order comparison over a non-number).
  bool unindexable_ = false;
};
