// The road of one query through the tree: for $b in doc("b.xml")//book
// where $b/price > 10 return <t>{$b/title/string()}</t>, built as the
// grammar builds it, compiled by the passes, and evaluated by pull and push.
#include <vantor/ast/ContextTuple.hpp>
#include <vantor/ast/ForTuple.hpp>
#include <vantor/ast/WhereTuple.hpp>
#include <vantor/ast/XQReturn.hpp>
#include <vantor/events/EventSerializer.hpp>
#include <vantor/operators/GeneralComp.hpp>

#include "ast/ConstructorTest.hpp"

#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/PlatformUtils.hpp>

// Lets MemBufFormatTarget and XMLPlatformUtils be written below without the Xerces namespace.
XERCES_CPP_NAMESPACE_USE

namespace vt {
namespace {

class RoadQueryTest : public ConstructorTest {
protected:
  // The clauses are built from the inside out: the context tuple is wrapped by the for, that by
  // the where, and the return goes on top. The nodes come from the builder's memory manager, so
  // the tree must not outlive it.
  ASTNode* roadQuery() {
    XPath2MemoryManager* mm = build.mm();
    const std::string uri = "file://" + dataPath("ast/b.xml");
    // The double slash is spelled out as a descendant-or-self step without a name test, followed
    // by the child step for book.
    ASTNode* books = build.path({build.call("doc", {build.string(uri.c_str())}),
                                 build.step(XQStep::DESCENDANT_OR_SELF, nullptr), build.step(XQStep::CHILD, "book")});
    TupleNode* clauses = new (mm) ForTuple(new (mm) ContextTuple(mm), mm->getPooledString(u"b"), nullptr, books, mm);
    // A general comparison holds if some pair of items does, so a book without a price is dropped
    // and raises no error.
    const VectorOfASTNodes comparison{
        {build.path({build.variable("b"), build.step(XQStep::CHILD, "price")}), build.integer("10")},
        VantorAllocator<ASTNode*>(mm)};
    clauses = new (mm) WhereTuple(clauses, new (mm) GeneralComp(GeneralComp::GREATER_THAN, comparison, mm), mm);
    // Called without an argument, string() takes the title reached by the step before it.
    ASTNode* title = build.path({build.variable("b"), build.step(XQStep::CHILD, "title"), build.call("string")});
    return compile(new (mm) XQReturn(clauses, element("t", {}, {title}), mm));
  }
};

TEST_F(RoadQueryTest, EachBookDearerThanTenGivesOneNewElement) {
  ASTNode* query = roadQuery();
  // The pulled result is written with a space between its two items; the pushed one below has
  // none. The same compiled tree serves both runs.
  EXPECT_EQ(xml(query), "<t>Dear</t> <t>Dearer</t>");
  MemBufFormatTarget target;
  EventSerializer serializer("UTF-8", "1.0", &target, XMLPlatformUtils::fgMemoryManager);
  EventGenerator::run(query, &serializer, dyn(), true, true);
  serializer.endEvent();
  // The length is passed explicitly, so the text does not depend on a terminator in the buffer.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen()),
            "<t>Dear</t><t>Dearer</t>");
}

}  // namespace
}  // namespace vt
