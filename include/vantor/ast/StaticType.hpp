// The compile-time type of a value: a set of item kinds and a cardinality range.
#pragma once

#include <vantor/items/AnyAtomicType.hpp>

#include <xercesc/util/XMemory.hpp>
#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class XMLBuffer;
XERCES_CPP_NAMESPACE_END

class StaticContext;
class XPath2MemoryManager;

/// Which kinds of item a value may hold (a bit per node kind, per primitive
/// atomic type and for function items) and how many (min..max, `UNLIMITED`
/// for no bound). A function type may also carry an arity range and the type
/// of its result, which it owns. Counts never wrap: a maximum that would pass
/// the counter's range becomes `UNLIMITED`, and the minimum stays below it.
class StaticType : public XERCES_CPP_NAMESPACE::XMemory {
public:
  enum StaticTypeFlags : unsigned int {
    DOCUMENT_TYPE = 0x1,
    ELEMENT_TYPE = 0x2,
    ATTRIBUTE_TYPE = 0x4,
    TEXT_TYPE = 0x8,
    PI_TYPE = 0x10,
    COMMENT_TYPE = 0x20,
    NAMESPACE_TYPE = 0x40,

    ANY_SIMPLE_TYPE = 0x80,
    ANY_URI_TYPE = 0x100,
    BASE_64_BINARY_TYPE = 0x200,
    BOOLEAN_TYPE = 0x400,
    DATE_TYPE = 0x800,
    DATE_TIME_TYPE = 0x1000,
    DAY_TIME_DURATION_TYPE = 0x2000,
    DECIMAL_TYPE = 0x4000,
    DOUBLE_TYPE = 0x8000,
    DURATION_TYPE = 0x10000,
    FLOAT_TYPE = 0x20000,
    G_DAY_TYPE = 0x40000,
    G_MONTH_TYPE = 0x80000,
    G_MONTH_DAY_TYPE = 0x100000,
    G_YEAR_TYPE = 0x200000,
    G_YEAR_MONTH_TYPE = 0x400000,
    HEX_BINARY_TYPE = 0x800000,
    NOTATION_TYPE = 0x1000000,
    QNAME_TYPE = 0x2000000,
    STRING_TYPE = 0x4000000,
    TIME_TYPE = 0x8000000,
    UNTYPED_ATOMIC_TYPE = 0x10000000,
    YEAR_MONTH_DURATION_TYPE = 0x20000000,

    FUNCTION_TYPE = 0x40000000,

    NODE_TYPE = 0x7f,
    ANY_ATOMIC_TYPE = 0x3fffff80,
    NUMERIC_TYPE = 0x2c000,
    TIMEZONE_TYPE = 0x87c1800,
    DURATION_FAMILY_TYPE = 0x20012000,
    ITEM_TYPE = 0x7fffffff
  };

  enum MatchLevel { MATCH_NEVER = 0, MATCH_UNLIKELY = 1, MATCH_POSSIBLE = 2, MATCH_ALWAYS = 3 };
  /// How well a value matches on its item kinds and on its cardinality.
  struct MatchResult {
    MatchLevel type;
    MatchLevel cardinality;
  };

  static constexpr unsigned int UNLIMITED = 0xffffffff;

  /// The empty sequence.
  StaticType();
  /// Requires min <= max, min != UNLIMITED, and no flags with a maximum of 0.
  StaticType(StaticTypeFlags flags, unsigned int min = 1, unsigned int max = 1);
  /// A function type of exactly `numArgs` arguments; `returnType` is copied into `mm`.
  StaticType(XPath2MemoryManager* mm, unsigned int numArgs, const StaticType& returnType, unsigned int min,
             unsigned int max);
  /// A function type of `minArgs` to `maxArgs` arguments.
  StaticType(XPath2MemoryManager* mm, unsigned int minArgs, unsigned int maxArgs, const StaticType& returnType,
             unsigned int min, unsigned int max);
  StaticType(const StaticType& o);
  /// Keeps this type's memory manager (taking the source's when it has none).
  StaticType& operator=(const StaticType& o);
  ~StaticType();

  /// Exactly one of the primitive type; the empty type for an index outside 0..22.
  static StaticType create(AnyAtomicType::AtomicObjectType primitiveType);
  /// Exactly one of the named atomic type; `isExact` tells whether the name
  /// is itself the primitive type. Needs the context's item factory, which
  /// defines it.
  static StaticType create(const XMLCh* typeURI, const XMLCh* typeName, const StaticContext* context, bool& isExact);

  void typeUnion(const StaticType& o);
  void typeIntersect(const StaticType& o);
  /// The type of this sequence followed by `o`.
  void typeConcat(const StaticType& o);
  /// Removes `o`'s item kinds; `o` has no function bit.
  void typeExcept(const StaticType& o);
  void typeNodeIntersect(const StaticType& o);
  /// This type repeated between `min` and `max` times.
  void multiply(unsigned int min, unsigned int max);
  void setCardinality(unsigned int min, unsigned int max);
  /// Replaces the item kinds of `from` by those of `to`; neither has the function bit.
  void substitute(const StaticType& from, const StaticType& to);

  StaticType& operator|=(const StaticType& o);
  StaticType operator|(const StaticType& o) const;
  StaticType& operator&=(const StaticType& o);
  StaticType operator&(const StaticType& o) const;

  /// Any of the bits is allowed.
  bool containsType(StaticTypeFlags flags) const;
  /// The two types overlap.
  bool containsType(const StaticType& o) const;
  /// Every item this type allows, `o` allows too (cardinality aside).
  bool isType(const StaticType& o) const;
  /// How well a value of type `actual` matches this required type.
  MatchResult matches(const StaticType& actual) const;

  /// Appends the text form used in messages.
  void typeToBuf(XERCES_CPP_NAMESPACE::XMLBuffer& buffer) const;

  StaticTypeFlags getFlags() const { return flags_; }
  unsigned int getMin() const { return min_; }
  unsigned int getMax() const { return max_; }
  unsigned int getMinArgs() const { return minArgs_; }
  unsigned int getMaxArgs() const { return maxArgs_; }
  /// Null for no function part, or any function.
  const StaticType* getReturnType() const { return returnType_; }

private:
  /// A deep copy whose return types come from `mm`.
  StaticType(const StaticType& o, XPath2MemoryManager* mm);
  StaticType* copyReturnType(const StaticType* returnType) const;
  void dropFunctionPart();
  void unionFunctionPart(const StaticType& o, bool hadFunction);
  void makeEmpty();
  MatchLevel matchesFunctionType(const StaticType& actual) const;
  MatchLevel matchesType(const StaticType& actual) const;
  void flagsToBuf(unsigned int flags, XERCES_CPP_NAMESPACE::XMLBuffer& buffer) const;

  StaticTypeFlags flags_ = StaticTypeFlags(0);
  unsigned int min_ = 0;
  unsigned int max_ = 0;
  XPath2MemoryManager* memMgr_ = nullptr;
  unsigned int minArgs_ = 0;
  unsigned int maxArgs_ = 0;
  StaticType* returnType_ = nullptr;
};

inline StaticType::StaticTypeFlags operator|(StaticType::StaticTypeFlags a, StaticType::StaticTypeFlags b) {
  return StaticType::StaticTypeFlags(static_cast<unsigned int>(a) | static_cast<unsigned int>(b));
}

inline StaticType::StaticTypeFlags operator&(StaticType::StaticTypeFlags a, StaticType::StaticTypeFlags b) {
  return StaticType::StaticTypeFlags(static_cast<unsigned int>(a) & static_cast<unsigned int>(b));
}
