// The XML form that JSON text takes, shared by vantor:parse-json and
// vantor:serialize-json: names of the elements, the attributes and the types.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

inline constexpr XMLCh JSON2XML_json[] = u"json";
inline constexpr XMLCh JSON2XML_pair[] = u"pair";
inline constexpr XMLCh JSON2XML_item[] = u"item";
inline constexpr XMLCh JSON2XML_type[] = u"type";
inline constexpr XMLCh JSON2XML_name[] = u"name";
inline constexpr XMLCh JSON2XML_object[] = u"object";
inline constexpr XMLCh JSON2XML_array[] = u"array";
inline constexpr XMLCh JSON2XML_string[] = u"string";
inline constexpr XMLCh JSON2XML_number[] = u"number";
inline constexpr XMLCh JSON2XML_boolean[] = u"boolean";
inline constexpr XMLCh JSON2XML_null[] = u"null";
