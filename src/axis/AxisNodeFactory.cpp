// The node factory interface of the DOM store's axes.
#include <vantor/axis/AxisNodeFactory.hpp>

AxisNodeFactory::~AxisNodeFactory() = default;
