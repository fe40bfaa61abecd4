// insert node(s) ... as first ...: the form of the shared insert expression.
#include <vantor/update/UInsertAsFirst.hpp>

const UInsertExpression::Form UInsertAsFirst::form = {u"as first", u"UInsertAsFirst::createUpdateList",
                                                      u"UInsertAsFirst::staticTyping", false,
                                                      PendingUpdate::INSERT_AS_FIRST};

UInsertAsFirst::UInsertAsFirst(ASTNode* source, ASTNode* target, XPath2MemoryManager* mm)
  : UInsertExpression(UINSERT_AS_FIRST, form, source, target, mm) {}

UInsertAsFirst::~UInsertAsFirst() = default;
