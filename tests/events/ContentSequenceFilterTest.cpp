// Constructor content: atomic values become text joined by single spaces, documents dissolve.
#include <vantor/events/ContentSequenceFilter.hpp>

#include "support/EventRecorder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Events = std::vector<std::string>;

// Sends hand-made events through a ContentSequenceFilter into an EventRecorder and compares the
// strings recorded, such as "text:1" for a text event. The filter writes to the recorder, so each
// test creates the recorder first. This helper sends one decimal value without a type name.
void atomic(EventHandler& h, const XMLCh* value) {
  h.atomicItemEvent(AnyAtomicTypeEnums::AOT_DECIMAL, value, nullptr, nullptr);
}

TEST(ContentSequenceFilter, JoinsAdjacentAtomicValuesWithOneSpace) {
  vt::EventRecorder out;
  ContentSequenceFilter filter(&out);
  atomic(filter, u"1");
  atomic(filter, u"2");
  filter.atomicItemEvent(AnyAtomicTypeEnums::AOT_STRING, u"a", nullptr, nullptr);
  EXPECT_EQ(out.events, (Events{"text:1", "text: ", "text:2", "text: ", "text:a"}));
}

// No "text: " entry appears because a node event stands between every two values. The document's
// start and end leave no entry of their own, yet its text passes through, and the final endEvent
// is not recorded either.
TEST(ContentSequenceFilter, NodesSeparateAtomicValuesAndDocumentsDissolve) {
  vt::EventRecorder out;
  ContentSequenceFilter filter(&out);
  atomic(filter, u"1");
  filter.startElementEvent(nullptr, nullptr, u"e");
  filter.endElementEvent(nullptr, nullptr, u"e", nullptr, nullptr);
  atomic(filter, u"2");
  filter.startDocumentEvent(nullptr, nullptr);
  filter.textEvent(u"t");
  filter.endDocumentEvent();
  atomic(filter, u"3");
  filter.commentEvent(u"c");
  atomic(filter, u"4");
  filter.attributeEvent(nullptr, nullptr, u"x", u"v", nullptr, nullptr);
  atomic(filter, u"5");
  filter.endEvent();
  EXPECT_EQ(out.events,
            (Events{"text:1", "<e", "</e", "text:2", "text:t", "text:3", "comment:c", "text:4", "@x=v", "text:5"}));
}

TEST(ContentSequenceFilter, AnEndTagDoesNotSeparateAtomicValues) {
  // Only reachable in a stream that ends an element it did not start here:
  // the content of the element being built.
  vt::EventRecorder out;
  ContentSequenceFilter filter(&out);
  atomic(filter, u"1");
  filter.endElementEvent(nullptr, nullptr, u"e", nullptr, nullptr);
  atomic(filter, u"2");
  // A start tag clears the pending separator but an end tag does not, so the space still comes
  // before 2.
  EXPECT_EQ(out.events, (Events{"text:1", "</e", "text: ", "text:2"}));
}

}  // namespace
