// Updates applied to DOM documents and written back: files changed in
// place through temporaries, failures that leave every file as it was, the
// URIs the store writes to, put conflicts, and annotations after updates.
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/MessageListener.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/Sequence.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/utils/XStr.hpp>
#include <vantor/xerces/XercesURIResolver.hpp>

#include "support/TestSupport.hpp"
#include "xerces/DOMStoreTest.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;

// Runs update queries over files in a scratch directory and compares what is on disk afterwards.
// Each test object makes its own directory and removes it at the end; run compiles and executes
// one query there, while the small file helpers set up and inspect the contents. Errors leave run
// as exceptions, which the tests catch to look at the reason before they check that the old files
// stand and no temporary is left. The listener keeps warnings as text with line and column, or 0:0
// without a location.
class Warnings : public MessageListener {
public:
  void warning(const XMLCh* message, const LocationInfo* location) override {
    lines.push_back(vt::utf8(message) + " at " + std::to_string(location != nullptr ? location->getLine() : 0) + ":" +
                    std::to_string(location != nullptr ? location->getColumn() : 0));
  }
  void trace(const XMLCh*, const Sequence&, const LocationInfo*, const DynamicContext*) override {}
  std::vector<std::string> lines;
};

class XercesUpdateFactoryTest : public vt::DOMStoreTest {
protected:
  XercesUpdateFactoryTest() {
    // mkdtemp replaces the X's in this array, so on success the array itself holds the directory's
    // name. On failure dir_ stays empty.
    char pattern[] = "/tmp/vantor-update-XXXXXX";
    dir_ = ::mkdtemp(pattern) != nullptr ? pattern : "";
  }
  ~XercesUpdateFactoryTest() override {
    std::error_code ignored;
    // The empty test keeps a failed mkdtemp from removing anything, and the error_code form
    // reports a failure without throwing from the destructor.
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }

