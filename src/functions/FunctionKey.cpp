// The key text of function tables.
#include "FunctionKey.hpp"

#include <xercesc/util/XMLString.hpp>

#include <algorithm>
#include <cstddef>

// Joins name and URI into one terminated string, in the object or on the heap.
XERCES_CPP_NAMESPACE_USE

FunctionKey::FunctionKey(const XMLCh* uri, const XMLCh* name) {
  const std::size_t nameLength = XMLString::stringLen(name);
  const std::size_t uriLength = XMLString::stringLen(uri);
  const std::size_t length = nameLength + 1 + uriLength;
  XMLCh* out = inline_;
  // The extra slot is for the terminator: 127 characters still fit inline, 128 go to the heap.
  if (length + 1 > sizeof(inline_) / sizeof(inline_[0])) {
    heap_.reset(new XMLCh[length + 1]);
    out = heap_.get();
  }
  std::copy_n(name, nameLength, out);
  out[nameLength] = u':';
  std::copy_n(uri, uriLength, out + nameLength + 1);
  out[length] = 0;
  text_ = out;
}
