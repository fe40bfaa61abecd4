// Copies without inherited namespaces: each child undeclares the outer prefixes it does not need.
#include <vantor/events/NoInheritFilter.hpp>

#include <vantor/memory/XPath2MemoryManagerImpl.hpp>

#include "support/EventRecorder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Events = std::vector<std::string>;

class NoInheritFilterTest : public ::testing::Test {
protected:
  XPath2MemoryManagerImpl mm_;
  vt::EventRecorder out_;
  NoInheritFilter filter_{&out_, &mm_};

  // The outermost element: p:top in P, declaring q and the default namespace, with an attribute r:x.
  void startTop() {
    filter_.startElementEvent(u"p", u"P", u"top");
    filter_.namespaceEvent(u"q", u"Q");
    filter_.namespaceEvent(nullptr, u"D");
    filter_.attributeEvent(u"r", u"R", u"x", u"1", nullptr, nullptr);
    filter_.namespaceEvent(u"none", nullptr);  // an undeclaration binds nothing to hand on
  }
  void end(const XMLCh* prefix, const XMLCh* local) {
    filter_.endElementEvent(prefix, nullptr, local, nullptr, nullptr);
  }
  // The undeclarations that follow the event at `from`, sorted (their order is free).
  Events undeclarationsAfter(std::size_t from) const {
    Events found;
    for (std::size_t i = from + 1; i < out_.events.size() && out_.events[i].find("=(null)") != std::string::npos; ++i)
      found.push_back(out_.events[i]);
    std::sort(found.begin(), found.end());
    return found;
  }
};

TEST_F(NoInheritFilterTest, AChildUndeclaresWhatItNeitherUsesNorDeclares) {
  startTop();
  filter_.startElementEvent(nullptr, nullptr, u"child");
  filter_.attributeEvent(u"r", u"R", u"y", u"2", nullptr, nullptr);
  filter_.textEvent(u"t");
  end(nullptr, u"child");
  end(u"p", u"top");
  // The child uses no prefix (so it settles the default namespace) and r.
  EXPECT_EQ(out_.events, (Events{"<p:top{P}", "xmlns:q=Q", "xmlns=D", "@r:x{R}=1", "xmlns:none=(null)", "<child",
                                 "@r:y{R}=2", "xmlns:p=(null)", "xmlns:q=(null)", "text:t", "</child", "</p:top"}));
}

TEST_F(NoInheritFilterTest, EachChildIsCheckedOnItsOwnAndGrandchildrenAreLeftAlone) {
  startTop();
  filter_.startElementEvent(u"q", u"Q", u"first");
  filter_.namespaceEvent(u"p", u"other");
  filter_.startElementEvent(nullptr, nullptr, u"grandchild");
  end(nullptr, u"grandchild");
  end(u"q", u"first");
  const std::size_t second = out_.events.size();
  filter_.startElementEvent(u"p", u"P", u"second");
  end(u"p", u"second");
  end(u"p", u"top");

  const std::size_t first = 5;
  ASSERT_EQ(out_.events[first], "<q:first{Q}");
  EXPECT_EQ(undeclarationsAfter(first + 1), (Events{"xmlns:r=(null)", "xmlns=(null)"}));
  EXPECT_EQ(out_.events[first + 4], "<grandchild");
  EXPECT_EQ(out_.events[first + 5], "</grandchild") << "no undeclarations on the grandchild";

  ASSERT_EQ(out_.events[second], "<p:second{P}");
  EXPECT_EQ(undeclarationsAfter(second), (Events{"xmlns:q=(null)", "xmlns:r=(null)", "xmlns=(null)"}));
}

TEST_F(NoInheritFilterTest, ATopElementWithoutNamespacesChangesNothing) {
  filter_.startElementEvent(nullptr, nullptr, u"top");
  filter_.startElementEvent(u"p", u"P", u"child");
  end(u"p", u"child");
  end(nullptr, u"top");
  filter_.endEvent();
  EXPECT_EQ(out_.events, (Events{"<top", "<p:child{P}", "</p:child", "</top", "end"}));
}

TEST_F(NoInheritFilterTest, AStreamCutShortInAChildLeavesNothingBehind) {
  startTop();
  filter_.startElementEvent(nullptr, nullptr, u"child");
  EXPECT_EQ(out_.events.back(), "<child");
}

}  // namespace
