// Query errors: fields, copies, positions, the debug report and the DOM conversion.
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/exceptions/LocationInfo.hpp>
#include <vantor/exceptions/VantorException.hpp>

#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using vt::utf8;

// Checks what a query error carries and how it is shown. Errors are raised through the macros or
// built directly, then read back through the XQException base class. The tests cover type name,
// operation, reason, position in the query and position in the C++ source. Others check that
// copies own their strings, what the printed report looks like, and how VantorException folds the
// query position into its message. The debug flag is the one piece of static state the tests
// change.
TEST(XQException, KindsCarryTheirClassNameAsType) {
  const LocationInfo where(u"q.xq", 3, 7);
  // Wraps each raise in a callable, so that the loop can run it inside its own try block and
  // compare the result with the expected class name.
  struct Case {
    std::function<void()> raise;
    const char* type;
  };
  const Case cases[] = {
    {[&] { VANTOR_RAISE(ASTException, u"op", u"r", &where); }, "ASTException"},
    {[&] { VANTOR_RAISE(ContextException, u"op", u"r", &where); }, "ContextException"},
    {[&] { VANTOR_RAISE(DynamicErrorException, u"op", u"r", &where); }, "DynamicErrorException"},
    {[&] { VANTOR_RAISE(FunctionException, u"op", u"r", &where); }, "FunctionException"},
    {[&] { VANTOR_RAISE(IllegalArgumentException, u"op", u"r", &where); }, "IllegalArgumentException"},
    {[&] { VANTOR_RAISE(InvalidLexicalSpaceException, u"op", u"r", &where); }, "InvalidLexicalSpaceException"},
    {[&] { VANTOR_RAISE(ItemException, u"op", u"r", &where); }, "ItemException"},
    {[&] { VANTOR_RAISE(MiscException, u"op", u"r", &where); }, "MiscException"},
    {[&] { VANTOR_RAISE(NamespaceLookupException, u"op", u"r", &where); }, "NamespaceLookupException"},
    {[&] { VANTOR_RAISE(StaticErrorException, u"op", u"r", &where); }, "StaticErrorException"},
    {[&] { VANTOR_RAISE(TypeErrorException, u"op", u"r", &where); }, "TypeErrorException"},
    {[&] { VANTOR_RAISE(TypeNotFoundException, u"op", u"r", &where); }, "TypeNotFoundException"},
    {[&] { VANTOR_RAISE(XMLParseException, u"op", u"r", &where); }, "XMLParseException"},
    {[&] { VANTOR_RAISE(XPath2ErrorException, u"op", u"r", &where); }, "XPath2ErrorException"},
    {[&] { VANTOR_RAISE(XPath2TypeCastException, u"op", u"r", &where); }, "XPath2TypeCastException"},
    {[&] { VANTOR_RAISE(XPath2TypeMatchException, u"op", u"r", &where); }, "XPath2TypeMatchException"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Catching by base reference shows that the type name is stored in the object and does not
    // depend on the static type. FAIL() returns from the test, so a case that raises nothing also
    // stops the ones after it.
    try {
      c.raise();
      FAIL() << "nothing raised";
    } catch (const XQException& e) {
      EXPECT_EQ(utf8(e.getType()), c.type);
      EXPECT_EQ(utf8(e.getOperation()), "op");
      EXPECT_EQ(utf8(e.getQueryFile()), "q.xq");
      EXPECT_EQ(e.getQueryLine(), 3u);
      EXPECT_EQ(e.getQueryColumn(), 7u);
      EXPECT_NE(e.getSourceLine(), 0u);
      // Searches for the file name instead of comparing, since __FILE__ may include a directory.
      EXPECT_NE(std::string(e.getSourceFile()).find("XQExceptionTest.cpp"), std::string::npos);
    }
  }
}

TEST(XQException, CopyOutlivesTheOriginal) {
  auto original = std::make_unique<StaticErrorException>(u"XQQuery::staticResolution", u"bad [err:XQST0048].",
                                                         nullptr, __FILE__, __LINE__);
  original->setXQueryPosition(u"main.xq", 2, 5);
  // Copies into the base class, as a handler that keeps an error might. The original is then
  // destroyed, so a copy that merely shared its strings would be left pointing at freed memory.
  const XQException copy(*original);
  original.reset();
  EXPECT_EQ(utf8(copy.getReason()), "bad [err:XQST0048].");
  EXPECT_EQ(utf8(copy.getType()), "StaticErrorException");
  EXPECT_EQ(utf8(copy.getQueryFile()), "main.xq");
  EXPECT_EQ(copy.getQueryLine(), 2u);
}

// This constructor takes no operation and no LocationInfo: the operation is reported as "XQuery",
// and the file, line and column are passed one by one.
TEST(XQException, SyntaxErrorConstructor) {
  const XQException e(u"unexpected token [err:XPST0003]", u"f.xq", 4, 9, __FILE__, __LINE__);
  EXPECT_EQ(utf8(e.getType()), "XQException");
  EXPECT_EQ(utf8(e.getOperation()), "XQuery");
  EXPECT_EQ(e.getQueryLine(), 4u);
  EXPECT_EQ(e.getQueryColumn(), 9u);
}

TEST(XQException, PositionWithNullFile) {
  XPath2ErrorException e(u"op", u"r", nullptr, __FILE__, __LINE__);
  EXPECT_EQ(e.getQueryLine(), 0u);
  EXPECT_EQ(e.getQueryFile(), nullptr);
  e.setXQueryPosition(nullptr, 8, 1);
  EXPECT_EQ(e.getQueryFile(), nullptr);
  EXPECT_EQ(e.getQueryLine(), 8u);
  EXPECT_EQ(e.getQueryColumn(), 1u);
}

TEST(XQException, DebugReportLines) {
  // Passes a fixed source name and line, so the expected text does not depend on where this test
  // is compiled. The null location is printed as an empty file with zeros, ":0:0".
  const MiscException e(u"XPath2Utils:subString", u"Cannot take substring of null string", nullptr, "src.cpp", 12);
  ::testing::internal::CaptureStderr();
  e.printDebug(u"Caught exception at Interface");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "\n"
            "===================\n"
            "Caught exception at Interface\n\n"
            "Type: MiscException\n"
            "Reason: Cannot take substring of null string\n"
            "XQuery Location: :0:0\n"
            "C++ Location: XPath2Utils:subString, src.cpp:12\n"
            "===================\n");
}

