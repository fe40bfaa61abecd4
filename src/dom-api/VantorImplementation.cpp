// Registration of the DOM XPath implementation.
#include <vantor/dom-api/VantorImplementation.hpp>

// The DOM XPath interface comes with its own issue, which fills these in.
void VantorImplementation::initialize() {}

void VantorImplementation::terminate() {}
