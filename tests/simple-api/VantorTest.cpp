// The facade's compile road: contexts and their ownership, reading query
// text from sources and files, and the pass chain the flags choose.
#include <vantor/simple-api/Vantor.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/fastxdm/FastXDMConfiguration.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/optimizer/Optimizer.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/simple-api/XQQuery.hpp>

#include "support/TestSupport.hpp"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLBuffer.hpp>

#include <gtest/gtest.h>

#include <string>

XERCES_CPP_NAMESPACE_USE

namespace vt {
namespace {

/// The single item of the query's result, as text.
std::string runOnce(XQQuery* query) {
  AutoDelete<DynamicContext> context(query->createDynamicContext());
  Result result = query->execute(context.get());
  const Item::Ptr item = result->next(context.get());
  return item.isNull() ? "" : utf8(item->asString(context.get()));
}

TEST(Vantor, ANullContextGivesTheQueryAnXQuery10ContextOfItsOwnWhateverTheFlags) {
  for (unsigned int flags : {0u, unsigned(Vantor::PARSE_CONTEXT_NOT_ADOPTED)}) {
    SCOPED_TRACE(flags);
    AutoDelete<XQQuery> query(Vantor::parse(u"1 + 2 * 3", nullptr, nullptr, flags));
    EXPECT_TRUE(query->getContextOwned());
    EXPECT_EQ(query->getStaticContext()->getLanguage(), Vantor::LANG_XQUERY);
    EXPECT_FALSE(query->getVersion3());
    EXPECT_EQ(query->getStaticContext()->getConfiguration(), FastXDMConfiguration::getDefault());
    EXPECT_EQ(runOnce(query.get()), "7");
    // Deleting the query frees the context; the sanitizer run reports a leak otherwise.
  }
}

TEST(Vantor, ACallersContextIsAdoptedUnlessTheFlagSaysNot) {
  DynamicContext* adopted = Vantor::createContext(Vantor::LANG_LEVEL_3);
  AutoDelete<XQQuery> owner(Vantor::parse(u"1", adopted));
  EXPECT_TRUE(owner->getContextOwned());
  EXPECT_TRUE(owner->getVersion3());
  EXPECT_EQ(adopted->getModule(), owner.get());

  AutoDelete<DynamicContext> kept(Vantor::createContext());
  {
    AutoDelete<XQQuery> borrower(Vantor::parse(u"1", kept.get(), nullptr, Vantor::PARSE_CONTEXT_NOT_ADOPTED));
    EXPECT_FALSE(borrower->getContextOwned());
  }
  // Still usable after the query that borrowed it is gone.
  EXPECT_EQ(kept->getLanguage(), Vantor::LANG_XQUERY);
}

TEST(Vantor, AFailedCompileDeletesWhatItMadeAndPassesTheErrorOn) {
  // An adopted context goes with the query the failure deletes; the
  // sanitizer run checks that nothing is left behind.
  DynamicContext* adopted = Vantor::createContext();
  EXPECT_EQ(errorCode([&] { Vantor::parse(u"1 +", adopted); }), "XPST0003");
  EXPECT_EQ(errorCode([] { Vantor::parse(u"$undeclared"); }), "XPST0008");
  // A borrowed context survives the failure.
  AutoDelete<DynamicContext> kept(Vantor::createContext());
  EXPECT_EQ(errorCode([&] { Vantor::parse(u"(", kept.get(), nullptr, Vantor::PARSE_CONTEXT_NOT_ADOPTED); }),
            "XPST0003");
  EXPECT_EQ(kept->getLanguage(), Vantor::LANG_XQUERY);
}

TEST(Vantor, TheFileNameIsRecordedInLocationsAndErrors) {
  const RaisedError error = raised([] { Vantor::parse(u"1 +\n  (", nullptr, u"named.xq"); });
  EXPECT_EQ(error.code, "XPST0003");
  EXPECT_EQ(error.line, 2u);
  AutoDelete<XQQuery> query(Vantor::parse(u"1", nullptr, u"named.xq"));
  EXPECT_EQ(utf8(query->getFile()), "named.xq");
  EXPECT_EQ(utf8(query->getQueryText()), "1");
}

TEST(Vantor, ParseFromURIReadsARelativePathAsALocalFile) {
  // The tests run in the source root.
  AutoDelete<XQQuery> query(Vantor::parseFromURI(u"tests/data/simple-api/answer.xq"));
  EXPECT_EQ(runOnce(query.get()), "42");
  const std::string file = utf8(query->getFile());
  EXPECT_NE(file.find("tests/data/simple-api/answer.xq"), std::string::npos) << file;
}

TEST(Vantor, AMissingQueryFileIsXQST0059) {
  const RaisedError error = raised([] { Vantor::parseFromURI(u"tests/data/simple-api/missing.xq"); });
  EXPECT_EQ(error.type, "ContextException");
  EXPECT_EQ(error.reason.rfind("Cannot read query content from ", 0), 0u) << error.reason;
  const std::string tail = "tests/data/simple-api/missing.xq [err:XQST0059]";
  ASSERT_GE(error.reason.size(), tail.size());
  EXPECT_EQ(error.reason.substr(error.reason.size() - tail.size()), tail);
  EXPECT_EQ(error.line, 0u);

  // An adopted context goes with the failed read (the sanitizer run checks);
  // a borrowed one stays the caller's.
  EXPECT_EQ(errorCode([] { Vantor::parseFromURI(u"tests/data/simple-api/missing.xq", Vantor::createContext()); }),
            "XQST0059");
  AutoDelete<DynamicContext> kept(Vantor::createContext());
  EXPECT_EQ(errorCode([&] {
              Vantor::parseFromURI(u"tests/data/simple-api/missing.xq", kept.get(), Vantor::PARSE_CONTEXT_NOT_ADOPTED);
            }),
            "XQST0059");
  AutoDelete<XQQuery> after(Vantor::parse(u"2", kept.get(), nullptr, Vantor::PARSE_CONTEXT_NOT_ADOPTED));
  EXPECT_EQ(runOnce(after.get()), "2");
}

TEST(Vantor, AnInputSourceIsDecodedAsItsBytesShow) {
  // UTF-16 little-endian with its byte-order mark, then UTF-8 by default.
  const char utf16[] = "\xff\xfe" "6\0*\0" "7\0";
  MemBufInputSource wide(reinterpret_cast<const XMLByte*>(utf16), sizeof(utf16) - 1, "wide.xq");
  XMLBuffer buffer;
  ASSERT_TRUE(Vantor::readQuery(wide, XMLPlatformUtils::fgMemoryManager, buffer));
  EXPECT_EQ(std::u16string(buffer.getRawBuffer()), u"6*7");
  AutoDelete<XQQuery> product(Vantor::parse(wide));
  EXPECT_EQ(runOnce(product.get()), "42");

  const char query[] = "'caf\xc3\xa9'";
  MemBufInputSource utf8Source(reinterpret_cast<const XMLByte*>(query), sizeof(query) - 1, "utf8.xq");
  AutoDelete<XQQuery> compiled(Vantor::parse(utf8Source));
  EXPECT_EQ(runOnce(compiled.get()), "caf\xc3\xa9");
  EXPECT_EQ(utf8(compiled->getFile()), "utf8.xq");
}

TEST(Vantor, TheFlagsChooseThePassChain) {
  AutoDelete<DynamicContext> context(Vantor::createContext());
  EXPECT_EQ(Vantor::createOptimizer(context.get(), Vantor::PARSE_SKIP_PASSES), nullptr);
  for (unsigned int flags : {0u, unsigned(Vantor::PARSE_SKIP_EVALUATION_PASSES), 0x40u}) {
    AutoDelete<Optimizer> chain(Vantor::createOptimizer(context.get(), flags));
    EXPECT_NE(chain.get(), nullptr) << flags;
  }
  // Without passes no name is resolved: an undefined function is not noticed.
  AutoDelete<XQQuery> unresolved(Vantor::parse(u"nope()", nullptr, nullptr, Vantor::PARSE_SKIP_PASSES));
  EXPECT_EQ(errorCode([] { Vantor::parse(u"nope()"); }), "XPST0017");
}

TEST(Vantor, InitialisationIsCounted) {
  // The test main holds the library up already; more facades nest inside it.
  {
    Vantor outer;
    Vantor inner;
  }
  AutoDelete<XQQuery> query(Vantor::parse(u"'still up'"));
  EXPECT_EQ(runOnce(query.get()), "still up");
}

}  // namespace
}  // namespace vt
