// fn:dateTime.
#include <vantor/functions/datetime/FunctionDateTime.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATDateOrDerived.hpp>
#include <vantor/items/ATDateTimeOrDerived.hpp>
#include <vantor/items/ATTimeOrDerived.hpp>
#include <vantor/items/Timezone.hpp>

#include <xercesc/framework/XMLBuffer.hpp>

// Builds an xs:dateTime from a date and a time by joining their text forms and having the item
// factory parse the result. A timezone may come from either argument, and two different ones are
// an error. It is taken off both parts first and appended once at the end.
XERCES_CPP_NAMESPACE_USE

const XMLCh FunctionDateTime::name[] = u"dateTime";
const char FunctionDateTime::signature[] = "($arg1 as xs:date?, $arg2 as xs:time?) as xs:dateTime?";

FunctionDateTime::FunctionDateTime(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionDateTime::~FunctionDateTime() = default;

ASTNode* FunctionDateTime::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clearExceptType();
  calculateSRCForArguments(context, /*checkTimezone=*/true);
  return this;
}

Sequence FunctionDateTime::createSequence(DynamicContext* context, int) const {
  XPath2MemoryManager* mm = context->getMemoryManager();
  const Item::Ptr dateItem = getParamNumber(1, context)->next(context);
  // An empty date ends the call before the time argument is evaluated.
  if (dateItem.isNull()) return Sequence(mm);
  const Item::Ptr timeItem = getParamNumber(2, context)->next(context);
  if (timeItem.isNull()) return Sequence(mm);
  // These handles wrap the same items as typed pointers, with no run-time check; the signature's
  // argument types justify the casts.
  const ATDateOrDerived::Ptr date(static_cast<const ATDateOrDerived*>(dateItem.get()));
  const ATTimeOrDerived::Ptr time(static_cast<const ATTimeOrDerived*>(timeItem.get()));

  Timezone::Ptr timezone;
  if (date->hasTimezone()) {
    timezone = date->getTimezone();
    // Equal timezones on both sides are accepted; only a difference raises FORG0008.
    if (time->hasTimezone() && !timezone->equals(time->getTimezone())) {
      VANTOR_RAISE(FunctionException, u"FunctionDateTime::createSequence",
                   u"Both arguments to fn:dateTime have a timezone specified [err:FORG0008]", this);
    }
  } else if (time->hasTimezone()) {
    timezone = time->getTimezone();
  }

  XMLBuffer text(63, mm);
  // Without this stripping, a timezone would land in the middle of the text. 2024-05-17+02:00 and
  // 10:30:00 become 2024-05-17, T, 10:30:00 and then +02:00.
  text.set(date->setTimezone(Timezone::Ptr(), context)->asString(context));
  text.append(u'T');
  text.append(time->setTimezone(Timezone::Ptr(), context)->asString(context));
  if (timezone.notNull()) text.append(timezone->asString(context));
  return Sequence(context->getItemFactory()->createDateTime(text.getRawBuffer(), context), mm);
}
