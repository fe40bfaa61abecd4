// Named template calls with the name written out and computed, side by
// side: what each checks at compile time and what it leaves to the run.
#include <vantor/ast/XQCallTemplate.hpp>
#include <vantor/ast/XQQNameLiteral.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>

#include "support/TestSupport.hpp"
#include "support/TreeBuilder.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vt {
namespace {

// Calls one set of named templates through two forms of the call node, one holding the name as
// text and one holding an expression for an xs:QName, and compares when their errors appear. The
// fixture parses these declarations for each test; the final 1 is the query body. Its static
// context serves the tree builder, so that calls made by hand find the templates, and its dynamic
// context runs them. A test builds arguments, wraps them in a call, compiles it and then runs it.
const char16_t templates[] =
    u"declare template name local:pair($a, $b) { concat($a, '-', $b) };\n"
    u"declare template name local:text() as xs:string { 'text' };\n"
    u"declare template name local:number() { 1 };\n"
    u"1";

class CallTemplateTest : public ::testing::Test {
protected:
  // Members are initialized in the order of their declaration: the query has to come first,
  // because the builder and the dynamic context are both taken from it. For the same reason it is
  // destroyed last.
  CallTemplateTest()
    : query_(Vantor::parse(templates, Vantor::createContext(VantorEnums::LANG_EXTENSIONS))),
      build_(query_->getStaticContext()),
      dynamic_(query_->createDynamicContext()) {}

  /// (name, value) pairs, in order.
  using Arguments = std::vector<std::pair<const char*, const char*>>;

  VectorOfTemplateArguments* arguments(const Arguments& values) {
    XPath2MemoryManager* mm = build_.mm();
    // The list is placed in memory from the builder's manager and its elements use the same
    // manager through the allocator; nothing here deletes it.
    auto* list = new (mm->allocate(sizeof(VectorOfTemplateArguments)))
        VectorOfTemplateArguments(VantorAllocator<XQTemplateArgument*>(mm));
    for (const auto& value : values) {
      auto* argument = new (mm) XQTemplateArgument(mm->getPooledString(value.first), build_.string(value.second), mm);
      argument->setLocationInfo(build_.location());
      list->push_back(argument);
    }
    return list;
  }
  /// The written form, or the name as an xs:QName value.
  ASTNode* call(bool computed, const char* name, const Arguments& values) {
    XPath2MemoryManager* mm = build_.mm();
    // The computed form gets the namespace URI and the local name as a ready QName, while the
    // written form gets the text "local:pair" with its prefix still to be resolved.
    XQCallTemplate* node =
        computed
            ? new (mm) XQCallTemplate(
                  build_.qname(XQUserFunction::XMLChXQueryLocalFunctionsURI, u"local", mm->getPooledString(name)),
                  arguments(values), mm)
            : new (mm)
                  XQCallTemplate(mm->getPooledString((std::string("local:") + name).c_str()), arguments(values), mm);
    node->setLocationInfo(build_.location());
    return node;
  }
  std::vector<std::string> run(const ASTNode* node) { return TreeBuilder::texts(node, dynamic_.get()); }

  std::unique_ptr<XQQuery> query_;
  TreeBuilder build_;
  AutoDelete<DynamicContext> dynamic_;
};

TEST_F(CallTemplateTest, TheWrittenFormChecksAtCompileTimeTheComputedOneWhenRun) {
  struct Case {
    const char* what;
    const char* name;
    Arguments arguments;
    const char* code;   // null: the call gives `result`
    bool computedRuns;  // the computed form gives `result` instead of failing when run
    const char* result;
  };
  // Arguments are matched by name, so b before a still gives "1-2". An argument that is not
  // declared stops the written form, but the computed form runs and leaves z out.
  const Case cases[] = {
      {"a call in any argument order", "pair", {{"b", "2"}, {"a", "1"}}, nullptr, true, "1-2"},
      {"an undefined template", "missing", {}, "XTSE0650", false, nullptr},
      {"a missing parameter", "pair", {{"b", "2"}}, "XTSE0690", false, nullptr},
      {"an argument not declared", "pair", {{"a", "1"}, {"b", "2"}, {"z", "3"}}, "XTSE0680", true, "1-2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASTNode* written = nullptr;
    // The expected code is empty where nothing may be raised. After an error the variable keeps
    // its null, so it is run just for the row without a code.
    EXPECT_EQ(errorCode([&] { written = build_.compile(call(false, c.name, c.arguments)); }),
              c.code == nullptr ? "" : c.code);
    if (c.code == nullptr) {
      EXPECT_EQ(run(written), std::vector<std::string>{c.result});
    }
    // Not wrapped, because the computed form must compile in all rows, even for a template that
    // does not exist.
    ASTNode* computed = build_.compile(call(true, c.name, c.arguments));
    if (c.computedRuns) {
      EXPECT_EQ(run(computed), std::vector<std::string>{c.result});
      continue;
    }
    const RaisedError error = raised([&] { run(computed); });
    EXPECT_EQ(error.code, c.code);
    // A missing template is reported by the call node itself, a missing parameter by the operation
    // that apply-templates uses for it.
    EXPECT_EQ(error.operation, std::string(c.code) == "XTSE0650" ? "XQCallTemplate::staticResolution"
                                                                 : "XQApplyTemplates::staticResolution");
  }
}

// Two equal argument names can be seen without knowing the template, so the computed form fails at
// compile time here too. The message shows the name as {}a because it is in no namespace.
TEST_F(CallTemplateTest, BothFormsRefuseAnArgumentNamedTwice) {
  for (const bool computed : {false, true}) {
    SCOPED_TRACE(computed ? "computed" : "written");
    build_.at(3, 7);
    const RaisedError error = raised([&] { build_.compile(call(computed, "pair", {{"a", "1"}, {"a", "2"}})); });
    EXPECT_EQ(error.reason, "Two template parameters have the name {}a [err:XTSE0670]");
    EXPECT_EQ(error.line, 3u);
  }
}

TEST_F(CallTemplateTest, TheComputedFormHasTheTypeOfEveryNamedTemplate) {
  // The name given is text, which returns a string, yet the type also has the decimal flag that
  // comes from the 1 of local:number. Which template is called is settled at run time, so the
  // static type has to cover them all.
  const StaticType& type = build_.compile(call(true, "text", {}))->getStaticAnalysis().getStaticType();
  EXPECT_TRUE(type.containsType(StaticType::STRING_TYPE));
  EXPECT_TRUE(type.containsType(StaticType::DECIMAL_TYPE));
}

}  // namespace
}  // namespace vt
