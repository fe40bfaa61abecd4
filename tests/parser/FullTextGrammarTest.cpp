// The full-text grammar's refusals at their places, and the match options it
// takes with one warning each through the message listener.
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/MessageListener.hpp>
#include <vantor/exceptions/LocationInfo.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/utils/XStr.hpp>

#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Compiles queries in XQuery with full text switched on and checks how the grammar takes each
// construct. Both tests go through compile(), which sets the language and the listener on the
// context before it parses, and no query is run. One test catches the error and compares its code,
// line and column; the other lets the query compile and compares the warnings its listener
// gathered.
const Vantor::Language fullText = static_cast<Vantor::Language>(Vantor::LANG_XQUERY | Vantor::LANG_FULL_TEXT);

// The listener goes into the context before the parse, since the warnings come while the text is
// compiled. The caller owns the returned query; both tests hold it in an AutoDelete.
XQQuery* compile(const std::string& text, MessageListener* listener = nullptr) {
  DynamicContext* context = Vantor::createContext(fullText);
  context->setMessageListener(listener);
  return Vantor::parse(XStr(text.c_str()).str(), context, u"ft.xq");
}

struct RefusalCase {
  const char* query;
  const char* code;
  unsigned int column;
};

// Each at the keyword that opens what is refused.
const RefusalCase refusalCases[] = {
    {"<a/> contains text 'a' without content .", "FTST0007", 24},
    {"<a/> contains text 'a' occurs at least 2 times", "FTST0005", 24},
    {"<a/> contains text 'a' using stop words default", "FTST0006", 30},
    {"<a/> contains text 'a' using no stop words", "FTST0006", 30},
    {"<a/> contains text 'a' using thesaurus (default, at 'urn:t')", "FTST0018", 50},
    {"<a/> contains text 'a' using wildcards", "XPST0003", 30},
    {"declare namespace p = 'urn:p'; <a/> contains text 'a' ftor (# p:x #) {}", "XQST0079", 60},
};

TEST(FullTextGrammar, RefusalsAreRaisedWhereTheyAreWritten) {
  for (const RefusalCase& c : refusalCases) {
    SCOPED_TRACE(c.query);
    const vt::RaisedError error = vt::raised([&] { AutoDelete<XQQuery> query(compile(c.query)); });
    EXPECT_EQ(error.code, c.code) << error.reason;
    EXPECT_EQ(error.line, 1u);
    // Columns count from 1. In the first case "<a/> contains text 'a' " takes 23 characters, so
    // "without" stands at 24.
    EXPECT_EQ(error.column, c.column);
  }
}

class RecordingListener : public MessageListener {
public:
  void warning(const XMLCh* message, const LocationInfo* location) override {
    // A warning that comes without a location is recorded with column 0.
    warnings.push_back(vt::utf8(message) + " @" + std::to_string(location != nullptr ? location->getColumn() : 0));
  }
  void trace(const XMLCh*, const Sequence&, const LocationInfo*, const DynamicContext*) override {}
  std::vector<std::string> warnings;
};

TEST(FullTextGrammar, OptionsTakenAsTheEngineDoesThemWarnOnceEach) {
  RecordingListener listener;
  AutoDelete<XQQuery> query(
      compile("<a/> contains text ('a' using stemming using thesaurus default using diacritics insensitive"
              " using language 'fr') ftand ('a' using no stemming using no thesaurus using diacritics sensitive"
              " using no wildcards)",
              &listener));
  // The whole list is compared, so order and number count as well: the four options of the first
  // operand warn in the order written, and those of the second add nothing.
  EXPECT_EQ(listener.warnings,
            (std::vector<std::string>{
                "\"using stemming\" is taken as \"no stemming\": words match only as they are written @31",
                "the default thesaurus is empty: \"using thesaurus default\" adds no words @56",
                "\"diacritics insensitive\" is taken as \"diacritics sensitive\": words match only with the diacritics "
                "they are written with @70",
                "the language option has no effect: every text is tokenized alike @99",
            }));
}

}  // namespace
