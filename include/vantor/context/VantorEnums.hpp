// The language selection of the facade, declared here so that the contexts
// can name it before the facade exists; `Vantor` derives from it.
#pragma once

/// Holds `Vantor::Language`: a bit set, so combined values are valid too.
struct VantorEnums {
  enum Language : unsigned int {
    LANG_XQUERY = 0x00,
    LANG_XPATH = 0x01,
    LANG_FULL_TEXT = 0x02,
    LANG_UPDATE = 0x04,
    LANG_EXTENSIONS = 0x08,
    LANG_XSLT = 0x10,
    LANG_LEVEL_3 = 0x20
  };
};
