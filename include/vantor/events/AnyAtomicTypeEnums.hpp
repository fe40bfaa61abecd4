// The numbering of the 23 primitive atomic types, declared below the item model
// so that the event interface can name it; `AnyAtomicType` derives from it.
#pragma once

/// Holds `AnyAtomicType::AtomicObjectType`. The indices follow the alphabetical
/// order of the XML Schema type names (ignoring case) and serve as array
/// indices. The underlying type is fixed, so -1 ("not settled yet", used by
/// expression nodes) is a valid value.
struct AnyAtomicTypeEnums {
  enum AtomicObjectType : int {
    AOT_ANY_SIMPLE_TYPE = 0,
    AOT_ANY_URI = 1,
    AOT_BASE64_BINARY = 2,
    AOT_BOOLEAN = 3,
    AOT_DATE = 4,
    AOT_DATE_TIME = 5,
    AOT_DAY_TIME_DURATION = 6,
    AOT_DECIMAL = 7,
    AOT_DOUBLE = 8,
    AOT_DURATION = 9,
    AOT_FLOAT = 10,
    AOT_G_DAY = 11,
    AOT_G_MONTH = 12,
    AOT_G_MONTH_DAY = 13,
    AOT_G_YEAR = 14,
    AOT_G_YEAR_MONTH = 15,
    AOT_HEX_BINARY = 16,
    AOT_NOTATION = 17,
    AOT_QNAME = 18,
    AOT_STRING = 19,
    AOT_TIME = 20,
    AOT_UNTYPED_ATOMIC = 21,
    AOT_YEAR_MONTH_DURATION = 22
  };
  static constexpr int NumAtomicObjectTypes = 23;
};
