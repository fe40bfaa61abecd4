// insert node(s) ... after ...: the form of the shared insert expression.
#include <vantor/update/UInsertAfter.hpp>

const UInsertExpression::Form UInsertAfter::form = {u"after", u"UInsertAfter::createUpdateList",
                                                    u"UInsertAfter::staticTyping", true, PendingUpdate::INSERT_AFTER};

UInsertAfter::UInsertAfter(ASTNode* source, ASTNode* target, XPath2MemoryManager* mm)
  : UInsertExpression(UINSERT_AFTER, form, source, target, mm) {}

UInsertAfter::~UInsertAfter() = default;
