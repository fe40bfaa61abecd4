// The interface of xs:untypedAtomic values.
#include <vantor/items/ATUntypedAtomic.hpp>

const XMLCh ATUntypedAtomic::fgDT_UNTYPEDATOMIC[] = u"untypedAtomic";

ATUntypedAtomic::~ATUntypedAtomic() = default;
