// The "XPath2" implementation as an application meets it: the registry,
// features, the LS parser with its grammar pools, and document clones.
#include "DOMApplication.hpp"

#include <vantor/dom-api/VantorImplementation.hpp>
#include <vantor/dom-api/impl/VantorDocumentImpl.hpp>
#include <vantor/utils/VantorPlatformUtils.hpp>

#include <xercesc/framework/XMLGrammarPoolImpl.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <gtest/gtest.h>

#include <memory>

// Checks the implementation registered for "XPath2" from lookup to use: that the registry returns
// the library's own instance, which feature strings it accepts, and that the documents it creates,
// parses and clones are VantorDocumentImpl objects able to evaluate XPath 2. Most checks go
// through the registry or the helpers of domapp, and isTrue evaluates an expression as the final
// proof that a document works. One test ends and restarts the library, so it has to leave it
// initialised for the tests that follow.
XERCES_CPP_NAMESPACE_USE
using namespace domapp;

namespace {

// The result is null when the document is of another class, which the tests use as their class
// check.
VantorDocumentImpl* vantorDocument(DOMDocument* document) {
  return dynamic_cast<VantorDocumentImpl*>(document);
}

// Prefixes as the document element binds them.
bool isTrue(DOMDocument* document, const XMLCh* expression) {
  // Declared before the result, so the resolver is destroyed after it.
  std::unique_ptr<DOMXPathNSResolver, Releaser> resolver(document->createNSResolver(document->getDocumentElement()));
  Result result(document->evaluate(expression, document, resolver.get(), DOMXPathResult::FIRST_RESULT_TYPE, nullptr));
  return result->getBooleanValue();
}

}  // namespace

TEST(VantorImplementation, RegistryGivesTheInstanceForXPath2) {
  EXPECT_EQ(xpath2(), VantorImplementation::getDOMImplementationImpl());
  EXPECT_EQ(DOMImplementationRegistry::getDOMImplementation(u"xpath2 3.0"),
            VantorImplementation::getDOMImplementationImpl());

  // The list belongs to the caller and is released by the unique_ptr; the implementations in it
  // are not.
  std::unique_ptr<DOMImplementationList, Releaser> list(DOMImplementationRegistry::getDOMImplementationList(u"XPath2"));
  bool found = false;
  for (XMLSize_t i = 0; i < list->getLength(); ++i) found = found || list->item(i) == xpath2();
  EXPECT_TRUE(found);
}

// An application that keeps Xerces-C up past the library's own end still
// finds a live instance in the registry, and one only once the library is back.
TEST(VantorImplementation, RegistryOutlivesTheLibrary) {
  // Xerces-C counts its initialisations, so this extra one keeps it running while the library is
  // terminated. The Terminate call below gives it back.
  XMLPlatformUtils::Initialize();
  VantorPlatformUtils::terminate();
  EXPECT_EQ(VantorImplementation::getDOMImplementationImpl(), nullptr);
  DOMImplementation* left = DOMImplementationRegistry::getDOMImplementation(u"XPath2");
  ASSERT_NE(left, nullptr);
  EXPECT_TRUE(left->hasFeature(u"XPath2", u"3.0"));

  // The library comes back before the extra Xerces-C reference is dropped, so Xerces-C stays up
  // throughout. In the other order it could shut down in between and take the registry with it.
  VantorPlatformUtils::initialize();
  XMLPlatformUtils::Terminate();
  std::unique_ptr<DOMImplementationList, Releaser> list(DOMImplementationRegistry::getDOMImplementationList(u"XPath2"));
  XMLSize_t ours = 0;
  // Counts matches instead of stopping at the first, so that a second registration of the same
  // instance would show as 2.
  for (XMLSize_t i = 0; i < list->getLength(); ++i) ours += list->item(i) == xpath2() ? 1 : 0;
  EXPECT_EQ(ours, 1u);
  EXPECT_EQ(xpath2(), VantorImplementation::getDOMImplementationImpl());
  Document document(DOMImplementationRegistry::getDOMImplementation(u"XPath2")->createDocument(u"urn:x", u"x:root", nullptr));
  EXPECT_TRUE(isTrue(document.get(), u"exists(/*:root)"));
}

TEST(VantorImplementation, HasFeature) {
  struct Case {
    const XMLCh* feature;
    const XMLCh* version;
    bool expected;
  };
  // Xerces-C's own implementation supplies the expected answer for version 2.0, so that row checks
  // the delegation. The last assertion of the test then pins the answer itself to false.
  DOMImplementation* xerces = DOMImplementation::getImplementation();
  const Case cases[] = {
      {u"XPath2", nullptr, true},
      {u"xpath2", nullptr, true},
      {u"XPATH2", u"", true},
      {u"XPath2", u"3.0", true},
      // Any other version is Xerces-C's to answer.
      {u"XPath2", u"2.0", xerces->hasFeature(u"XPath2", u"2.0")},
      {u"Core", u"2.0", true},
      {u"NoSuchFeature", nullptr, false},
      {nullptr, nullptr, false},
  };
  VantorImplementation* implementation = VantorImplementation::getDOMImplementationImpl();
  for (const Case& c : cases) {
    SCOPED_TRACE(utf8(c.feature) + " " + utf8(c.version));
    EXPECT_EQ(implementation->hasFeature(c.feature, c.version), c.expected);
  }
  EXPECT_FALSE(implementation->hasFeature(u"XPath2", u"2.0"));
}

