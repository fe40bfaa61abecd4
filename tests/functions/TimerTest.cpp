// The timer of vantor:time and its lazy result: what is counted and that
// the total is reported exactly once.
#include <vantor/context/MessageListener.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/functions/FunctionTimeResult.hpp>
#include <vantor/functions/Timer.hpp>
#include <vantor/runtime/Sequence.hpp>

#include "ast/ExpressionTest.hpp"

#include <string>
#include <vector>

namespace {

/// Records each trace as "label: type:text ...".
class RecordingListener : public MessageListener {
public:
  std::vector<std::string> traces;
  // Warnings are dropped, so the number of traces alone tells how often a timer reported.
  void warning(const XMLCh*, const LocationInfo*) override {}
  void trace(const XMLCh* label, const Sequence& sequence, const LocationInfo*,
             const DynamicContext* context) override {
    std::string line = vt::utf8(label) + ":";
    for (const Item::Ptr& item : sequence)
      line += " " + vt::utf8(item->getTypeName()) + ":" + vt::utf8(item->asString(context));
    traces.push_back(line);
  }
};

/// Yields two items, then raises.
class FailingResult : public ResultImpl {
public:
  explicit FailingResult(const Item::Ptr& item) : ResultImpl(nullptr), item_(item) {}
  RefCountPointer<const Item> next(DynamicContext*) override {
    // The count goes up before the test, so pulls 1 and 2 return the item and the third raises, as
    // would each pull after it.
    if (++pulls_ > 2) VANTOR_RAISE(DynamicErrorException, u"FailingResult::next", u"failed [err:TEST0001]", nullptr);
    return item_;
  }

private:
  Item::Ptr item_;
  int pulls_ = 0;
};

class TimerTest : public vt::ExpressionTest {
protected:
  TimerTest() {
    context.setMessageListener(&listener);
    // A dynamic context takes the listener its static context has when it is made.
    dynamic.reset(context.createDynamicContext(XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager));
  }

  // Allocated on the heap because the FunctionTimeResult it is handed to takes it over; no test
  // deletes it. It is already stopped, so the result decides when time is counted.
  Timer* stoppedTimer(const XMLCh* label) {
    Timer* timer = new Timer(label, dynamic.get(), build.location());
    timer->stop();
    return timer;
  }

  RecordingListener listener;
};

TEST_F(TimerTest, ReportsOnceWhenDestroyed) {
  {
    // The inner block ends the timer's life before the traces are counted, as the report comes
    // from its destruction and not from stop.
    Timer timer(u"label", dynamic.get(), build.location());
    EXPECT_TRUE(timer.isRunning());
    timer.stop();
    timer.stop();
    EXPECT_FALSE(timer.isRunning());
    const unsigned long total = timer.getTotal();
    // A restart must add to the total already measured. The later check allows equality because
    // the second interval may be too short for the clock to show.
    timer.start();
    timer.start();
    timer.stop();
    EXPECT_GE(timer.getTotal(), total);
    EXPECT_TRUE(listener.traces.empty());
  }
  ASSERT_EQ(listener.traces.size(), 1u);
  // Only the beginning is compared, since the measured duration differs from run to run.
  EXPECT_EQ(listener.traces[0].rfind("label: dayTimeDuration:PT", 0), 0u) << listener.traces[0];
}

TEST_F(TimerTest, ResultReportsOnceWhetherReadOrNot) {
  // Builds a new three-item result per call, as each timed result below consumes its own.
  const auto threeItems = [this] {
    Sequence items(context.getMemoryManager());
    for (int i = 1; i <= 3; ++i) items.addItem(integer(i));
    return Result(items);
  };
  {
    Result timed(new FunctionTimeResult(build.location(), stoppedTimer(u"all"), threeItems()));
    EXPECT_EQ(timed->toSequence(dynamic.get()).getLength(), 3u);
  }
  {
    Result timed(new FunctionTimeResult(build.location(), stoppedTimer(u"part"), threeItems()));
    // Only one of three items is read, so the report cannot depend on reaching the end.
    EXPECT_TRUE(timed->next(dynamic.get()).notNull());
  }
  { Result unread(new FunctionTimeResult(build.location(), stoppedTimer(u"none"), threeItems())); }
  // Each block destroys its result before the next begins, which fixes the order of the labels
  // checked below.
  ASSERT_EQ(listener.traces.size(), 3u);
  EXPECT_EQ(listener.traces[0].substr(0, 4), "all:");
  EXPECT_EQ(listener.traces[1].substr(0, 5), "part:");
  EXPECT_EQ(listener.traces[2].substr(0, 5), "none:");
}

TEST_F(TimerTest, AFailedPullStopsTheTimerAndStillReports) {
  // The plain pointer is kept only to look at the timer after the failure. It is valid just while
  // the timed result lives, so isRunning is checked inside the block.
  Timer* timer = stoppedTimer(u"failing");
  {
    Result timed(new FunctionTimeResult(build.location(), timer, Result(new FailingResult(integer(1)))));
    timed->next(dynamic.get());
    timed->next(dynamic.get());
    EXPECT_EQ(vt::errorCode([&] { timed->next(dynamic.get()); }), "TEST0001");
    EXPECT_FALSE(timer->isRunning());
  }
  EXPECT_EQ(listener.traces.size(), 1u);
}

TEST_F(TimerTest, NothingIsReportedWithoutAListener) {
  context.setMessageListener(nullptr);
  // The context made in the constructor still has the recording listener, so clearing it in the
  // static context takes effect only in a newly made one.
  dynamic.reset(context.createDynamicContext(XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager));
  { Timer timer(u"quiet", dynamic.get(), build.location()); }
  EXPECT_TRUE(listener.traces.empty());
}

}  // namespace
