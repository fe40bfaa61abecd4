// Fixture of the DOM-store tests: a context over the DOM store's
// configuration, and an application's DOM parsed by Xerces-C itself.
#pragma once

#include <vantor/xerces/XercesConfiguration.hpp>

#include "fastxdm/StoreTestSupport.hpp"

#include <xercesc/parsers/XercesDOMParser.hpp>

#include <memory>
#include <string>
#include <vector>

namespace vt {

namespace detail {
/// Built before the context, which keeps a pointer to it.
struct DOMConfigurationHolder {
  XercesConfiguration dom;
};
}  // namespace detail

class DOMStoreTest : protected detail::DOMConfigurationHolder, public StoreTest {
protected:
  DOMStoreTest();

  /// tests/data/xerces/app.xml as an application parses it: entity
  /// references kept, validated against app.xsd with PSVI, wrapped by
  /// `createNode`. The parser owns the DOM and lives as long as the test.
  Node::Ptr application();
  /// `xml` parsed by Xerces-C with namespaces and type information, without validation.
  Node::Ptr applicationFromText(const std::string& xml);
  /// Imports app.xsd into the context, so that it knows the schema's types.
  void importApplicationSchema();
  /// The file URI of tests/data/xerces/`name`.
  static std::string dataURI(const std::string& name);

private:
  Node::Ptr wrapped(XERCES_CPP_NAMESPACE::XercesDOMParser& parser);

  std::vector<std::unique_ptr<XERCES_CPP_NAMESPACE::XercesDOMParser>> parsers_;
};

}  // namespace vt
