// Whether text holds only the characters XML 1.0 allows, for the functions that make strings from outside data.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

/// Whether some unit of the first `length` units of `text` is not part of an
/// XML 1.0 character: a control character other than tab, line feed and
/// carriage return, U+FFFE, U+FFFF, or a surrogate without its partner.
bool hasNonXMLCharacter(const XMLCh* text, XMLSize_t length);
