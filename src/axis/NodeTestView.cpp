// Out-of-line anchor of the node test view.
#include <vantor/axis/NodeTestView.hpp>

NodeTestView::~NodeTestView() = default;
