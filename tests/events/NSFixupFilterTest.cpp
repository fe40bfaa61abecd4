// Namespace fix-up before text output: declarations added, repeats dropped, clashing prefixes renamed.
#include <vantor/events/EventSerializer.hpp>
#include <vantor/events/NSFixupFilter.hpp>
#include <vantor/memory/XPath2MemoryManagerImpl.hpp>

#include "support/EventRecorder.hpp"

#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Sends small hand-built event streams through an NSFixupFilter and checks what comes out the
// other side. The table tests go through fixedUp, which places an EventSerializer behind the
// filter and compares the finished XML text. The last two tests place an EventRecorder there
// instead, so that single events can be checked. A new filter is built for each stream, so
// bindings and generated prefixes never carry over from one case to the next.
XERCES_CPP_NAMESPACE_USE

namespace {

using Stream = std::function<void(EventHandler&)>;

// The stream through an NSFixupFilter, written as XML text.
std::string fixedUp(const Stream& stream) {
  // Declaration order matters: each later object is given pointers to earlier ones, and
  // destruction in reverse order keeps those targets alive until their users are gone.
  XPath2MemoryManagerImpl mm;
  MemBufFormatTarget target;
  EventSerializer serializer("UTF-8", "1.1", &target, &mm);
  NSFixupFilter filter(&serializer, &mm);
  stream(filter);
  // The streams leave out the closing event, so it is sent here, before the buffer is read.
  filter.endEvent();
  return std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
}

void start(EventHandler& h, const XMLCh* prefix, const XMLCh* uri, const XMLCh* local) {
  h.startElementEvent(prefix, uri, local);
}
// The prefix is passed here too, but the filter does not rely on it; see
// EndEventsCarryThePrefixTheStartWasGiven.
void end(EventHandler& h, const XMLCh* prefix, const XMLCh* uri, const XMLCh* local) {
  h.endElementEvent(prefix, uri, local, nullptr, nullptr);
}
// The default value is the "v" seen throughout the expected strings.
void attr(EventHandler& h, const XMLCh* prefix, const XMLCh* uri, const XMLCh* local, const XMLCh* value = u"v") {
  h.attributeEvent(prefix, uri, local, value, nullptr, nullptr);
}

// One table row: the name labels a failure, the stream produces the events, and expected is the
// exact text, including the order of declarations and attributes.
struct FixupCase {
  const char* name;
  Stream stream;
  const char* expected;
};

TEST(NSFixupFilter, DeclaresRenamesAndDropsAsNeeded) {
  const FixupCase cases[] = {
      {"a prefix used without a declaration gets one",
       [](EventHandler& h) {
         start(h, u"p", u"P", u"a");
         attr(h, u"q", u"Q", u"x");
         end(h, u"p", u"P", u"a");
       },
       "<p:a xmlns:p=\"P\" xmlns:q=\"Q\" q:x=\"v\"/>"},
      {"the default namespace is declared, redeclared and undeclared as elements need",
       [](EventHandler& h) {
         // c is in no namespace but sits inside D2, so it needs xmlns="" to escape it. By the time
         // d starts, b has ended and the default is D1 again, so d needs no declaration.
         start(h, nullptr, u"D1", u"a");
         start(h, nullptr, u"D2", u"b");
         start(h, nullptr, nullptr, u"c");
         end(h, nullptr, nullptr, u"c");
         end(h, nullptr, u"D2", u"b");
         start(h, nullptr, u"D1", u"d");
         end(h, nullptr, u"D1", u"d");
         end(h, nullptr, u"D1", u"a");
       },
       "<a xmlns=\"D1\"><b xmlns=\"D2\"><c xmlns=\"\"/></b><d/></a>"},
      {"two attributes with one prefix and different URIs: the second is renamed p_1",
       [](EventHandler& h) {
         // One element cannot bind p twice. U1 takes p first, so U2 has to go under a new name
         // made from the wanted prefix and a number.
         start(h, nullptr, nullptr, u"e");
         attr(h, u"p", u"U1", u"x");
         attr(h, u"p", u"U2", u"y");
         end(h, nullptr, nullptr, u"e");
       },
       "<e xmlns:p=\"U1\" p:x=\"v\" xmlns:p_1=\"U2\" p_1:y=\"v\"/>"},
      {"a renamed prefix skips one already bound anywhere in scope",
       [](EventHandler& h) {
         // p_1 is the first candidate for U2, but outer already binds it to U3, so the number
         // moves on to p_2. Redeclaring p_1 on e would hide the outer binding.
         start(h, u"p_1", u"U3", u"outer");
         start(h, nullptr, nullptr, u"e");
         attr(h, u"p", u"U1", u"x");
         attr(h, u"p", u"U2", u"y");
         end(h, nullptr, nullptr, u"e");
         end(h, u"p_1", u"U3", u"outer");
       },
       "<p_1:outer xmlns:p_1=\"U3\"><e xmlns:p=\"U1\" p:x=\"v\" xmlns:p_2=\"U2\" p_2:y=\"v\"/>"
       "</p_1:outer>"},
      {"an attribute in a namespace without a prefix gets ns_1",
       [](EventHandler& h) {
         start(h, nullptr, nullptr, u"e");
         attr(h, nullptr, u"U", u"x");
         end(h, nullptr, nullptr, u"e");
       },
       "<e xmlns:ns_1=\"U\" ns_1:x=\"v\"/>"},
      {"an attribute in the default namespace's URI still needs a prefix",
       [](EventHandler& h) {
         // A default namespace does not apply to attributes: a plain x would be in no namespace,
         // although e itself is in U.
         start(h, nullptr, u"U", u"e");
         attr(h, nullptr, u"U", u"x");
         end(h, nullptr, u"U", u"e");
       },
       "<e xmlns=\"U\" xmlns:ns_1=\"U\" ns_1:x=\"v\"/>"},
      {"an attribute whose URI is bound to q reuses q without a declaration",
       [](EventHandler& h) {
         // x brings no prefix and so takes q, which already names U. y asks for p, which is free
         // on e, so p is kept and declared even though q would have served.
         start(h, u"q", u"U", u"a");
         start(h, nullptr, nullptr, u"e");
         attr(h, nullptr, u"U", u"x");
         attr(h, u"p", u"U", u"y");
         end(h, nullptr, nullptr, u"e");
         end(h, u"q", u"U", u"a");
       },
       "<q:a xmlns:q=\"U\"><e q:x=\"v\" xmlns:p=\"U\" p:y=\"v\"/></q:a>"},
      {"a clashing attribute reuses a prefix bound to its URI",
       [](EventHandler& h) {
         // p is taken on e by U1, as in the p_1 case above, but here q already resolves to U2, so
         // no new name is made.
         start(h, u"q", u"U2", u"a");
         start(h, u"p", u"U1", u"e");
         attr(h, u"p", u"U2", u"x");
         end(h, u"p", u"U1", u"e");
         end(h, u"q", u"U2", u"a");
       },
       "<q:a xmlns:q=\"U2\"><p:e xmlns:p=\"U1\" q:x=\"v\"/></q:a>"},
      {"namespace events that repeat a binding in scope are dropped, others pass",
       [](EventHandler& h) {
         // On a, p repeats the element's own binding. On b, q repeats an inherited one, while p
         // gets a new URI, which is allowed because b's own name does not use p.
         start(h, u"p", u"P", u"a");
         h.namespaceEvent(u"p", u"P");
         h.namespaceEvent(u"q", u"Q");
         start(h, nullptr, nullptr, u"b");
         h.namespaceEvent(u"q", u"Q");
         h.namespaceEvent(u"p", u"other");
         end(h, nullptr, nullptr, u"b");
         end(h, u"p", u"P", u"a");
       },
       "<p:a xmlns:p=\"P\" xmlns:q=\"Q\"><b xmlns:p=\"other\"/></p:a>"},
      {"a prefix undeclaration is not written, and a later use of the prefix declares it again",
       [](EventHandler& h) {
         // A null URI undeclares p. Within b the filter then treats p as unbound, so c declares it
         // again; once b ends, a's binding counts again and d needs nothing.
         start(h, u"p", u"P", u"a");
         start(h, nullptr, nullptr, u"b");
         h.namespaceEvent(u"p", nullptr);
         start(h, u"p", u"P", u"c");
         end(h, u"p", u"P", u"c");
         end(h, nullptr, nullptr, u"b");
         start(h, u"p", u"P", u"d");
         end(h, u"p", u"P", u"d");
         end(h, u"p", u"P", u"a");
       },
       "<p:a xmlns:p=\"P\"><b><p:c xmlns:p=\"P\"/></b><p:d/></p:a>"},
      {"the prefix xml and the XML namespace are never declared",
       [](EventHandler& h) {
         // The prefix xml is bound by definition, and no other prefix may name its URI. So space
         // is given xml rather than ns_1, and both namespace events vanish, including the one for
         // x.
         start(h, nullptr, nullptr, u"e");
         attr(h, XMLUni::fgXMLString, XMLUni::fgXMLURIName, u"lang", u"en");
         attr(h, nullptr, XMLUni::fgXMLURIName, u"space", u"preserve");
         h.namespaceEvent(u"xml", XMLUni::fgXMLURIName);
         h.namespaceEvent(u"x", XMLUni::fgXMLURIName);
         end(h, nullptr, nullptr, u"e");
       },
       "<e xml:lang=\"en\" xml:space=\"preserve\"/>"},
      {"bindings end with their element",
       [](EventHandler& h) {
         start(h, nullptr, nullptr, u"r");
         start(h, u"p", u"P", u"a");
         end(h, u"p", u"P", u"a");
         start(h, u"p", u"P", u"b");
         end(h, u"p", u"P", u"b");
         end(h, nullptr, nullptr, u"r");
       },
       "<r><p:a xmlns:p=\"P\"/><p:b xmlns:p=\"P\"/></r>"},
      {"attributes and namespaces on their own pass unchanged",
       [](EventHandler& h) {
         // With no element open there is nothing to hold a declaration, so neither event is
         // altered; the expected text is the serializer's form for such standalone items.
         attr(h, u"p", u"P", u"x");
         h.namespaceEvent(u"p", u"P");
       },
       "{P}x=\"v\"[p=\"P\"]"},
  };
  for (const FixupCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fixedUp(c.stream), c.expected);
  }
}

