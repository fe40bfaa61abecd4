// The independent check: sums, differences and products of random integers,
// decimals and doubles against texts computed by exact rational arithmetic in
// scripts/gen_numeric_reference.py.
#include "items/ValueTestFixture.hpp"

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Reads lines of expected results, builds both operands in the named kind and compares canonical
// texts after each operation. A kind other than integer or decimal is read as a double.
class NumericReferenceTest : public vt::ValueTest {
protected:
  Numeric::Ptr make(const std::string& kind, const std::string& text) {
    if (kind == "integer") return integer(text.c_str());
    if (kind == "decimal") return decimal(text.c_str());
    return dbl(text.c_str());
  }
};

TEST_F(NumericReferenceTest, ArithmeticAndCanonicalTextsMatchTheExactReference) {
  std::ifstream data(vt::dataPath("items/numeric-reference.txt"));
  ASSERT_TRUE(data.is_open());
  std::string line;
  int cases = 0;
  while (std::getline(data, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string kind, a, b, canonical, sum, difference, product;
    // Fields are split at white space. A line that is too short leaves the later texts empty, so
    // its comparisons fail.
    fields >> kind >> a >> b >> canonical >> sum >> difference >> product;
    SCOPED_TRACE(line);
    const Numeric::Ptr x = make(kind, a);
    const Numeric::Ptr y = make(kind, b);
    EXPECT_EQ(text(x), canonical);
    EXPECT_EQ(text(x->add(y, &context)), sum);
    EXPECT_EQ(text(x->subtract(y, &context)), difference);
    EXPECT_EQ(text(x->multiply(y, &context)), product);
    ++cases;
  }
  // Without this count, an empty or shortened data file would pass. Update it whenever cases are
  // added.
  EXPECT_EQ(cases, 2000);
}

}  // namespace
