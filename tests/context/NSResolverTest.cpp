// The namespace binding table: prebound prefixes, chains, undeclarations,
// reverse lookups and the forbidden bindings.
#include <vantor/context/VantorNSResolver.hpp>
#include <vantor/context/impl/VantorNSResolverImpl.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/exceptions/LocationInfo.hpp>
#include <vantor/memory/XPath2MemoryManagerImpl.hpp>

#include "support/TestSupport.hpp"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <gtest/gtest.h>

#include <string>

// Builds chains of namespace resolvers in one memory manager and asks them questions in both
// directions, prefix to URI and URI to prefix. A forward lookup tries the resolver's own table,
// then its DOM node if it has one, then its parent. A reverse lookup gives back a prefix only if
// that prefix still resolves to the URI at the resolver that was asked, so a rebound or undeclared
// prefix is withheld. The last two tests need no resolver object: they call the static check for
// reserved bindings.
XERCES_CPP_NAMESPACE_USE

namespace {

class NSResolverTest : public ::testing::Test {
protected:
  // The object is placed in mm and also works with it, so a test that ends without calling
  // release() leaves the memory to the fixture's manager.
  VantorNSResolverImpl* make() { return new (&mm) VantorNSResolverImpl(&mm); }
  VantorNSResolverImpl* make(const DOMXPathNSResolver* parent) { return new (&mm) VantorNSResolverImpl(&mm, parent); }