// The string is read as features, each with an optional version, and all of them must be
// supported: "Core 2.0 XPath2 3.0" is found, while "XPath2 NoSuchFeature" fails on its second
// name. A null or empty string asks for nothing and so matches.
TEST(VantorImplementation, GetDOMImplementationWalksFeaturesAndVersions) {
  struct Case {
    const XMLCh* features;
    bool found;
  };
  const Case cases[] = {
      {u"", true},
      {nullptr, true},
      {u"XPath2", true},
      {u"xpath2", true},
      {u"XPath2 3.0", true},
      {u"XPath2 2.0", false},
      {u"Core 2.0 XPath2 3.0", true},
      {u"XPath2 NoSuchFeature", false},
      {u"NoSuchFeature", false},
  };
  VantorImplementation* implementation = VantorImplementation::getDOMImplementationImpl();
  for (const Case& c : cases) {
    SCOPED_TRACE(utf8(c.features));
    EXPECT_EQ(implementation->getDOMImplementation(c.features), c.found ? implementation : nullptr);
    std::unique_ptr<DOMImplementationList, Releaser> list(implementation->getDOMImplementationList(c.features));
    // Has to be an ASSERT, since item 0 is read next and an empty list has none.
    ASSERT_EQ(list->getLength(), c.found ? 1u : 0u);
    if (c.found) {
      EXPECT_EQ(list->item(0), implementation);
    }
  }
}

TEST(VantorImplementation, AsynchronousParserIsRefused) {
  const RaisedError error = errorOf([] {
    xpath2()->createLSParser(DOMImplementationLS::MODE_ASYNCHRONOUS, nullptr);
  });
  EXPECT_EQ(error.code, DOMException::NOT_SUPPORTED_ERR);
}

TEST(VantorImplementation, CreatedDocumentsEvaluateXPath2) {
  DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(u"XPath2");
  Document document(implementation->createDocument(u"urn:x", u"x:root", nullptr));
  ASSERT_NE(vantorDocument(document.get()), nullptr);
  EXPECT_TRUE(isTrue(document.get(), u"exists(/*:root) and 1 + 1 = 2"));
}

TEST(VantorBuilder, PSVIParseMovesTheGrammarsIntoTheDocument) {
  Document typed = parseTyped(/*psvi=*/true);
  ASSERT_NE(vantorDocument(typed.get()), nullptr);
  EXPECT_NE(vantorDocument(typed.get())->getGrammarPool(), nullptr);
  // The attribute's type derives from xs:date in the document's own schema.
  EXPECT_TRUE(isTrue(typed.get(), u"data(/r/@d) instance of xs:date"));

  // Without PSVI the same file gives a document with no grammar pool and no schema types, so the
  // attribute's value is untyped and no longer an instance of xs:date.
  Document untyped = parseTyped(/*psvi=*/false);
  ASSERT_NE(vantorDocument(untyped.get()), nullptr);
  EXPECT_EQ(vantorDocument(untyped.get())->getGrammarPool(), nullptr);
  EXPECT_FALSE(isTrue(untyped.get(), u"data(/r/@d) instance of xs:date"));
}

TEST(VantorBuilder, CallersPoolStaysTheCallers) {
  // Declared outside the inner block so that it outlives the document that took its grammars. The
  // checks after the block would fail if the document had taken the pool itself.
  std::unique_ptr<XMLGrammarPool> pool(new XMLGrammarPoolImpl(XMLPlatformUtils::fgMemoryManager));
  {
    Document typed = parseTyped(/*psvi=*/true, pool.get());
    EXPECT_TRUE(isTrue(typed.get(), u"data(/r/@d) instance of xs:date"));
  }
  // Parser and document are gone; the pool, whose grammars went to the document, is still whole.
  EXPECT_FALSE(pool->getGrammarEnumerator().hasMoreElements());
  EXPECT_NE(pool->getURIStringPool(), nullptr);
}

TEST(VantorDocument, CloneNode) {
  Document source = parse(
      u"<?xml version='1.1' encoding='ISO-8859-1' standalone='yes'?><!--first--><r><a>1</a></r><?pi last?>");
  source->setXmlVersion(u"1.1");
  struct Case {
    bool deep;
    const char* children;
  };
  // Children are compared as node names, each followed by a space. The shallow clone has none, yet
  // the encoding, version and standalone checks below run for both rows, so those properties
  // belong to the document node and not to the deep copy.
  const Case cases[] = {{false, ""}, {true, "#comment r pi "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deep);
    // Cloning a document node gives a document, which makes the downcast from DOMNode valid. The
    // clone has no owner but the caller, hence the Document wrapper.
    Document clone(static_cast<DOMDocument*>(source->cloneNode(c.deep)));
    ASSERT_NE(vantorDocument(clone.get()), nullptr);
    EXPECT_EQ(vantorDocument(clone.get())->getGrammarPool(), nullptr);
    EXPECT_EQ(utf8(clone->getXmlEncoding()), "ISO-8859-1");
    EXPECT_EQ(utf8(clone->getXmlVersion()), "1.1");
    EXPECT_TRUE(clone->getXmlStandalone());
    std::string children;
    for (DOMNode* child = clone->getFirstChild(); child != nullptr; child = child->getNextSibling())
      children += utf8(child->getNodeName()) + " ";
    EXPECT_EQ(children, c.children);
    if (c.deep) {
      EXPECT_TRUE(isTrue(clone.get(), u"/r/a = 1"));
    }
  }
}