// A prefix that once named a URI is reused only while it still does: here an
// inner element has rebound p, so p:x would land in the wrong namespace.
TEST(NSFixupFilter, ReusesAPrefixOnlyWhileItStillResolvesToTheURI) {
  const FixupCase cases[] = {
      {"an attribute without a prefix",
       [](EventHandler& h) {
         // U1 is still bound on a, but through p, which b has rebound to U2. No visible prefix
         // names U1, so ns_1 is made.
         start(h, u"p", u"U1", u"a");
         start(h, u"p", u"U2", u"b");
         attr(h, nullptr, u"U1", u"x");
         end(h, u"p", u"U2", u"b");
         end(h, u"p", u"U1", u"a");
       },
       "<p:a xmlns:p=\"U1\"><p:b xmlns:p=\"U2\" xmlns:ns_1=\"U1\" ns_1:x=\"v\"/></p:a>"},
      {"an attribute whose prefix clashes",
       [](EventHandler& h) {
         start(h, u"p", u"U1", u"a");
         start(h, u"p", u"U2", u"b");
         attr(h, u"p", u"U1", u"x");
         end(h, u"p", u"U2", u"b");
         end(h, u"p", u"U1", u"a");
       },
       "<p:a xmlns:p=\"U1\"><p:b xmlns:p=\"U2\" xmlns:p_1=\"U1\" p_1:x=\"v\"/></p:a>"},
  };
  for (const FixupCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fixedUp(c.stream), c.expected);
  }
}