TEST(XQException, UnreachableIsAnInternalError) {
  EXPECT_EQ(vt::errorCode([] { VANTOR_UNREACHABLE(u"bad kind"); }), "VANTOR");
  // The macro adds the code to the reason itself: "bad kind" becomes "bad kind [err:VANTOR]".
  EXPECT_EQ(vt::errorReason([] { VANTOR_UNREACHABLE(u"bad kind"); }), "bad kind [err:VANTOR]");
}

TEST(VantorException, ConversionAppendsThePosition) {
  const LocationInfo where(u"F", 3, 7);
  const DynamicErrorException withPosition(u"op", u"R", &where, __FILE__, __LINE__);
  const VantorException converted(withPosition);
  EXPECT_EQ(converted.getCode(), 51);
  EXPECT_EQ(utf8(converted.getString()), "R at F:3:7");

  const DynamicErrorException bare(u"op", u"R", nullptr, __FILE__, __LINE__);
  EXPECT_EQ(utf8(VantorException(bare).getString()), "R");

  // The file is null here just as in the bare case, but the line is 2, so the suffix is still
  // added, with nothing before the first colon.
  XQException noFile(u"R", nullptr, 2, 4, __FILE__, __LINE__);
  EXPECT_EQ(utf8(VantorException(noFile).getString()), "R at :2:4");
}

TEST(VantorException, DirectConstructionCopiesTheMessage) {
  std::u16string message = u"boom";
  const VantorException e(53, message.c_str());
  // Changes the caller's buffer after construction. If the exception kept the pointer, the copy
  // would read "xoom".
  message[0] = u'x';
  const VantorException copy(e);
  EXPECT_EQ(utf8(copy.getString()), "boom");
  EXPECT_EQ(copy.getCode(), 53);
  // A null message stays null and is not turned into an empty string.
  EXPECT_EQ(VantorException(52, nullptr).getString(), nullptr);
}

// The flag is static and so outlives the test. It is set back to false because the first check,
// and anything else run in this process, expects it off.
TEST(VantorException, DebugFlag) {
  EXPECT_FALSE(VantorException::getDebug());
  VantorException::setDebug(true);
  EXPECT_TRUE(VantorException::getDebug());
  VantorException::setDebug(false);
}

}  // namespace