  XPath2MemoryManagerImpl mm;
};

TEST_F(NSResolverTest, TheRootResolverPrebindsXmlAndXmlns) {
  VantorNSResolverImpl* root = make();
  EXPECT_EQ(vt::u16(root->lookupNamespaceURI(u"xml")), vt::u16(XMLUni::fgXMLURIName));
  EXPECT_EQ(vt::u16(root->lookupNamespaceURI(u"xmlns")), vt::u16(XMLUni::fgXMLNSURIName));
  EXPECT_EQ(root->lookupNamespaceURI(u"p"), nullptr);
  // A null prefix asks for the default namespace; with none declared the answer is null, not an
  // error.
  EXPECT_EQ(root->lookupNamespaceURI(nullptr), nullptr);
  EXPECT_EQ(vt::utf8(root->lookupPrefix(XMLUni::fgXMLURIName)), "xml");
  root->release();
}

TEST_F(NSResolverTest, AChildWithoutBindingsAnswersAsItsParent) {
  VantorNSResolverImpl* parent = make();
  parent->addNamespaceBinding(u"p", u"urn:p");
  // A null prefix declares the default namespace. It is read back below with "", so null and ""
  // have to address the same entry.
  parent->addNamespaceBinding(nullptr, u"urn:default");
  VantorNSResolverImpl* child = make(parent);
  EXPECT_EQ(vt::utf8(child->lookupNamespaceURI(u"p")), "urn:p");
  EXPECT_EQ(vt::utf8(child->lookupNamespaceURI(u"")), "urn:default");
  EXPECT_EQ(vt::utf8(child->lookupNamespaceURI(u"xml")), vt::utf8(XMLUni::fgXMLURIName));
  EXPECT_EQ(vt::utf8(child->lookupPrefix(u"urn:p")), "p");
  EXPECT_EQ(child->lookupPrefix(u"urn:none"), nullptr);
}

TEST_F(NSResolverTest, AnEmptyURIHidesTheParentsBinding) {
  VantorNSResolverImpl* parent = make();
  parent->addNamespaceBinding(u"p", u"urn:p");
  VantorNSResolverImpl* child = make(parent);
  // The child has to remember the undeclaration: if it merely had no entry for p, the lookup would
  // fall through to the parent and return urn:p.
  child->addNamespaceBinding(u"p", u"");
  EXPECT_EQ(child->lookupNamespaceURI(u"p"), nullptr);
  EXPECT_EQ(child->lookupPrefix(u"urn:p"), nullptr);  // p no longer resolves to it here
  // A null URI undeclares just as "" does, and q may be undeclared although nothing ever bound it.
  child->addNamespaceBinding(u"q", nullptr);
  EXPECT_EQ(child->lookupNamespaceURI(u"q"), nullptr);
  // p and q are both undeclared by now, so a reverse lookup that compared stored text alone could
  // hand back one of them.
  EXPECT_EQ(child->lookupPrefix(u"[[]]{}"), nullptr);  // the marker is not a namespace
}

TEST_F(NSResolverTest, RebindingKeepsTheSecondURI) {
  VantorNSResolverImpl* r = make();
  r->addNamespaceBinding(u"p", u"urn:one");
  r->addNamespaceBinding(u"p", u"urn:two");
  EXPECT_EQ(vt::utf8(r->lookupNamespaceURI(u"p")), "urn:two");
  // The replaced URI must be gone from the reverse direction too, or p would be offered for a
  // namespace it no longer means.
  EXPECT_EQ(r->lookupPrefix(u"urn:one"), nullptr);
  r->addNamespaceBinding(u"q", u"urn:two");
  // Two prefixes now share urn:two. Which one is returned is left open, so callers must not depend
  // on it.
  const std::string prefix = vt::utf8(r->lookupPrefix(u"urn:two"));
  EXPECT_TRUE(prefix == "p" || prefix == "q") << prefix;
}

TEST_F(NSResolverTest, APrefixReboundHereIsNotTakenFromTheParent) {
  VantorNSResolverImpl* parent = make();
  parent->addNamespaceBinding(u"p", u"urn:outer");
  VantorNSResolverImpl* child = make(parent);
  child->addNamespaceBinding(u"p", u"urn:inner");
  // The parent alone would answer p, but in the child p means urn:inner, so a name written with it
  // would land in the wrong namespace.
  EXPECT_EQ(child->lookupPrefix(u"urn:outer"), nullptr);
  EXPECT_EQ(vt::utf8(child->lookupPrefix(u"urn:inner")), "p");
  // A second prefix that the child does not redefine makes urn:outer reachable again.
  child->addNamespaceBinding(u"o", u"urn:outer");
  EXPECT_EQ(vt::utf8(child->lookupPrefix(u"urn:outer")), "o");
}

TEST_F(NSResolverTest, ADomNodeAnswersBeforeTheParentAndIsCheckedAgainstTheTable) {
  DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(u"LS");
  DOMDocument* doc = impl->createDocument(u"urn:doc", u"d:root", nullptr);
  DOMElement* root = doc->getDocumentElement();
  // The declarations are set as attributes in the xmlns namespace, since that is what makes the
  // DOM treat them as namespace bindings in its own lookups.
  root->setAttributeNS(XMLUni::fgXMLNSURIName, u"xmlns:d", u"urn:doc");
  root->setAttributeNS(XMLUni::fgXMLNSURIName, u"xmlns:e", u"urn:e");

  VantorNSResolverImpl* parent = make();
  // The parent binds d to a different URI, so the answer shows which of the two was asked first.
  parent->addNamespaceBinding(u"d", u"urn:parent");
  VantorNSResolverImpl* r = new (&mm) VantorNSResolverImpl(&mm, root, parent);
  EXPECT_EQ(vt::utf8(r->lookupNamespaceURI(u"d")), "urn:doc");
  EXPECT_EQ(vt::utf8(r->lookupPrefix(u"urn:e")), "e");
  // The resolver's own table outranks the node. The element still declares e as urn:e, yet the
  // reverse lookup must refuse e because it now resolves to urn:rebound.
  r->addNamespaceBinding(u"e", u"urn:rebound");
  EXPECT_EQ(vt::utf8(r->lookupNamespaceURI(u"e")), "urn:rebound");
  EXPECT_EQ(r->lookupPrefix(u"urn:e"), nullptr);
  // This destroys the element that r was given, so r must not be asked anything after this point.
  doc->release();

  // A resolver made by the manager with a null parent is a root as well and has to know xml
  // without being told.
  VantorNSResolver* fromArena = mm.createNSResolver(nullptr);
  EXPECT_EQ(vt::utf8(fromArena->lookupNamespaceURI(u"xml")), vt::utf8(XMLUni::fgXMLURIName));
  fromArena->release();
}

// One call of the check with its expected outcome. A null prefix stands for the default namespace.
struct BindingCase {
  const char16_t* prefix;
  const char16_t* uri;
  const char* reason;  // nullptr: accepted
};

const char16_t xmlURI[] = u"http://www.w3.org/XML/1998/namespace";
// The prefix is tested before the URI: xml paired with its own URI yields the message about
// prefixes, while p with that URI yields the one about the namespace. The comparison is
// case-sensitive, so XML passes, and undeclaring p with "" is allowed.
const BindingCase bindingCases[] = {
    {u"xml", xmlURI, "The prefixes 'xmlns' and 'xml' cannot be used in a namespace declaration [err:XQST0070]"},
    {u"xml", u"urn:x", "The prefixes 'xmlns' and 'xml' cannot be used in a namespace declaration [err:XQST0070]"},
    {u"xmlns", u"urn:x", "The prefixes 'xmlns' and 'xml' cannot be used in a namespace declaration [err:XQST0070]"},
    {u"xmlns", nullptr, "The prefixes 'xmlns' and 'xml' cannot be used in a namespace declaration [err:XQST0070]"},
    {u"p", xmlURI, "The 'http://www.w3.org/XML/1998/namespace' namespace cannot be bound to any prefix [err:XQST0070]"},
    {nullptr, xmlURI,
     "The 'http://www.w3.org/XML/1998/namespace' namespace cannot be bound to any prefix [err:XQST0070]"},
    {u"p", u"urn:p", nullptr},
    {nullptr, u"urn:default", nullptr},
    {u"p", u"", nullptr},
    {u"XML", u"urn:x", nullptr},
};

TEST(VantorNSResolverImpl, ForbiddenBindingCheck) {
  for (const BindingCase& c : bindingCases) {
    SCOPED_TRACE(vt::utf8(c.prefix) + " = " + vt::utf8(c.uri));
    const std::string reason =
        vt::errorReason([&] { VantorNSResolverImpl::forbiddenBindingCheck(c.prefix, c.uri, nullptr); });
    // An accepted pair throws nothing, for which errorReason has to return an empty string.
    EXPECT_EQ(reason, c.reason != nullptr ? c.reason : "");
  }
}

TEST(VantorNSResolverImpl, ForbiddenBindingsAreStaticErrorsAtTheGivenLocation) {
  const LocationInfo where(u"query.xq", 3, 14);
  try {
    // A null URI does not excuse a reserved prefix: even undeclaring xml is refused.
    VantorNSResolverImpl::forbiddenBindingCheck(u"xml", nullptr, &where);
    FAIL() << "no error";
  } catch (const StaticErrorException& e) {
    EXPECT_EQ(vt::utf8(e.getOperation()), "VantorNSResolverImpl::forbiddenBindingCheck");
    EXPECT_EQ(e.getQueryLine(), 3u);
    EXPECT_EQ(e.getQueryColumn(), 14u);
  }
}

}  // namespace
