// Update primitives: their values live on the process-wide memory manager.
#include <vantor/update/PendingUpdate.hpp>

#include <xercesc/util/PlatformUtils.hpp>

// Builds one update primitive from a type, a target node, an optional value and the location used
// for reporting.
XERCES_CPP_NAMESPACE_USE

PendingUpdate::PendingUpdate(Type type, const Node::Ptr& target, const LocationInfo* location)
  : type_(type), target_(target), value_(XMLPlatformUtils::fgMemoryManager) {
  setLocationInfo(location);
}

// The value is rebuilt on another manager because callers such as UInsertExpression fill their
// sequences from the context's manager.
PendingUpdate::PendingUpdate(Type type, const Node::Ptr& target, const Sequence& value, const LocationInfo* location)
  : type_(type), target_(target), value_(value, XMLPlatformUtils::fgMemoryManager) {
  setLocationInfo(location);
}

PendingUpdate::PendingUpdate(const PendingUpdate& o) = default;
PendingUpdate& PendingUpdate::operator=(const PendingUpdate& o) = default;
PendingUpdate::~PendingUpdate() = default;
