// The DOM interface's expression type, defined here so that its type
// information exists once, inside the library.
#include <vantor/dom-api/VantorExpression.hpp>

VantorExpression::~VantorExpression() = default;