// A namespace event refused because its prefix is taken on the element is
// not in the output, so later names must not count on it.
TEST(NSFixupFilter, ARefusedBindingIsNotInScope) {
  EXPECT_EQ(fixedUp([](EventHandler& h) {
              // a has no prefix and no namespace, so writing xmlns="U" on it would move a into U.
              // If the filter still recorded the refused binding, b would come out as a bare <b/>,
              // in no namespace.
              start(h, nullptr, nullptr, u"a");
              h.namespaceEvent(nullptr, u"U");
              start(h, nullptr, u"U", u"b");
              end(h, nullptr, u"U", u"b");
              end(h, nullptr, nullptr, u"a");
            }),
            "<a><b xmlns=\"U\"/></a>");
  EXPECT_EQ(fixedUp([](EventHandler& h) {
              start(h, u"p", u"P", u"a");
              // The same with a prefix: p must stay P for a's own name. A recorded "other" would
              // leave b undeclared, and p:b would resolve to P.
              h.namespaceEvent(u"p", u"other");
              start(h, u"p", u"other", u"b");
              end(h, u"p", u"other", u"b");
              end(h, u"p", u"P", u"a");
            }),
            "<p:a xmlns:p=\"P\"><p:b xmlns:p=\"other\"/></p:a>");
}

