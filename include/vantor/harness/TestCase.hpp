// The record of one conformance test case (or one state of an update test case) as the catalog reader fills it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

/// All strings hold UTF-8. Maps iterate in byte-wise key order, which the
/// comparison and the reports rely on.
struct TestCase {
  std::string name;
  std::string description;
  /// True when the record is one `state` of an update test case.
  bool stateStep = false;
  bool xslt = false;
  /// The state's `time` attribute; -1 when the record is no state.
  std::int32_t stateTime = -1;
  /// Absolute URL of the query or stylesheet file.
  std::string queryURL;
  /// The file's bytes as they stand, or "#Not found".
  std::string query;
  /// Source id of the context item (an absolute URL for XSLT cases).
  std::string contextItem;
  /// Collection id of the default collection.
  std::string defaultCollection;
  std::string templateName;
  /// Variable name to source id.
  std::map<std::string, std::string> inputURIs;
  /// Variable name to source id.
  std::map<std::string, std::string> inputFiles;
  /// Variable name to the absolute URL of the query giving its value.
  std::map<std::string, std::string> inputQueries;
  /// Stylesheet parameter qname to its value text.
  std::map<std::string, std::string> params;
  /// Absolute URL of an expected-result file to its comparison method.
  std::map<std::string, std::string> outputFiles;
  /// Module namespace URI and module id, in catalog order.
  std::vector<std::pair<std::string, std::string>> modules;
  /// Auxiliary resources (stop-word lists, thesauri, stemming dictionaries)
  /// as role and source id, in catalog order.
  std::vector<std::pair<std::string, std::string>> auxURIs;
  /// Expected error codes in catalog order; "*" accepts any error.
  std::vector<std::string> expectedErrors;
};
