// The fixture of the date, time and duration tests: the value tests' context
// and short ways to build and print calendar values.
#pragma once

#include <vantor/items/ATDateOrDerived.hpp>
#include <vantor/items/ATDateTimeOrDerived.hpp>
#include <vantor/items/ATDurationOrDerived.hpp>
#include <vantor/items/ATTimeOrDerived.hpp>

#include "items/ValueTestFixture.hpp"
#include "support/TestSupport.hpp"
#include "utils/MAPMPrinter.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vt {

/// Values made from text go through the item factory and are validated
/// first; tests of the classes' own readers construct the classes directly.
class CalendarTest : public ValueTest {
protected:
  ATDateTimeOrDerived::Ptr dateTime(const XMLCh* value) { return factory()->createDateTime(value, &context); }
  ATDateOrDerived::Ptr date(const XMLCh* value) { return factory()->createDate(value, &context); }
  ATTimeOrDerived::Ptr time(const XMLCh* value) { return factory()->createTime(value, &context); }
  ATDurationOrDerived::Ptr dayTime(const XMLCh* value) { return factory()->createDayTimeDuration(value, &context); }
  ATDurationOrDerived::Ptr yearMonth(const XMLCh* value) { return factory()->createYearMonthDuration(value, &context); }
  ATDurationOrDerived::Ptr duration(const XMLCh* value) {
    const AnyAtomicType::Ptr made =
        factory()->createDerivedFromAtomicType(AnyAtomicType::AOT_DURATION, value, &context);
    return ATDurationOrDerived::Ptr(static_cast<const ATDurationOrDerived*>(made.get()));
  }
  /// The implicit timezone, from a dayTimeDuration text.
  void setImplicitTimezone(const XMLCh* offset) { context.setImplicitTimezone(dayTime(offset)); }
  /// Checks that the item factory, whose validator sees a text before the
  /// class's reader, makes of `value` what the reader alone made
  /// (`readerResult`, as `textOrError` gives it): the same text, or an error
  /// of its own. A text with blanks around it is left out, since the factory
  /// collapses them first.
  void expectFactoryAgrees(const XMLCh* typeName, const XMLCh* value, const std::string& readerResult) {
    const std::u16string text16 = value;
    if (!text16.empty() && (text16.front() == u' ' || text16.back() == u' ')) return;
    std::string made;
    const std::string reason =
        errorReason([&] { made = text(factory()->createDerivedFromAtomicType(xs, typeName, value, &context)); });
    const bool readerRefused = readerResult.rfind("error: ", 0) == 0;
    EXPECT_EQ(reason.empty() ? made : "refused", readerRefused ? "refused" : readerResult);
  }
  void expectFactoryAgrees(AnyAtomicType::AtomicObjectType kind, const XMLCh* value, const std::string& readerResult) {
    const XMLCh* uri = nullptr;
    const XMLCh* name = nullptr;
    factory()->getPrimitiveTypeName(kind, uri, name);
    expectFactoryAgrees(name, value, readerResult);
  }
  /// The text of the value cast to the primitive `target`.
  std::string castText(const AnyAtomicType::Ptr& value, AnyAtomicType::AtomicObjectType target) {
    return text(value->castAsInternal(target, nullptr, nullptr, &context));
  }
};

/// Runs `make` and returns the canonical text of what it made, or the reason
/// of the error it raised, prefixed "error: ".
inline std::string textOrError(const std::function<Item::Ptr()>& make, const DynamicContext* context) {
  std::string result;
  const std::string reason = errorReason([&] { result = utf8(make()->asString(context)); });
  return reason.empty() ? result : "error: " + reason;
}

}  // namespace vt
