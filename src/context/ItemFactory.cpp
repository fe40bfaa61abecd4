// The item factory interface.
#include <vantor/context/ItemFactory.hpp>

ItemFactory::~ItemFactory() = default;
