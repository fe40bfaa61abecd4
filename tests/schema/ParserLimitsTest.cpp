// Hostile documents through the cache: entity bombs, external entities on
// the network or turned off, deep nesting and oversized resources, each
// refused with its limit named; and the configuration moving the limits.
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/schema/DocumentCacheImpl.hpp>
#include <vantor/simple-api/ResourceLimits.hpp>

#include "schema/CacheTestSupport.hpp"
#include "support/LoopbackServer.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// Loads generated documents through the cache and checks that a refusal gives the expected reason.
// Small builders make the texts; one helper applies a set of limits, serves the text from an
// in-memory resolver and returns the reason, or an empty string after a successful load. The
// limits must be set before the load, and each call starts again from the defaults, so one case's
// limits do not carry over. A loopback server plays the network, and loads that succeed show that
// a moved limit lets a document in.
std::string repeat(const std::string& text, std::size_t times) {
  std::string out;
  out.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

// Each level names the one below it ten times, so l9 would expand to 10^9 copies of lol, three
// billion characters, from a DTD of less than a kilobyte.
const std::string billionLaughs = [] {
  std::string dtd = "<!ENTITY l0 'lol'>";
  for (int i = 1; i <= 9; ++i)
    dtd += "<!ENTITY l" + std::to_string(i) + " '" + repeat("&l" + std::to_string(i - 1) + ";", 10) + "'>";
  return "<!DOCTYPE r [" + dtd + "]><r>&l9;</r>";
}();

// One long entity referred to many times: few expansions, much text.
std::string quadratic(std::size_t length, std::size_t references) {
  return "<!DOCTYPE r [<!ENTITY e '" + std::string(length, 'a') + "'>]><r>" + repeat("&e;", references) + "</r>";
}

std::string deep(std::size_t depth) {
  // Start and end tags balance, so the text is well-formed and depth is what a limit can object
  // to.
  return repeat("<a>", depth) + repeat("</a>", depth);
}

class ParserLimitsTest : public vt::CacheTest {
protected:
  ParserLimitsTest() { cache().setXMLEntityResolver(&resolver_); }

  /// The reason loading `text` raised; "" when it loaded.
  std::string refusal(const std::string& text, const std::function<void(ResourceLimits&)>& limit = nullptr) {
    ResourceLimits limits;
    if (limit) limit(limits);
    configuration_.setResourceLimits(limits);
    resolver_.texts[u"doc.xml"] = text;
    std::string reason;
    // A parse error alone counts as a refusal; an exception of another kind passes through and
    // fails the test.
    try {
      load(u"doc.xml");
    } catch (const XMLParseException& e) {
      reason = vt::utf8(e.getReason());
    }
    return reason;
  }

  vt::MapResolver resolver_;
};

TEST_F(ParserLimitsTest, HostileDocumentsAreRefusedWithTheLimitNamed) {
  const vt::LoopbackServer server;
  // limit adjusts the defaults, and nullptr keeps them; reason is a part of the expected message.
  // The quadratic row reports 83 expansions, not 50,000: at 100,000 characters a reference the
  // allowance for text runs out first, well before the 2,000 references asked for. The last row
  // has 5,007 bytes against a limit of 4,096.
  const struct {
    const char* what;
    std::string text;
    std::function<void(ResourceLimits&)> limit;
    const char* reason;
  } cases[] = {
      {"billion laughs", billionLaughs, nullptr, "more than '50000' entity expansions"},
      {"quadratic blow-up", quadratic(100000, 2000), nullptr, "more than '83' entity expansions"},
      {"an entity on the network", "<!DOCTYPE r [<!ENTITY e SYSTEM '" + server.url() + "'>]><r>&e;</r>", nullptr,
       "is not read: network access is turned off"},
      {"a DTD on the network", "<!DOCTYPE r SYSTEM '" + server.url() + "'><r/>", nullptr,
       "is not read: network access is turned off"},
      {"a local entity with external entities off", "<!DOCTYPE r [<!ENTITY e SYSTEM 'events.xml'>]><r>&e;</r>",
       [](ResourceLimits& l) { l.externalEntities = ResourceLimits::ExternalEntities::off; },
       "The external entity \"events.xml\" is not read: external entities are turned off"},
      {"20,000 levels", deep(20000), nullptr, "The document nests elements deeper than the limit of 10000 levels"},
      {"a resource past the size limit", "<r>" + std::string(5000, 'x') + "</r>",
       [](ResourceLimits& l) { l.resourceSize = 4096; }, "is larger than the limit of 4096 bytes [err:FODC0002]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string reason = refusal(c.text, c.limit);
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
  }
}

TEST_F(ParserLimitsTest, TheConfigurationMovesTheLimits) {
  // The depth limit is inclusive: 20,000 levels load under a limit of 20,000, while 101 are
  // refused under 100.
  EXPECT_EQ(refusal(deep(20000), [](ResourceLimits& l) { l.documentDepth = 20000; }), "");
  EXPECT_NE(refusal(deep(101), [](ResourceLimits& l) { l.documentDepth = 100; }), "");
  // 10,000 characters a reference leave room for 838 of them by default.
  EXPECT_NE(refusal(quadratic(10000, 1000)), "");
  // 1,000 references of 10,000 characters make 10,000,000, which fits in 16 MiB, or 16,777,216.
  EXPECT_EQ(refusal(quadratic(10000, 1000), [](ResourceLimits& l) { l.entityText = std::size_t{16} << 20; }), "");
  // The text comes to just 10,000 characters, so the count is what refuses it: 1,000 references
  // against 999.
  EXPECT_NE(refusal(quadratic(10, 1000), [](ResourceLimits& l) { l.entityExpansions = 999; }), "");
}

TEST_F(ParserLimitsTest, TheApplicationsResolverAnswersBeforeThePolicy) {
  resolver_.texts[u"http://example.com/e"] = "from the resolver";
  EXPECT_EQ(refusal("<!DOCTYPE r [<!ENTITY e SYSTEM 'http://example.com/e'>]><r>&e;</r>",
                    [](ResourceLimits& l) { l.externalEntities = ResourceLimits::ExternalEntities::off; }),
            "");
  // A load without an error would not prove enough; the event shows that the resolver's text took
  // the place of the entity.
  EXPECT_NE(vt::findEvent(configuration_.events, "text:from the resolver"), "");
}

// Opted in, the network is read over http: alone, every wait and the size bounded.
TEST_F(ParserLimitsTest, TheNetworkIsReadWhenAllowedWithinItsBounds) {
  const auto entity = [](const vt::LoopbackServer& server, const std::string& scheme = "") {
    std::string url = server.url();
    // Replaces the four characters of http, so an ftp URL keeps the server's address.
    if (!scheme.empty()) url.replace(0, 4, scheme);
    return "<!DOCTYPE r [<!ENTITY e SYSTEM '" + url + "'>]><r>&e;</r>";
  };
  const auto allowed = [](std::uint64_t size) {
    // size is captured by value, because the returned lambda is called after allowed has ended.
    return [size](ResourceLimits& l) {
      l.network = true;
      l.networkTimeout = 300;
      l.resourceSize = size;
    };
  };
  // responses holds the server's answers in order, so the redirect row needs two. Its second
  // answer comes in chunks of 4 and 5 bytes, the latter starting with a space, which join to "from
  // afar". The target of a redirect is held to the same http: rule as the first URL.
  const struct {
    const char* what;
    std::vector<std::string> responses;
    const char* scheme;
    std::uint64_t size;
    const char* reason;  // "" when it loads and the text reads "from afar"
  } cases[] = {
      {"a plain answer", {"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nfrom afar"}, "", 1024, ""},
      {"a redirect, then a chunked answer",
       {"HTTP/1.0 301 Moved\r\nLocation: /y\r\n\r\n",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nfrom\r\n5\r\n afar\r\n0\r\n\r\n"},
       "", 1024, ""},
      {"a server that never answers", {}, "", 1024, "the server did not answer within 300 ms"},
      {"a missing resource", {"HTTP/1.0 404 Not Found\r\n\r\nno"}, "", 1024, "the server answered 404 Not Found"},
      {"a redirect to a local file", {"HTTP/1.0 302 Found\r\nLocation: file:///etc/passwd\r\n\r\n"}, "", 1024,
       "only http: URLs are read over the network"},
      {"an answer past the size limit", {"HTTP/1.0 200 OK\r\n\r\n" + std::string(1000, 'x')}, "", 200,
       "it is larger than the limit of 200 bytes"},
      {"ftp", {}, "ftp", 1024, "only http: URLs are read over the network"},
      {"not HTTP", {"SSH-2.0-OpenSSH\r\n\r\n"}, "", 1024, "the server's answer is not HTTP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets its own server, which has to live until the load returns, since the URL in the
    // document points to it.
    const vt::LoopbackServer server(c.responses);
    const std::string reason = refusal(entity(server, c.scheme), allowed(c.size));
    if (*c.reason == 0) {
      EXPECT_EQ(reason, "");
      EXPECT_NE(vt::findEvent(configuration_.events, "text:from afar"), "");
    } else {
      EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
  }
}

}  // namespace
