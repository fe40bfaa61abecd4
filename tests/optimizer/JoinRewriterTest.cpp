// The join pass: which shapes become an index and a probe, and which stay
// nested loops. The results of both forms are compared in joins.xqt.
#include <vantor/optimizer/JoinRewriter.hpp>

#include "optimizer/CompiledQuery.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vt {
namespace {

// Compiles the query texts of a table twice, with flags 0 and with PARSE_SKIP_EVALUATION_PASSES,
// and counts join elements in the printed plans. The first plan must hold the tabled number of
// indexes and of probes, the second no index. Both queries are then run and must give equal
// results, so a row checks the plan's shape and its meaning together.
std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // The search goes on one character after a hit, not behind it, so overlapping hits count: "aa"
  // is found twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

struct ShapeCase {
  const char* name;
  const char* body;  // after the fixture's let clause
  // Expected number of indexes, and equally of probes; 0 means the loops must stay nested.
  std::size_t joins;
};

// $d holds people <p id> and sales <s b t> (buyer, tag).
const char* const fixture =
    "let $d := <r><p id='1'/><p id='2'/><s b='1' t='x'/><s b='2' t='y'/><s b='1' t='y'/></r> ";

// In the first row person 1 matches two sales and person 2 one, so both forms must give 2 and 1.
// The rows that expect 0 still run, so a shape left alone is checked for its result too.
const ShapeCase shapeCases[] = {
    {"equality-in-a-let", "for $p in $d/p let $a := for $s in $d/s where $s/@b = $p/@id return $s return count($a)", 1},
    {"probe-first", "for $p in $d/p return count(for $s in $d/s where $p/@id = $s/@b return $s)", 1},
    {"order-comparison", "for $p in $d/p return count(for $s in $d/s where $p/@id > number($s/@b) return $s)", 1},
    {"join-beside-a-filter",
     "for $p in $d/p return count(for $s in $d/s where $s/@t = 'y' and $s/@b = $p/@id return $s)", 1},
    {"two-for-clauses-of-one-chain", "for $p in $d/p for $s in $d/s where $s/@b = $p/@id return string($s/@t)", 1},
    {"nested-joins-both-hoisted",
     "for $p in $d/p return for $s in $d/s where $s/@b = $p/@id "
     "return count(for $q in $d/p where $q/@id = $s/@b return $q)",
     2},
    {"key-reads-the-outer-variable",
     "for $p in $d/p return count(for $s in $d/s where ($s/@b, $p/@id)[1] = '1' return $s)", 0},
    {"inner-side-reads-the-outer-variable",
     "for $p in $d/p return count(for $s in $d/s[@b = $p/@id] where $s/@t = $p/@id return $s)", 0},
    {"no-loop-to-leave", "return count(for $s in $d/s where $s/@b = $d/p[1]/@id return $s)", 0},
    {"positional-variable", "for $p in $d/p return count(for $s at $i in $d/s where $s/@b = $p/@id return $i)", 0},
    {"not-equal", "for $p in $d/p return count(for $s in $d/s where $s/@b != $p/@id return $s)", 0},
    {"trace-in-the-key",
     "for $p in $d/p return count(for $s in $d/s where trace($s/@b, 'k') = $p/@id return $s)", 0},
    {"constructed-key",
     "for $p in $d/p return count(for $s in $d/s where <k>{string($s/@b)}</k> = $p/@id return $s)", 0},
    {"inside-an-inline-function",
     "let $f := function($q) { count(for $s in $d/s where $s/@b = $q/@id return $s) } "
     "for $p in $d/p return $f($p)",
     0},
    {"inner-side-on-the-focus-of-a-predicate",
     "for $p in $d/p return count($d/p[count(for $s in ../s where $s/@b = $p/@id return $s) > 1])", 0},
};

TEST(JoinRewriter, RecognisesTheJoinShapes) {
  for (const ShapeCase& c : shapeCases) {
    SCOPED_TRACE(c.name);
    const std::string text = std::string(fixture) + c.body;
    const CompiledQuery joined(text.c_str(), 0);
    EXPECT_EQ(countOf(joined.plan(), "<JoinIndex "), c.joins);
    // No blank follows the name here, so a probe element counts whether or not attributes come
    // after it.
    EXPECT_EQ(countOf(joined.plan(), "<JoinProbe"), c.joins);
    const CompiledQuery nested(text.c_str(), Vantor::PARSE_SKIP_EVALUATION_PASSES);
    EXPECT_EQ(countOf(nested.plan(), "<JoinIndex "), 0u);
    EXPECT_EQ(joined.run(), nested.run());
  }
}

}  // namespace
}  // namespace vt
