// Paths over XMark 0.1 in the compact store: milliseconds per query for three
// navigation queries, and the heap allocations of a child step per item it yields.
#include <vantor/ast/XQNav.hpp>
#include <vantor/ast/XQStep.hpp>
#include <vantor/context/impl/XQContextImpl.hpp>
#include <vantor/fastxdm/FastXDMConfiguration.hpp>
#include <vantor/operators/GeneralComp.hpp>
#include <vantor/utils/VantorPlatformUtils.hpp>
#include <vantor/utils/XStr.hpp>

#include "AllocationCounter.hpp"
#include "support/TestExpressions.hpp"
#include "support/TreeBuilder.hpp"

#include <xercesc/util/PlatformUtils.hpp>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// Expression trees are built by hand over one parsed document, compiled, and run by pulling their
// results to the end. The document must be loaded into doc before a query is built, because
// document() puts the current value into the tree. main times three such queries through report(),
// then counts allocations over a fourth. Member order matters: build holds the address of context,
// and doc is released before the context it came from.
struct Bench {
  XQContextImpl context{FastXDMConfiguration::getDefault(), VantorEnums::LANG_XQUERY,
                        XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager};
  vt::TreeBuilder build{&context};
  Item::Ptr doc;

  ASTNode* document() {
    vt::TestExpression* node =
        build.items({doc}, nullptr, StaticType(StaticType::DOCUMENT_TYPE, 1, 1));
    // One node is trivially in document order and free of duplicates; the properties are set by
    // hand on this test expression so that the steps above it can rely on them.
    node->analysis().setProperties(StaticAnalysis::PROP_DOCUMENT_ORDER | StaticAnalysis::PROP_PEER |
                                   StaticAnalysis::PROP_SUBTREE | StaticAnalysis::PROP_GROUPED |
                                   StaticAnalysis::PROP_ONE_NODE);
    return node;
  }
  /// $doc//name
  ASTNode* anywhere(ASTNode* last) {
    // The standard expansion of //: a descendant-or-self step, then last. A predicate inside last
    // therefore applies per parent, not to the whole result.
    return build.path({document(), build.step(XQStep::DESCENDANT_OR_SELF, nullptr), last});
  }
  ASTNode* equals(ASTNode* left, const char* text) {
    const VectorOfASTNodes args({left, build.string(text)}, VantorAllocator<ASTNode*>(build.mm()));
    // A general comparison is true if any item on the left matches, and false when the left side
    // is empty, as for an element without the attribute.
    return new (build.mm()) GeneralComp(GeneralComp::EQUAL, args, build.mm());
  }
  std::size_t count(const ASTNode* node) {
    std::size_t n = 0;
    Result result = node->createResult(&context, 0);
    while (result->next(&context).notNull()) ++n;
    return n;
  }
};

void report(Bench& bench, const char* name, const ASTNode* query, int runs) {
  // An untimed run first, so that one-time costs stay out of the average.
  std::size_t items = bench.count(query);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) items = bench.count(query);
  const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
  std::printf("%-45s %8.3f ms/query  (%zu items)\n", name, elapsed.count() / runs, items);
}

}  // namespace

int main(int argc, char** argv) {
  VantorPlatformUtils::initialize();
  {
    const std::string path = argc > 1 ? argv[1] : VANTOR_XMARK_FILE;
    // The enclosing block destroys the context and the document before terminate().
    Bench bench;
    const XStr uri(("file://" + path).c_str());
    bench.doc = bench.context.resolveDocument(uri.str(), nullptr, nullptr).first();

    // The tree is only the path; the counting is done by Bench::count, not by a count() call in
    // the query.
    report(bench, "count(//item)", bench.build.compile(bench.anywhere(bench.build.step(XQStep::CHILD, "item"))), 20);
    ASTNode* person = bench.build.compile(bench.build.path(
        {bench.anywhere(bench.build.predicate(bench.build.step(XQStep::CHILD, "person"),
                                              bench.equals(bench.build.step(XQStep::ATTRIBUTE, "id"), "person0"))),
         bench.build.step(XQStep::CHILD, "name")}));
    report(bench, "//person[@id = \"person0\"]/name", person, 20);
    ASTNode* items = bench.build.compile(bench.anywhere(bench.build.predicate(
        bench.build.step(XQStep::CHILD, "item"),
        bench.equals(bench.build.step(XQStep::CHILD, "location"), "United States"))));
    report(bench, "//item[location = \"United States\"]", items, 20);

    // One child step: the nodes it yields are the only allocations it should make.
    ASTNode* children = bench.build.compile(bench.build.path(
        {bench.document(), bench.build.step(XQStep::CHILD, "site"), bench.build.step(XQStep::CHILD, "people"),
         bench.build.step(XQStep::CHILD, "person")}));
    bench.count(children);
    bench::allocations = 0;
    bench::counting = true;
    // Items and allocations come from the same pass, so 500 allocations over 250 items print as
    // 2.00. Creating the Result is counted too.
    const std::size_t n = bench.count(children);
    bench::counting = false;
    std::printf("%-45s %8.2f allocations per item  (%zu items)\n", "/site/people/person",
                double(bench::allocations) / double(n), n);
  }
  VantorPlatformUtils::terminate();
  return 0;
}
