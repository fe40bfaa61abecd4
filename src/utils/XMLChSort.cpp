// Code-unit order of strings.
#include <vantor/utils/XMLChSort.hpp>

#include <xercesc/util/XMLString.hpp>

// Gives sorted containers a strict less-than: equal strings yield false either way.
bool XMLChSort::operator()(const XMLCh* a, const XMLCh* b) const {
  return XERCES_CPP_NAMESPACE::XMLString::compareString(a, b) < 0;
}