// Strings need only live for their event: a caller may hand over one
// buffer with new contents each time.
TEST(NSFixupFilter, BindingsKeepTheirOwnCopiesOfNames) {
  // The lambda captures this string by reference and changes it between events. Had the filter
  // kept just the pointer, b's binding would seem to read urn:a when x arrives, and x would
  // wrongly be written as p:x instead of p_1:x.
  std::u16string uri = u"urn:a";
  EXPECT_EQ(fixedUp([&](EventHandler& h) {
              start(h, nullptr, nullptr, u"r");
              start(h, u"p", uri.c_str(), u"a");
              end(h, u"p", uri.c_str(), u"a");
              uri = u"urn:b";
              start(h, u"p", uri.c_str(), u"b");
              uri = u"urn:a";
              attr(h, u"p", uri.c_str(), u"x");
              uri = u"urn:b";
              end(h, u"p", uri.c_str(), u"b");
              end(h, nullptr, nullptr, u"r");
            }),
            "<r><p:a xmlns:p=\"urn:a\"/><p:b xmlns:p=\"urn:b\" xmlns:p_1=\"urn:a\" p_1:x=\"v\"/></r>");
}

// The end event is sent with "stale", yet must leave with the start's prefix so that the two tags
// match. The empty prefix at the start is recorded just like no prefix at all.
TEST(NSFixupFilter, EndEventsCarryThePrefixTheStartWasGiven) {
  XPath2MemoryManagerImpl mm;
  vt::EventRecorder out;
  NSFixupFilter filter(&out, &mm);
  start(filter, u"", nullptr, u"a");
  end(filter, u"stale", nullptr, u"a");
  EXPECT_EQ(out.events, (std::vector<std::string>{"<a", "</a"}));
}

TEST(NSFixupFilter, AStreamCutShortLeavesNothingBehind) {
  XPath2MemoryManagerImpl mm;
  // The manager and recorder stand outside the block because they must outlive the filter, which
  // is destroyed with a and b still open.
  vt::EventRecorder out;
  {
    NSFixupFilter filter(&out, &mm);
    start(filter, u"p", u"P", u"a");
    start(filter, nullptr, nullptr, u"b");
    attr(filter, u"p", u"Q", u"x");
  }
  // The attribute is still the last event, so destroying the filter sent no end events. It keeps p
  // because p is merely inherited on b, not taken there.
  EXPECT_EQ(out.events.back(), "@p:x{Q}=v");
}

}  // namespace
