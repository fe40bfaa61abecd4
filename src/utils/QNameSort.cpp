// Order of string pairs, first member first.
#include <vantor/utils/QNameSort.hpp>

#include <xercesc/util/XMLString.hpp>

XERCES_CPP_NAMESPACE_USE

bool QNameSort::operator()(const std::pair<const XMLCh*, const XMLCh*>& p,
                           const std::pair<const XMLCh*, const XMLCh*>& q) const {
  // The second strings decide only when the first ones compare equal; a pair equal in both gives
  // false, as a strict ordering requires.
  const int first = XMLString::compareString(p.first, q.first);
  if (first != 0) return first < 0;
  return XMLString::compareString(p.second, q.second) < 0;
}
