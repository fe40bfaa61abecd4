// The projection analysis: the trees it leaves on document loads for the
// paths of a query, when it switches projection off, the tree of a document
// context item, and documents shared by queries that need different parts.
#include <vantor/optimizer/QueryPathTreeGenerator.hpp>

#include <vantor/ast/StaticType.hpp>
#include <vantor/ast/XQDOMConstructor.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/functions/XQFunction.hpp>
#include <vantor/functions/document/QueryPathTreeHolder.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/utils/XStr.hpp>

#include "support/TestSupport.hpp"

#include <xercesc/framework/LocalFileInputSource.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace vt {
namespace {

/// Gathers the trees the pass left on document loads and constructors, each once, in walk order.
class TreeCollector : public ASTVisitor {
public:
  ASTNode* optimizeFunction(XQFunction* item) override {
    if (const QueryPathTreeHolder* holder = dynamic_cast<const QueryPathTreeHolder*>(item))
      add(documents, holder->getQueryPathTree());
    return ASTVisitor::optimizeFunction(item);
  }
  ASTNode* optimizeDOMConstructor(XQDOMConstructor* item) override {
    add(constructed, item->getQueryPathTree());
    return ASTVisitor::optimizeDOMConstructor(item);
  }

  std::vector<const QueryPathNode*> documents;
  std::vector<const QueryPathNode*> constructed;

private:
  static void add(std::vector<const QueryPathNode*>& trees, const QueryPathNode* tree) {
    if (std::find(trees.begin(), trees.end(), tree) == trees.end()) trees.push_back(tree);
  }
};

/// A query compiled through the default chain with "file:///data/" as its base URI.
struct Compiled {
  explicit Compiled(const std::string& text, bool documentContext = false) {
    DynamicContext* context = Vantor::createContext();
    context->setBaseURI(u"file:///data/");
    if (documentContext) context->setContextItemType(StaticType(StaticType::DOCUMENT_TYPE, 1, 1));
    query.set(Vantor::parse(XStr(text.c_str()).str(), context));
  }

  bool projection() const { return query->getStaticContext()->getProjection(); }
  /// Every document tree, each as its text, one after the other.
  std::string documentTrees() const {
    TreeCollector collector;
    collector.optimize(query.get());
    std::string text;
    for (const QueryPathNode* tree : collector.documents) text += tree != nullptr ? tree->toString() : "null\n";
    return text;
  }

