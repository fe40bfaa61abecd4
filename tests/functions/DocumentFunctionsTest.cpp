// The document functions over the compact store's resolver: URI checks,
// relative URIs, backslashes, availability and parsing strings.
#include <vantor/functions/VantorFunction.hpp>
#include <vantor/operators/GeneralComp.hpp>
#include <vantor/operators/NodeComparison.hpp>
#include <vantor/utils/XStr.hpp>

#include "support/DocumentFixture.hpp"
#include "support/TestSupport.hpp"

#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace vt {
namespace {

using Labels = std::vector<std::string>;

// Builds expression trees that call the document functions and compares the labels of their
// results, or the error codes, with the expected ones. The constructor writes a small set of files
// and makes their directory the static base URI, so the relative names in the tests resolve to
// them. Tests build a tree with doc(), equalTo() and the inherited builder, then pass it to eval()
// or errorOf(). In the labels a document shows as "#doc", an element as its name and an atomic
// value as its text.
class DocumentFunctionsTest : public DocumentFixture {
protected:
  // One directory per process: tests running in parallel rewrite these files.
  DocumentFunctionsTest() : dir_(::testing::TempDir() + "vantor-docs-" + std::to_string(::getpid()) + "/") {
    // Creating "sub" with -p also creates dir_ above it, which has to exist before the files are
    // written.
    std::system(("mkdir -p '" + dir_ + "sub'").c_str());
    std::ofstream(dir_ + "t.xml") << "<t><a x='1'>one</a><a x='2'>two</a></t>";
    std::ofstream(dir_ + "sub/f.xml") << "<f/>";
    std::ofstream(dir_ + "bad.xml") << "<t><a></t>";
    // The trailing slash of dir_ matters: without it, resolving "t.xml" would replace the last
    // directory name instead of adding to it.
    base_ = XStr(("file://" + dir_).c_str()).str();
    context.setBaseURI(base_.c_str());
    context.setNamespaceBinding(u"vantor", VantorFunction::XMLChFunctionURI);
  }
  ASTNode* doc(const char* uri) { return build.call("doc", {build.string(uri)}); }
  /// left = right
  ASTNode* equalTo(ASTNode* left, ASTNode* right) {
    // The argument vector and the node both take their memory from the builder's manager, so
    // neither is deleted here.
    const VectorOfASTNodes args({left, right}, VantorAllocator<ASTNode*>(build.mm()));
    return new (build.mm()) GeneralComp(GeneralComp::EQUAL, args, build.mm());
  }
  // Takes a tree that is not compiled yet; one that is already compiled goes straight to labels().
  Labels eval(ASTNode* node) { return labels(build.compile(node)); }

  std::string dir_;
  std::u16string base_;
};

TEST_F(DocumentFunctionsTest, DocLoadsByRelativeUriAndBackslash) {
  EXPECT_EQ(eval(build.path({doc("t.xml"), child("t")})), Labels{"t"});
  EXPECT_EQ(eval(build.path({doc("sub\\f.xml"), child("f")})), Labels{"f"});
  EXPECT_EQ(eval(doc("sub/f.xml")), Labels{"#doc"});
  EXPECT_EQ(eval(build.call("doc", {build.sequence()})), Labels{});
  // One document however it is spelled.
  EXPECT_EQ(eval(build.op<NodeComparison>({doc("t.xml"), doc("./t.xml")})), Labels{"true"});
  // doc("t.xml")//a[@x = "1"]/string()
  ASTNode* query = build.path(
      {doc("t.xml"), build.step(XQStep::DESCENDANT_OR_SELF, nullptr),
       build.predicate(child("a"), equalTo(build.step(XQStep::ATTRIBUTE, "x"), build.string("1"))),
       build.call("string")});
  // Both a elements are reached through the descendant step; the predicate keeps the one whose x
  // is "1", and string() turns it into "one".
  EXPECT_EQ(eval(query), Labels{"one"});
}

TEST_F(DocumentFunctionsTest, DocErrors) {
  EXPECT_EQ(errorOf(doc("missing.xml")), "FODC0002");
  EXPECT_EQ(errorOf(doc("bad.xml")), "FODC0002");
  // The bracket is never closed, so this is not a valid URI and gets a different code from a file
  // that can't be loaded.
  EXPECT_EQ(errorOf(doc("http://[bad")), "FODC0005");
  const RaisedError error = raised([&] { labels(build.compile(doc("bad.xml"))); });
  EXPECT_NE(error.reason.find("bad.xml"), std::string::npos) << error.reason;
}

TEST_F(DocumentFunctionsTest, DocAvailable) {
  struct Case {
    const char* name;
    ASTNode* argument;
    const char* expected;
  };
  const Case cases[] = {
      {"a loadable document", build.string("t.xml"), "true"},
      {"a missing file", build.string("missing.xml"), "false"},
      {"a malformed document", build.string("bad.xml"), "false"},
      {"the empty sequence", build.sequence(), "false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(eval(build.call("doc-available", {c.argument})), Labels{c.expected});
  }
  // An invalid URI raises an error even here, whereas a missing or malformed document merely gives
  // false.
  EXPECT_EQ(errorOf(build.call("doc-available", {build.string("http://[bad")})), "FODC0005");
}

TEST_F(DocumentFunctionsTest, CollectionAndDocument) {
  // The same invalid URI gives FODC0004 from collection, but FODC0005 from doc and document.
  EXPECT_EQ(errorOf(build.call("collection", {build.string("http://[bad")})), "FODC0004");
  // The compact store's resolver knows no default collection.
  EXPECT_EQ(eval(build.call("collection")), Labels{});
  // The same URI given twice yields two entries, so the result is not reduced to distinct
  // documents.
  EXPECT_EQ(eval(build.call("document", {build.sequence({build.string("t.xml"), build.string("t.xml")})})),
            (Labels{"#doc", "#doc"}));
  EXPECT_EQ(errorOf(build.call("document", {build.string("http://[bad")})), "FODC0005");
}

TEST_F(DocumentFunctionsTest, ParseXmlMakesANewDocumentEachTime) {
  ASTNode* parsed = build.compile(build.path({build.call("vantor:parse-xml", {build.string("<a/>")}), child("a")}));
  EXPECT_EQ(labels(parsed), Labels{"a"});
  // Equal text still gives two different nodes, unlike doc(), where two spellings of one URI
  // compare as the same node.
  ASTNode* twice = build.op<NodeComparison>(
      {build.call("vantor:parse-xml", {build.string("<a/>")}), build.call("vantor:parse-xml", {build.string("<a/>")})});
  EXPECT_EQ(eval(twice), Labels{"false"});
  EXPECT_EQ(eval(build.call("vantor:parse-xml", {build.sequence()})), Labels{});
  // The element is never closed. Compiling and running both happen inside raised(), so the error
  // may come from either step.
  const RaisedError error = raised([&] { eval(build.call("vantor:parse-xml", {build.string("<a>")})); });
  EXPECT_EQ(error.type, "FunctionException");
}

}  // namespace
}  // namespace vt
