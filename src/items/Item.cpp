// The base of every data-model value.
#include <vantor/items/Item.hpp>

const XMLCh Item::gVantor[] = u"Vantor";

Item::~Item() = default;
