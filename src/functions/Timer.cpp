// The clock behind vantor:time.
#include <vantor/functions/Timer.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/context/MessageListener.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/items/ATDurationOrDerived.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/utils/MAPM.hpp>

#include <xercesc/util/PlatformUtils.hpp>

XERCES_CPP_NAMESPACE_USE

namespace {

// A clock reading of 0 marks a stopped timer, so a running one never reads 0.
unsigned long now() {
  const unsigned long millis = XMLPlatformUtils::getCurrentMillis();
  return millis != 0 ? millis : 1;
}

}  // namespace

Timer::Timer(const XMLCh* label, DynamicContext* context, const LocationInfo* location)
  : label_(label != nullptr ? label : u""), context_(context), location_(location), start_(now()) {}

Timer::~Timer() {
  stop();
  // A destructor must not throw: a report that fails is dropped.
  try {
    report();
  } catch (const XQException&) {
  }
}

void Timer::start() {
  if (start_ == 0) start_ = now();
}

void Timer::stop() {
  if (start_ == 0) return;
  total_ += now() - start_;
  start_ = 0;
}

void Timer::report() const {
  MessageListener* listener = context_->getMessageListener();
  if (listener == nullptr) return;
  const MAPM seconds = MAPM(static_cast<long long>(total_)) / MAPM(1000);
  const Sequence duration(context_->getItemFactory()->createDayTimeDuration(seconds, context_),
                          context_->getMemoryManager());
  listener->trace(label_.c_str(), duration, location_, context_);
}
