// insert node(s) ... into ...: the form of the shared insert expression.
#include <vantor/update/UInsertInto.hpp>

const UInsertExpression::Form UInsertInto::form = {u"into", u"UInsertInto::createUpdateList",
                                                   u"UInsertInto::staticTyping", false, PendingUpdate::INSERT_INTO};

UInsertInto::UInsertInto(ASTNode* source, ASTNode* target, XPath2MemoryManager* mm)
  : UInsertExpression(UINSERT_INTO, form, source, target, mm) {}

UInsertInto::~UInsertInto() = default;
