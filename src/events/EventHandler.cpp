// The two optional events of the stream interface.
#include <vantor/events/EventHandler.hpp>

EventHandler::~EventHandler() = default;

void EventHandler::setLocationInfo(const LocationInfo*) {}

void EventHandler::atomicItemEvent(AnyAtomicTypeEnums::AtomicObjectType, const XMLCh*, const XMLCh*, const XMLCh*) {}
