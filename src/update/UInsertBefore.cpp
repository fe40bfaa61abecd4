// insert node(s) ... before ...: the form of the shared insert expression.
#include <vantor/update/UInsertBefore.hpp>

const UInsertExpression::Form UInsertBefore::form = {
    u"before", u"UInsertBefore::createUpdateList", u"UInsertBefore::staticTyping", true, PendingUpdate::INSERT_BEFORE};

UInsertBefore::UInsertBefore(ASTNode* source, ASTNode* target, XPath2MemoryManager* mm)
  : UInsertExpression(UINSERT_BEFORE, form, source, target, mm) {}

UInsertBefore::~UInsertBefore() = default;