  AutoDelete<XQQuery> query;
};

const char whole[] =
    "    <descendant-attr uri=\"*\" name=\"*\" nodeType=\"*\"/>\n"
    "    <descendant uri=\"*\" name=\"*\" nodeType=\"*\"/>\n";

std::string rootOf(const std::string& children) {
  return "<root uri=\"*\" name=\"*\" nodeType=\"*\">\n" + children + "</root>\n";
}

struct TreeCase {
  const char* query;
  std::string tree;
};

TEST(QueryPathTreeGenerator, RecordsThePathsOfADocumentAndWhatIsNeededBelowThem) {
  const std::string a = "  <child uri=\"\" name=\"a\"/>\n";
  const TreeCase cases[] = {
      // The body's value is handed on whole; counting needs the nodes alone.
      {"doc('a.xml')/a", rootOf("  <child uri=\"\" name=\"a\">\n" + std::string(whole) + "  </child>\n")},
      {"count(doc('a.xml')/a)", rootOf(a)},
      // A string value needs every descendant but no attribute.
      {"string(doc('a.xml')/a)",
       rootOf("  <child uri=\"\" name=\"a\">\n    <descendant uri=\"*\" name=\"*\" nodeType=\"*\"/>\n  </child>\n")},
      {"doc('a.xml')/a/@id = 'x'",
       rootOf("  <child uri=\"\" name=\"a\">\n    <attribute uri=\"\" name=\"id\" nodeType=\"*\"/>\n  </child>\n")},
      // Steps that leave the child's subtree are recorded at the root, never above it.
      {"count(doc('a.xml')/a/following::b)", rootOf(a + "  <descendant uri=\"\" name=\"b\"/>\n")},
      {"count(doc('a.xml')/a/preceding::b)", rootOf(a + "  <descendant uri=\"\" name=\"b\"/>\n")},
      {"count(doc('a.xml')/a/following-sibling::b)", rootOf(a + "  <child uri=\"\" name=\"b\"/>\n")},
      // The parent of a descendant may be any node on the way down.
      {"count(doc('a.xml')//b/..)",
       rootOf("  <descendant uri=\"\" name=\"b\"/>\n  <descendant uri=\"*\" name=\"*\" nodeType=\"*\"/>\n")},
      {"count(doc('a.xml')/a/b/ancestor::a)", rootOf("  <child uri=\"\" name=\"a\">\n    <child uri=\"\" name=\"b\"/>\n  </child>\n")},
      // Copied content is needed whole.
      {"<r>{doc('a.xml')/a/b}</r>",
       rootOf("  <child uri=\"\" name=\"a\">\n    <child uri=\"\" name=\"b\">\n" +
              std::string("      <descendant-attr uri=\"*\" name=\"*\" nodeType=\"*\"/>\n") +
              "      <descendant uri=\"*\" name=\"*\" nodeType=\"*\"/>\n    </child>\n  </child>\n")},
      // The language comes from the node's own or its ancestors' xml:lang.
      {"lang('en', doc('a.xml')/a/b)",
       rootOf("  <child uri=\"\" name=\"a\">\n    <child uri=\"\" name=\"b\">\n"
              "      <attribute uri=\"http://www.w3.org/XML/1998/namespace\" name=\"lang\" nodeType=\"*\"/>\n"
              "    </child>\n"
              "    <attribute uri=\"http://www.w3.org/XML/1998/namespace\" name=\"lang\" nodeType=\"*\"/>\n"
              "  </child>\n")},
      // A recursive call needs the whole documents of its arguments and gives nothing to follow.
      {"declare function local:f($n as node()*, $i as xs:integer) as xs:integer {"
       "  if ($i eq 0) then count($n/x) else local:f($n, $i - 1) };"
       "local:f(doc('a.xml')/a, 2)",
       rootOf("  <child uri=\"\" name=\"a\">\n    <child uri=\"\" name=\"x\"/>\n  </child>\n"
              "  <descendant-attr uri=\"*\" name=\"*\" nodeType=\"*\"/>\n"
              "  <descendant uri=\"*\" name=\"*\" nodeType=\"*\"/>\n")},
  };
  for (const TreeCase& c : cases) {
    SCOPED_TRACE(c.query);
    const Compiled compiled(c.query);
    EXPECT_TRUE(compiled.projection());
    EXPECT_EQ(compiled.documentTrees(), c.tree);
  }
}

TEST(QueryPathTreeGenerator, CallsOfOneDocumentShareOneTree) {
  const Compiled paths("doc('a.xml')/x, doc('file:///data/a.xml')/y, doc('./a.xml')/z, count(doc('b.xml')/x)");
  const std::string x = "  <child uri=\"\" name=\"x\">\n" + std::string(whole) + "  </child>\n";
  const std::string y = "  <child uri=\"\" name=\"y\">\n" + std::string(whole) + "  </child>\n";
  const std::string z = "  <child uri=\"\" name=\"z\">\n" + std::string(whole) + "  </child>\n";
  EXPECT_EQ(paths.documentTrees(), rootOf(x + y + z) + rootOf("  <child uri=\"\" name=\"x\"/>\n"));

  // The default collection is one; a named collection is the document of that name.
  const Compiled collections("count(collection()/x), count(collection(())/y), count(collection('a.xml')/z), "
                             "count(doc('a.xml')/w)");
  EXPECT_EQ(collections.documentTrees(),
            rootOf("  <child uri=\"\" name=\"x\"/>\n  <child uri=\"\" name=\"y\"/>\n") +
                rootOf("  <child uri=\"\" name=\"z\"/>\n  <child uri=\"\" name=\"w\"/>\n"));
}

TEST(QueryPathTreeGenerator, SwitchesProjectionOffWhereItCannotFollowTheDocuments) {
  struct FlagCase {
    const char* query;
    bool projection;
  };
  const FlagCase cases[] = {
      {"doc('a.xml')/a", true},
      {"declare variable $u external; doc($u)/a", false},
      {"document('a.xml', doc('b.xml'))/a", false},
      {"document(('a.xml', 'b.xml'))/a", false},
      {"declare option vantor:projection 'false'; doc('a.xml')/a", false},
      // A recursive call that returns nodes could return those of a document its body loads.
      {"declare function local:f($n as node()) as node() {"
       "  if ($n/parent::node()) then local:f($n/parent::node()) else $n };"
       "local:f(doc('a.xml')/a)/b",
       false},
      {"declare function local:f($n as node()) as xs:integer {"
       "  if ($n/parent::node()) then local:f($n/parent::node()) + 1 else 0 };"
       "local:f(doc('a.xml')/a)",
       true},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(Compiled(c.query).projection(), c.projection);
  }
}

TEST(QueryPathTreeGenerator, ADocumentContextItemHasATreeOfItsOwn) {
  const Compiled paths("count(/site/people/person), ./site/items", /*documentContext=*/true);
  ASSERT_NE(paths.query->getContextItemProjection(), nullptr);
  EXPECT_EQ(paths.query->getContextItemProjection()->toString(),
            rootOf("  <child uri=\"\" name=\"site\">\n"
                   "    <child uri=\"\" name=\"people\">\n      <child uri=\"\" name=\"person\"/>\n    </child>\n"
                   "    <child uri=\"\" name=\"items\">\n"
                   "      <descendant-attr uri=\"*\" name=\"*\" nodeType=\"*\"/>\n"
                   "      <descendant uri=\"*\" name=\"*\" nodeType=\"*\"/>\n    </child>\n  </child>\n"));

  // Without a document context item type the focus comes from outside, and
  // with projection off the tree is not handed out.
  EXPECT_EQ(Compiled("count(/site)").query->getContextItemProjection(), nullptr);
  EXPECT_EQ(Compiled("declare option vantor:projection 'false'; count(/site)", true).query->getContextItemProjection(),
            nullptr);
}

std::string dataURI() {
  return "file://" + std::filesystem::absolute(dataPath("projection")).lexically_normal().generic_string() + "/";
}

std::string firstString(const XQQuery& query, DynamicContext* context) {
  Result result = query.execute(context);
  const Item::Ptr item = result->next(context);
  return item.isNull() ? "" : utf8(item->asString(context));
}

TEST(QueryPathTreeGenerator, ADocumentThatTheContextBuiltForOneQueryServesAnotherWholly) {
  DynamicContext* shared = Vantor::createContext();
  AutoDelete<DynamicContext> owner(shared);
  shared->setBaseURI(XStr(dataURI().c_str()).str());
  AutoDelete<XQQuery> people(Vantor::parse(u"doc('site.xml')/site/people/person[1]/name/string()", shared, nullptr,
                                           Vantor::PARSE_CONTEXT_NOT_ADOPTED));
  AutoDelete<XQQuery> items(Vantor::parse(u"doc('site.xml')/site/items/item[1]/title/string()", shared, nullptr,
                                          Vantor::PARSE_CONTEXT_NOT_ADOPTED));
  ASSERT_TRUE(shared->getProjection());
  // One dynamic context, so one document cache, for both queries.
  AutoDelete<DynamicContext> context(people->createDynamicContext());
  EXPECT_EQ(firstString(*people, context.get()), "Ann");
  EXPECT_EQ(firstString(*items, context.get()), "Lamp");
  EXPECT_EQ(firstString(*people, context.get()), "Ann");
}

TEST(QueryPathTreeGenerator, TheContextTreeBuildsOnlyWhatTheQueryReaches) {
  const std::string file = dataPath("projection/site.xml");
  auto nodesIn = [&](const QueryPathNode* tree) {
    AutoDelete<XQQuery> count(Vantor::parse(u"count(//node()) + count(//@*)", nullptr, nullptr,
                                            Vantor::PARSE_SKIP_EVALUATION_PASSES));
    AutoDelete<DynamicContext> context(count->createDynamicContext());
    LocalFileInputSource source(XStr(file.c_str()).str());
    context->setContextItem(context->parseDocument(source, nullptr, tree));
    return firstString(*count, context.get());
  };
  const Compiled names("/site/people/person/name/string()", /*documentContext=*/true);
  ASSERT_NE(names.query->getContextItemProjection(), nullptr);
  // site, people, three persons, three names with their texts; nothing else.
  EXPECT_EQ(nodesIn(names.query->getContextItemProjection()), "11");
  EXPECT_EQ(nodesIn(nullptr), "70");

  AutoDelete<DynamicContext> context(names.query->createDynamicContext());
  LocalFileInputSource source(XStr(file.c_str()).str());
  context->setContextItem(context->parseDocument(source, nullptr, names.query->getContextItemProjection()));
  context->setContextPosition(1);
  context->setContextSize(1);
  Result result = names.query->execute(context.get());
  std::string text;
  for (Item::Ptr item = result->next(context.get()); item.notNull(); item = result->next(context.get()))
    text += utf8(item->asString(context.get())) + ";";
  EXPECT_EQ(text, "Ann;Bob;Cé;");
}

}  // namespace
}  // namespace vt
