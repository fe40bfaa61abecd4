// Registration of the DOM XPath implementation.
#include <vantor/dom-api/VantorImplementation.hpp>

// The library holds no DOM XPath implementation, so there is nothing to
// register with Xerces-C or to take back.
void VantorImplementation::initialize() {}

void VantorImplementation::terminate() {}
