// Helpers of the DOM-store tests.
#include "xerces/DOMStoreTest.hpp"

#include <vantor/schema/DocumentCache.hpp>
#include <vantor/utils/XStr.hpp>

#include "support/TestSupport.hpp"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>

#include <filesystem>

// Parses XML with Xerces-C as an application would and hands the resulting DOM to the store
// through `createNode`. Each parser is kept in `parsers_`, because it owns the document the
// returned node refers to.
XERCES_CPP_NAMESPACE_USE

namespace vt {

// `dom` lives in the first base class, so it is already built when its address is passed on.
DOMStoreTest::DOMStoreTest() : StoreTest(&dom) {}

std::string DOMStoreTest::dataURI(const std::string& name) {
  return "file://" + std::filesystem::absolute(dataPath("xerces/" + name)).lexically_normal().generic_string();
}

Node::Ptr DOMStoreTest::wrapped(XercesDOMParser& parser) {
  DOMDocument* document = parser.getDocument();
  // Records a failure and returns an empty pointer, so callers may get null.
  if (document == nullptr) {
    ADD_FAILURE() << "Xerces-C made no document";
    return Node::Ptr();
  }
  return dom.createNode(document, &context);
}

Node::Ptr DOMStoreTest::application() {
  parsers_.push_back(std::make_unique<XercesDOMParser>());
  XercesDOMParser& parser = *parsers_.back();
  parser.setDoNamespaces(true);
  parser.setDoSchema(true);
  parser.setValidationScheme(XercesDOMParser::Val_Auto);
  parser.setCreateEntityReferenceNodes(true);
  parser.setCreateSchemaInfo(true);
  parser.parse(XStr(dataURI("app.xml").c_str()).str());
  return wrapped(parser);
}

Node::Ptr DOMStoreTest::applicationFromText(const std::string& xml) {
  parsers_.push_back(std::make_unique<XercesDOMParser>());
  XercesDOMParser& parser = *parsers_.back();
  parser.setDoNamespaces(true);
  parser.setCreateEntityReferenceNodes(true);
  parser.setCreateSchemaInfo(true);
  // The source reads the bytes of `xml`, which must stay alive until parse returns.
  MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "mem:app");
  parser.parse(source);
  return wrapped(parser);
}

void DOMStoreTest::importApplicationSchema() {
  // Pooling keeps the text alive after the temporary XStr is destroyed at the end of this
  // statement.
  const XMLCh* location = context.getMemoryManager()->getPooledString(XStr(dataURI("app.xsd").c_str()).str());
  VectorOfStrings locations({location}, VantorAllocator<const XMLCh*>(context.getMemoryManager()));
  context.getDocumentCache()->addSchemaLocation(u"", &locations, &context, nullptr);
}

}  // namespace vt
