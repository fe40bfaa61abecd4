// Hostile documents through the cache: entity bombs, external entities on
// the network or turned off, deep nesting and oversized resources, each
// refused with its limit named; and the configuration moving the limits.
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/schema/DocumentCacheImpl.hpp>
#include <vantor/simple-api/ResourceLimits.hpp>

#include "schema/CacheTestSupport.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace {

std::string repeat(const std::string& text, std::size_t times) {
  std::string out;
  out.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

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
  return repeat("<a>", depth) + repeat("</a>", depth);
}

/// A port on the loopback interface that accepts connections and never answers.
class SilentServer {
public:
  SilentServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd_, 4) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      ADD_FAILURE() << "no loopback socket";
    port_ = ntohs(address.sin_port);
  }
  ~SilentServer() { close(fd_); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/x"; }

private:
  int fd_ = -1;
  unsigned short port_ = 0;
};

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
  const SilentServer server;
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
  EXPECT_EQ(refusal(deep(20000), [](ResourceLimits& l) { l.documentDepth = 20000; }), "");
  EXPECT_NE(refusal(deep(101), [](ResourceLimits& l) { l.documentDepth = 100; }), "");
  // 10,000 characters a reference leave room for 838 of them by default.
  EXPECT_NE(refusal(quadratic(10000, 1000)), "");
  EXPECT_EQ(refusal(quadratic(10000, 1000), [](ResourceLimits& l) { l.entityText = std::size_t{16} << 20; }), "");
  EXPECT_NE(refusal(quadratic(10, 1000), [](ResourceLimits& l) { l.entityExpansions = 999; }), "");
}

TEST_F(ParserLimitsTest, TheApplicationsResolverAnswersBeforeThePolicy) {
  resolver_.texts[u"http://example.com/e"] = "from the resolver";
  EXPECT_EQ(refusal("<!DOCTYPE r [<!ENTITY e SYSTEM 'http://example.com/e'>]><r>&e;</r>",
                    [](ResourceLimits& l) { l.externalEntities = ResourceLimits::ExternalEntities::off; }),
            "");
  EXPECT_NE(vt::findEvent(configuration_.events, "text:from the resolver"), "");
}

}  // namespace
