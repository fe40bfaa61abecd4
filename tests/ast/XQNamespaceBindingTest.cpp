// Namespace bindings: the scope is in force for every pull and every
// deferred piece of event generation, and is left again on errors.
#include <vantor/ast/XQNamespaceBinding.hpp>
#include <vantor/context/impl/VantorNSResolverImpl.hpp>

#include "ast/ConstructorTest.hpp"
#include "support/EventRecorder.hpp"

namespace vt {
namespace {

class XQNamespaceBindingTest : public ConstructorTest {
protected:
  /// A binding of p to urn:p and the zero-length prefix to urn:d over `expr`.
  ASTNode* bind(ASTNode* expr) {
    XPath2MemoryManager* mm = build.mm();
    VantorNSResolverImpl* resolver = new (mm) VantorNSResolverImpl(mm, nullptr, context.getNSResolver());
    resolver->addNamespaceBinding(u"p", u"urn:p");
    resolver->addNamespaceBinding(u"", u"urn:d");
    return compile(new (mm) XQNamespaceBinding(resolver, expr, mm));
  }
};

TEST_F(XQNamespaceBindingTest, DeferredGenerationRunsInsideTheScope) {
  // A sequence hands its last member back as a generator for the caller to run.
  ASTNode* tree = bind(
      build.sequence({build.string("x"), computedElement(build.string("p:b")), computedElement(build.string("c"))}));
  EventRecorder recorder;
  EventGenerator::Ptr rest = tree->generateEvents(&recorder, dyn(), true, true);
  ASSERT_TRUE(rest.notNull());
  EventGenerator::run(rest, &recorder, dyn());
  EXPECT_EQ(recorder.events, (Texts{"atomic:x", "<p:b{urn:p}", "</p:b", "<c{urn:d}", "</c"}));
}

TEST_F(XQNamespaceBindingTest, ItemsPulledLateSeeTheBindings) {
  ASTNode* tree = bind(build.sequence({build.string("x"), computedElement(build.string("p:b"))}));
  const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* outer = dyn()->getNSResolver();
  Result result = tree->createResult(dyn(), 0);
  EXPECT_EQ(dyn()->getNSResolver(), outer);
  EXPECT_EQ(utf8(result->next(dyn())->asString(dyn())), "x");
  EXPECT_EQ(utf8(result->next(dyn())->asString(dyn())), "<p:b xmlns:p=\"urn:p\"/>");
  EXPECT_EQ(dyn()->getNSResolver(), outer);
  EXPECT_EQ(dyn()->getDefaultElementAndTypeNS(), nullptr);
}

TEST_F(XQNamespaceBindingTest, TheScopeIsLeftWhenAnErrorPasses) {
  context.setDefaultElementAndTypeNS(u"urn:outer");
  const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* staticOuter = context.getNSResolver();
  EXPECT_EQ(errorCode([&] { bind(element("q:b")); }), "XPST0081");
  EXPECT_EQ(context.getNSResolver(), staticOuter);
  EXPECT_EQ(utf8(context.getDefaultElementAndTypeNS()), "urn:outer");

  ASTNode* tree = bind(computedElement(build.string("q:b")));
  const XERCES_CPP_NAMESPACE::DOMXPathNSResolver* outer = dyn()->getNSResolver();
  EXPECT_EQ(errorCode([&] { events(tree); }), "XQDY0074");
  EXPECT_EQ(errorCode([&] { xml(tree); }), "XQDY0074");
  EXPECT_EQ(dyn()->getNSResolver(), outer);
  EXPECT_EQ(utf8(dyn()->getDefaultElementAndTypeNS()), "urn:outer");
}

}  // namespace
}  // namespace vt
