// The compact store refuses every update.
#include <vantor/fastxdm/FastXDMUpdateFactory.hpp>

#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/update/PendingUpdate.hpp>

namespace {

[[noreturn]] void refuse(const XMLCh* operation, const LocationInfo* location) {
  VANTOR_RAISE(DynamicErrorException, operation,
               u"The compact node store cannot be updated: updating queries and transform expressions need the DOM "
               u"configuration [err:VANTOR]",
               location);
}

}  // namespace

FastXDMUpdateFactory::FastXDMUpdateFactory() = default;

FastXDMUpdateFactory::~FastXDMUpdateFactory() = default;

#define VANTOR_REFUSE(operation)                                                       \
  void FastXDMUpdateFactory::operation(const PendingUpdate& update, DynamicContext*) { \
    refuse(u"FastXDMUpdateFactory::" #operation, &update);                             \
  }
VANTOR_REFUSE(applyPut)
VANTOR_REFUSE(applyInsertInto)
VANTOR_REFUSE(applyInsertAttributes)
VANTOR_REFUSE(applyReplaceValue)
VANTOR_REFUSE(applyRename)
VANTOR_REFUSE(applyDelete)
VANTOR_REFUSE(applyInsertBefore)
VANTOR_REFUSE(applyInsertAfter)
VANTOR_REFUSE(applyInsertAsFirst)
VANTOR_REFUSE(applyInsertAsLast)
VANTOR_REFUSE(applyReplaceNode)
VANTOR_REFUSE(applyReplaceAttribute)
VANTOR_REFUSE(applyReplaceElementContent)
#undef VANTOR_REFUSE

void FastXDMUpdateFactory::completeUpdate(DynamicContext*) {
  refuse(u"FastXDMUpdateFactory::completeUpdate", nullptr);
}
