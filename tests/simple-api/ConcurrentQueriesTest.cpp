// Eight threads, each with its own contexts, compile and run different
// queries at once; every result must equal the one a single thread gets.
// Run under ThreadSanitizer by scripts/tsan.sh.
#include <vantor/context/DynamicContext.hpp>
#include <vantor/events/EventSerializer.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/utils/UTF8Str.hpp>

#include "support/TestSupport.hpp"

#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace {

// Each reaches shared state of its own: the number library, the time lock,
// regex classes, the built-in modules compiled on first use, collations,
// the document parser and its grammars, errors.
const char16_t* const queries[] = {
    u"sum(for $i in 1 to 2000 return $i * 1.5) div 7",
    u"string-join(for $i in 1 to 200 return string(round-half-to-even($i div 3, 3)), ',')",
    u"(current-dateTime() - current-dateTime(), implicit-timezone(), xs:date('2024-02-29') + xs:yearMonthDuration('P1Y'))",
    u"count(tokenize(string-join(for $i in 1 to 500 return 'ab1', ' '), '\\p{Lu}|\\d', 'i'))",
    u"replace('The Quick Brown Fox', '(\\w+) (\\w+)', '$2 $1'), matches('ÄÖÜ', '^\\p{IsLatin-1Supplement}+$')",
    u"for $w in ('pear', 'Apple', 'fig', 'apple') order by $w collation 'http://www.w3.org/2005/xpath-functions/collation/codepoint' return upper-case($w)",
    u"declare namespace v = 'http://vantor.invalid/Functions'; let $d := v:parse-xml('<!DOCTYPE a [<!ENTITY e \"v\">]><a><b id=\"1\">&amp;e;</b><b>2</b></a>') return ($d//b[1]/string(), count($d//b))",
    u"insert-before(reverse(1 to 20), 3, subsequence(remove(1 to 10, 2), 2, 4))",
    u"xs:integer('x')",
    u"declare function local:f($n) { if ($n le 1) then 1 else $n * local:f($n - 1) }; local:f(25)",
    u"normalize-unicode('e&#x301;', 'NFC') eq '&#xE9;', lower-case('ĞİŞ'), string-to-codepoints('a𐀀')",
    u"<r>{for $i in 1 to 30 return <i n='{$i}'>{$i * $i}</i>}</r>/i[@n = 7]",
};

std::string serialise(const Item::Ptr& item, DynamicContext* context) {
  if (item->isAtomicValue()) return UTF8Str(item->asString(context)).str();
  MemBufFormatTarget target(1023, XMLPlatformUtils::fgMemoryManager);
  EventSerializer serializer("UTF-8", "1.0", &target, XMLPlatformUtils::fgMemoryManager);
  serializer.setXMLDeclaration(false);
  item->generateEvents(&serializer, context, true, true);
  serializer.endEvent();
  return std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
}

// The serialised result, or the reason of the error, of one compile and run on fresh contexts.
std::string outcome(const char16_t* text) {
  try {
    DynamicContext* context = Vantor::createContext(VantorEnums::LANG_LEVEL_3);
    const AutoDelete<XQQuery> query(Vantor::parse(text, context));
    const AutoDelete<DynamicContext> run(query->createDynamicContext());
    Result result = query->execute(run.get());
    std::string out;
    for (Item::Ptr item = result->next(run.get()); item.notNull(); item = result->next(run.get()))
      out += serialise(item, run.get()) + " ";
    return out;
  } catch (const XQException& e) {
    return "error: " + std::string(UTF8Str(e.getReason()).str());
  }
}

TEST(ConcurrentQueries, EightThreadsGetTheResultsOfOne) {
  constexpr std::size_t count = sizeof queries / sizeof queries[0];
  std::vector<std::string> expected;
  for (const char16_t* query : queries) expected.push_back(outcome(query));

  constexpr int threads = 8;
  constexpr int rounds = 6;
  std::vector<std::vector<std::string>> got(threads);
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([t, &got] {
      // Each thread starts elsewhere in the list, so different queries run at once.
      for (std::size_t i = 0; i < rounds * count; ++i) got[t].push_back(outcome(queries[(i + 5 * t) % count]));
    });
  }
  for (std::thread& worker : workers) worker.join();
  for (int t = 0; t < threads; ++t) {
    for (std::size_t i = 0; i < got[t].size(); ++i) {
      const std::size_t q = (i + 5 * t) % count;
      EXPECT_EQ(got[t][i], expected[q]) << "thread " << t << ", query " << q;
    }
  }
}

}  // namespace
