// The XMark queries over the auction document built through each query's
// projection tree and built whole: both must give the same result, and the
// tree must leave out most of the document for the queries of one subtree.
#include <vantor/ast/StaticType.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/events/EventSerializer.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/utils/XStr.hpp>

#include "support/TestSupport.hpp"
#include "support/XMarkCases.hpp"

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

XERCES_CPP_NAMESPACE_USE
namespace fs = std::filesystem;

namespace vt {
namespace {

/// The serialised result, or the error's reason.
std::string runOn(const XQQuery& query, const fs::path& document, const QueryPathNode* projection) {
  try {
    AutoDelete<DynamicContext> context(query.createDynamicContext());
    LocalFileInputSource source(XStr(document.string().c_str()).str());
    context->setContextItem(context->parseDocument(source, nullptr, projection));
    context->setContextPosition(1);
    context->setContextSize(1);
    MemBufFormatTarget target(1023, XMLPlatformUtils::fgMemoryManager);
    EventSerializer serializer("UTF-8", "1.0", &target, XMLPlatformUtils::fgMemoryManager);
    serializer.setXMLDeclaration(false);
    query.execute(&serializer, context.get());
    return std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
  } catch (const XQException& e) {
    return "error: " + utf8(e.getReason());
  }
}

/// The nodes and attributes of the document built through `projection`.
long nodesIn(const fs::path& document, const QueryPathNode* projection) {
  AutoDelete<XQQuery> count(Vantor::parse(u"count(//node()) + count(//@*)", nullptr, nullptr,
                                          Vantor::PARSE_SKIP_EVALUATION_PASSES));
  AutoDelete<DynamicContext> context(count->createDynamicContext());
  LocalFileInputSource source(XStr(document.string().c_str()).str());
  context->setContextItem(context->parseDocument(source, nullptr, projection));
  Result result = count->execute(context.get());
  return std::stol(utf8(result->next(context.get())->asString(context.get())));
}

class XMarkProjection : public ::testing::TestWithParam<XMarkCase> {};

TEST_P(XMarkProjection, GivesTheResultOfTheWholeDocument) {
  const fs::path dir(VANTOR_XMARK_DIR);
  const XMarkCase c = GetParam();
  const fs::path document = dir / (std::string("auction-") + c.factor + ".xml");
  if (std::string(VANTOR_XMARK_DIR).empty() || !fs::exists(document)) GTEST_SKIP() << "no XMark documents here";
  const fs::path file = dir / ("q" + std::to_string(c.query) + ".xq");

  DynamicContext* context = Vantor::createContext();
  context->setContextItemType(StaticType(StaticType::DOCUMENT_TYPE, 1, 1));
  AutoDelete<XQQuery> query;
  std::string compileError;
  try {
    query.set(Vantor::parse(XStr(readWholeFile(file).c_str()).str(), context, XStr(file.string().c_str()).str()));
  } catch (const XQException& e) {
    compileError = utf8(e.getReason());
  }
  ASSERT_EQ(compileError, "");
  const QueryPathNode* projection = query->getContextItemProjection();
  ASSERT_NE(projection, nullptr) << "projection is off";
  const std::string whole = runOn(*query, document, nullptr);
  EXPECT_NE(whole.rfind("error:", 0), 0u) << whole;
  EXPECT_EQ(runOn(*query, document, projection), whole);
  // The queries that read one subtree of the site keep less than half of it.
  if (c.query == 1 || c.query == 5 || c.query == 6 || c.query == 7 || c.query == 13 || c.query == 14) {
    EXPECT_LT(2 * nodesIn(document, projection), nodesIn(document, nullptr));
  }
}

INSTANTIATE_TEST_SUITE_P(Factor0_01, XMarkProjection, ::testing::ValuesIn(xmarkCases("0.01")), xmarkCaseName);
// The larger document takes long under the sanitizers: its cases are labelled slow.
INSTANTIATE_TEST_SUITE_P(Factor0_1_slow, XMarkProjection, ::testing::ValuesIn(xmarkCases("0.1")), xmarkCaseName);

}  // namespace
}  // namespace vt