  void write(const std::string& name, const std::string& text) const {
    // The temporary stream closes at the end of the statement, so the text is written out before a
    // query reads it.
    std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted to compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string uri(const std::string& name) const { return "file://" + dir_ + "/" + name; }

  /// Runs `query` (with the Update bit) against the scratch directory as its
  /// base, with `item` as the context item when given; the result's nodes
  /// keep their documents alive past the query.
  std::vector<Item::Ptr> run(const std::string& query, const Node::Ptr& item = Node::Ptr(), MessageListener* listener = nullptr,
               const std::string& base = "") {
    DynamicContext* staticContext =
        Vantor::createContext(static_cast<Vantor::Language>(Vantor::LANG_XQUERY | Vantor::LANG_UPDATE), &dom);
    staticContext->setBaseURI(XStr((base.empty() ? "file://" + dir_ + "/" : base).c_str()).str());
    AutoDelete<XQQuery> compiled(Vantor::parse(XStr(query.c_str()).str(), staticContext));
    AutoDelete<DynamicContext> dynamicContext(compiled->createDynamicContext());
    dynamicContext->setMessageListener(listener);
    if (item.notNull()) {
      dynamicContext->setContextItem(item);
      dynamicContext->setContextPosition(1);
      dynamicContext->setContextSize(1);
    }
    std::vector<Item::Ptr> items;
    Result result = compiled->execute(dynamicContext.get());
    // Items come one at a time until a null one. Taking them all also brings out errors raised
    // late, and the vector survives the query and context that go on return.
    for (Item::Ptr item = result->next(dynamicContext.get()); item.notNull(); item = result->next(dynamicContext.get()))
      items.push_back(item);
    return items;
  }

  std::string dir_;
};

// Holds an element to delete, an attribute to change and an instruction to replace, with no space
// between the tags, so that output can be matched as one string.
const char plain[] = "<?xml version=\"1.0\"?>\n<a><b>one</b><c x=\"1\">two</c><?p data?></a>";

// The paths see the tree as it was before the updates, which apply together at the end: $d/a/c
// still finds the element that the same list renames. The result drops b, turns c into cc with x
// at 2, puts p in the instruction's place and adds n last.
TEST_F(XercesUpdateFactoryTest, OneListOfEveryKindChangesTheFile) {
  write("a.xml", plain);
  run("let $d := doc('a.xml') return (insert node <n/> into $d/a, delete node $d/a/b, rename node $d/a/c as 'cc',"
      " replace node $d/a/processing-instruction() with <p/>, replace value of node $d/a/c/@x with '2')");
  const std::string written = read("a.xml");
  EXPECT_EQ(written.rfind("<?xml version=\"1.0\"", 0), 0u) << written;
  EXPECT_NE(written.find("<a><cc x=\"2\">two</cc><p/><n/></a>"), std::string::npos) << written;
  EXPECT_EQ(files(), std::vector<std::string>{"a.xml"});
}

// A 1.1 source is not enough for 1.1 output: the third case has nothing that needs it and comes
// back as 1.0. The fourth does need it: with no-inherit the inserted c must not see its parent's
// prefix p, and undeclaring a prefix is something namespaces 1.0 cannot write.
TEST_F(XercesUpdateFactoryTest, AWrittenDocumentDeclaresXml11OnlyWhenItNeedsIt) {
  const struct {
    const char* source;
    const char* update;
    const char* declared;  // nullptr: the serialiser refuses the document
  } cases[] = {
      {plain, "rename node doc('a.xml')/a as 'z'", "1.0"},
      // The serialiser cannot write a C0 control even as 1.1: the old file stays.
      {"<?xml version=\"1.1\"?><a>&#x1;</a>", "rename node doc('a.xml')/a as 'z'", nullptr},
      {"<?xml version=\"1.1\"?><a/>", "rename node doc('a.xml')/a as 'z'", "1.0"},
      {"<a xmlns:p='urn:p'><b/></a>",
       "declare copy-namespaces preserve, no-inherit; insert node <c/> into doc('a.xml')/a", "1.1"},
      // What only looks like an undeclaration in the output is text, or a
      // declaration of the default namespace away, which 1.0 can write.
      {"<a b=''>x xmlns:p=\"\" y<!-- xmlns:q=\"\" --></a>", "rename node doc('a.xml')/a as 'z'", "1.0"},
      {"<a xmlns='urn:d'><b xmlns=''/></a>", "rename node doc('a.xml')/*/* as 'c'", "1.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    write("a.xml", c.source);
    const vt::RaisedError error = vt::raised([&] { run(c.update); });
    if (c.declared == nullptr) {
      EXPECT_NE(error.reason.find("failed: invalid or illegal XML character"), std::string::npos) << error.reason;
      EXPECT_EQ(read("a.xml"), c.source);
      EXPECT_EQ(files(), std::vector<std::string>{"a.xml"});
      continue;
    }
    ASSERT_FALSE(error.raised) << error.reason;
    const std::string written = read("a.xml");
    EXPECT_EQ(written.rfind(std::string("<?xml version=\"") + c.declared + "\"", 0), 0u) << written;
    // What is written reads back.
    EXPECT_FALSE(vt::raised([&] { run("doc('a.xml')"); }).raised);
  }
}

TEST_F(XercesUpdateFactoryTest, AnUndeclarationAtAnyPlaceOfTheOutputMakesItXml11) {
  // The output goes out in chunks of 64 KiB: text of these lengths puts the
  // chunk's end at each place of the undeclaration after it.
  for (std::size_t length = 65536 - 110; length < 65536 - 40; ++length) {
    // Lengths run from 65426 to 65495, 70 in all, and each round moves the undeclaration one byte
    // further along the output.
    SCOPED_TRACE(length);
    write("a.xml", "<a xmlns:p='urn:p'><t>" + std::string(length, 'x') + "</t></a>");
    run("declare copy-namespaces preserve, no-inherit; insert node <c/> into doc('a.xml')/a");
    const std::string written = read("a.xml");
    ASSERT_EQ(written.rfind("<?xml version=\"1.1\"", 0), 0u) << written.substr(0, 60);
    ASSERT_NE(written.find("<c xmlns:p=\"\"/>"), std::string::npos) << written.substr(written.size() - 60);
  }
}

TEST_F(XercesUpdateFactoryTest, NewPrefixesComeOutNamespaceWellFormed) {
  write("a.xml", plain);
  run("let $d := doc('a.xml') return (rename node $d/a/b as QName('urn:n', 'n:bb'),"
      " insert node attribute { QName('urn:q', 'q:y') } { 3 } into $d/a/c)");
  const std::string written = read("a.xml");
  EXPECT_NE(written.find("xmlns:n=\"urn:n\""), std::string::npos) << written;
  EXPECT_NE(written.find("xmlns:q=\"urn:q\""), std::string::npos) << written;
  // This second query binds the URIs itself, so it finds the names only if the written
  // declarations tie them to the right namespaces.
  const std::vector<Item::Ptr> back = run("declare namespace n = 'urn:n'; declare namespace q = 'urn:q';"
                            " (string(doc('a.xml')/a/n:bb), string(doc('a.xml')/a/c/@q:y))");
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(vt::utf8(back[0]->asString(&context)), "one");
  EXPECT_EQ(vt::utf8(back[1]->asString(&context)), "3");
}

// Writing once truncated the target first: a failure midway destroyed it.
TEST_F(XercesUpdateFactoryTest, ASerialiserFailingMidwayLeavesTheOldFile) {
  std::string big = "<a>";
  // Each item is 39 bytes, so the document has 780007 bytes, far over the limit of 65536 set
  // below: the write fails after part of the output has gone out.
  for (int i = 0; i < 20000; ++i) big += "<item>some text to fill the file</item>";
  big += "</a>";
  write("a.xml", big);
  // Loaded while the limit is untouched, then given to the failing query as its context item.
  const Node::Ptr loaded = Node::Ptr(static_cast<const Node*>(run("doc('a.xml')").front().get()));

  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  // Only the soft limit is lowered, so it can be raised again afterwards without privileges.
  small.rlim_cur = 64 * 1024;
  // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write fail with an error that the store can report.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // vt::raised holds the exception, so the limit and the signal handler are restored in any case,
  // and before anything else is checked.
  const vt::RaisedError error = vt::raised([&] { run("rename node ./a as 'z'", loaded); });
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_EQ(error.reason.rfind("Writing to URI \"" + uri("a.xml") + "\" failed: ", 0), 0u) << error.reason;
  EXPECT_GT(error.line, 0u);
  EXPECT_EQ(read("a.xml"), big);
  EXPECT_EQ(files(), std::vector<std::string>{"a.xml"});
}

// Writing once stopped at the first failing document with the earlier ones written.
TEST_F(XercesUpdateFactoryTest, WhenOneDocumentCannotBeWrittenNoneChanges) {
  write("a.xml", plain);
  write("b.xml", "<b/>");
  // Each list mixes changes that could be written with a put that cannot: into a directory that
  // does not exist, to an http URI, and onto the directory itself. The failing put stands last or
  // in the middle, so changes before and after it are covered.
  const char* const updates[] = {
      "(rename node doc('a.xml')/a as 'z', rename node doc('b.xml')/b as 'y', put(<x/>, 'missing/out.xml'))",
      "(rename node doc('a.xml')/a as 'z', put(<x/>, 'http://example.com/out.xml'), rename node doc('b.xml')/b as 'y')",
      "(rename node doc('a.xml')/a as 'z', put(<x/>, '.'))",
  };
  for (const char* update : updates) {
    SCOPED_TRACE(update);
    EXPECT_TRUE(vt::raised([&] { run(update); }).raised);
    EXPECT_EQ(read("a.xml"), plain);
    EXPECT_EQ(read("b.xml"), "<b/>");
    // The extra parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(files(), (std::vector<std::string>{"a.xml", "b.xml"}));
  }
}

TEST_F(XercesUpdateFactoryTest, TheURIsTheStoreWrites) {
  const Node::Ptr node = Node::Ptr(static_cast<const Node*>(run("<a/>").front().get()));
  URIResolver* resolver = context.getDefaultURIResolver();
  EXPECT_TRUE(resolver->putDocument(node, nullptr, &context));
  EXPECT_FALSE(resolver->putDocument(node, u"http://example.com/a.xml", &context));

  const std::string dir = "file://" + dir_;
  // Escapes are decoded for the file name, with hex digits in either case: %41 and %4a give A and
  // J, %20 a space.
  EXPECT_TRUE(resolver->putDocument(node, XStr((dir + "/%41%4a%20b.xml").c_str()).str(), &context));
  EXPECT_TRUE(resolver->putDocument(node, XStr(("file://localhost" + dir_ + "/c.xml").c_str()).str(), &context));
  EXPECT_EQ(files(), (std::vector<std::string>{"AJ b.xml", "c.xml"}));

  // A foreign host, an escaped newline, an escaped NUL, an escape with one digit and one with
  // none. These raise an error that repeats the URI as given, unlike http, which only returns
  // false.
  const std::string bad[] = {
      "file://example.com" + dir_ + "/x.xml", dir + "/x%0A.xml", dir + "/x%00.xml", dir + "/x%4", dir + "/x%",
  };
  for (const std::string& text : bad) {
    SCOPED_TRACE(text);
    EXPECT_EQ(vt::errorReason([&] { resolver->putDocument(node, XStr(text.c_str()).str(), &context); }),
              "Unable to re-write document - bad document URI \"" + text + "\"");
  }
  // A drive letter stays part of an absolute path: nothing goes under the working directory.
  EXPECT_EQ(vt::errorReason([&] { resolver->putDocument(node, u"file:///C:/vantor-nowhere/a.xml", &context); })
                .rfind("Writing to URI \"file:///C:/vantor-nowhere/a.xml\" failed: ", 0),
            0u);
  EXPECT_FALSE(fs::exists("C:"));
  // A node of the compact store is not this store's to write.
  DynamicContext* compact = Vantor::createContext(Vantor::LANG_XQUERY);
  AutoDelete<XQQuery> query(Vantor::parse(u"<a/>", compact));
  AutoDelete<DynamicContext> running(query->createDynamicContext());
  const Item::Ptr other = query->execute(running.get())->next(running.get());
  EXPECT_FALSE(resolver->putDocument(Node::Ptr(static_cast<const Node*>(other.get())),
                                     XStr((dir + "/d.xml").c_str()).str(), &context));
}

TEST_F(XercesUpdateFactoryTest, PutConflicts) {
  write("a.xml", plain);
  Warnings warnings;
  // The relative names meet in one resolved URI. The warning's 1:2 is the place of the first put;
  // the second starts at 2:3.
  const vt::RaisedError twice = vt::raised([&] { run("(put(<a/>, 'o.xml'),\n  put(<b/>, 'o.xml'))", {}, &warnings); });
  EXPECT_EQ(twice.reason, "fn:put() called with the URI \"" + uri("o.xml") + "\" twice. [err:XUDY0031]");
  EXPECT_EQ(warnings.lines, std::vector<std::string>{"In the context of this expression at 1:2"});

  // The renamed document must go back to its own URI while the put wants another tree there, so
  // both cannot be stored.
  const vt::RaisedError conflict =
      vt::raised([&] { run("let $d := doc('a.xml') return (rename node $d/a as 'z', put(<x/>, document-uri($d)))"); });
  EXPECT_EQ(conflict.reason, "Document writing conflict for URI \"" + uri("a.xml") + "\"");
  EXPECT_EQ(files(), std::vector<std::string>{"a.xml"});

  // The document's own root put to its own URI is stored once.
  run("let $d := doc('a.xml') return (rename node $d/a as 'z', put($d, document-uri($d)))");
  EXPECT_NE(read("a.xml").find("<z>"), std::string::npos);
}

TEST_F(XercesUpdateFactoryTest, AnnotationsAfterUpdates) {
  // A validated copy keeps its document's URI, and so is written back: it works on copies.
  for (const char* name : {"typed.xml", "typed.xsd"})
    fs::copy_file(vt::dataPath(std::string("update/") + name), dir_ + "/" + name);
  const std::string base = "file://" + dir_ + "/";
  const std::string schema = "import schema namespace t = 'urn:typed' at 'typed.xsd';";
  const auto validated = [&] {
    return Node::Ptr(static_cast<const Node*>(run(schema + "validate { doc('typed.xml') }", {}, nullptr, base).front().get()));
  };
  // Runs a query with the tree as context item and joins the string values with spaces, so that a
  // list of tests can be compared as one line.
  const auto answers = [&](const Node::Ptr& tree, const std::string& query) {
    std::string text;
    for (const Item::Ptr& item : run(schema + query, tree, nullptr, base))
      text += (text.empty() ? "" : " ") + vt::utf8(item->asString(&context));
    return text;
  };
  const Node::Ptr skipped = validated();
  run(schema + "declare revalidation skip; replace value of node .//t:item/@code with 'b',"
               " insert node (validate { doc('typed.xml') })//t:item as last into ./t:list",
      skipped, nullptr, base);
  // The changed attribute falls back to untypedAtomic and the list around the new item to anyType,
  // so it no longer matches its schema element. Subtrees left alone keep their types: t:when is
  // still a date, in the first item and in the inserted copy.
  EXPECT_EQ(answers(skipped, ".//t:item[1]/@code instance of attribute(*, xs:untypedAtomic),"
                             " ./t:list instance of element(*, xs:anyType), ./t:list instance of schema-element(t:list),"
                             " data(.//t:item[1]/t:when) instance of xs:date,"
                             " data(.//t:item[2]/t:when) instance of xs:date"),
            "true true false true true");

  // An xml:id inserted under construction strip is copied in untyped, as
  // every insertion is: an ID by its name, not by its type. Under preserve
  // it keeps the xs:ID its constructor gives it.
  const std::string xmlId = ".//t:item/@xml:id instance of attribute(*, xs:ID), exists(id('u', .))";
  for (const char* mode : {"strip", "preserve"}) {
    // Earlier updates wrote their results back to typed.xml, so each round starts again from the
    // original.
    fs::copy_file(vt::dataPath("update/typed.xml"), dir_ + "/typed.xml", fs::copy_options::overwrite_existing);
    const Node::Ptr tree = validated();
    run(schema + "declare construction " + mode +
            "; declare revalidation skip; insert node attribute xml:id {' u '} into .//t:item",
        tree, nullptr, base);
    // The first answer is about the type, the second about whether id() finds u. The value was
    // inserted with spaces around it, so finding it shows that they are trimmed.
    EXPECT_EQ(answers(tree, xmlId), std::string(mode) == "strip" ? "false true" : "true true") << mode;
  }
}

}  // namespace
