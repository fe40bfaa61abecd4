// Runs one case of the W3C XQuery Test Suite through the engine, with its documents, collections, modules and schemas.
#pragma once

#include <vantor/harness/CatalogTestRunner.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/simple-api/Vantor.hpp>

class VantorConfiguration;

#include <map>
#include <set>
#include <string>
#include <vector>

/// Evaluates each case in contexts of its own and keeps nothing between
/// cases. The query is compiled from its file (the file's URL is the static
/// base URI) with the implicit timezone -05:00 the expected results assume;
/// documents are bound to their variables and to the context item, collection
/// URIs and the default collection answer with the catalog's documents, a
/// module import finds the catalog's module files by namespace, and a schema
/// import without a usable location finds the catalog's schema of that
/// namespace (documents read after it are validated against it). A document
/// the catalog ties to a schema is read validated: its schema is imported
/// for the query when the query does not import it itself. An XSLT case
/// compiles its stylesheet instead of a query.
/// The documents the states of one update case have read, by absolute URI:
/// a later state sees them as the earlier ones left them in memory, type
/// annotations included, which reading the written files again would not.
struct StateDocuments {
  std::map<std::u16string, Node::Ptr> documents;
};

class CaseEvaluator {
public:
  /// `schemaLocations`: target namespace to the schema files of the catalog;
  /// `configuration` (not owned; null for the default) chooses the node store.
  /// Queries are compiled as `language` (with the Update or Full-Text bit for those suites).
  CaseEvaluator(std::map<std::string, std::vector<std::string>> schemaLocations, VantorConfiguration* configuration,
                Vantor::Language language = Vantor::LANG_XQUERY);

  /// The serialised result, or the error message (which carries the code);
  /// a Failure for an exception from outside the query-error family. Never
  /// raises.
  /// With `kept`, documents are read from it and entered into it.
  TestOutcome evaluate(const TestCase& testCase, const TestCaseInputs& inputs, StateDocuments* kept = nullptr) const;

private:
  TestOutcome run(const TestCase& testCase, const TestCaseInputs& inputs, StateDocuments* kept) const;
  /// A stylesheet (its URL the base URI) over its source document, its
  /// parameters bound as untyped values, from its entry template if it names one.
  TestOutcome runStylesheet(const TestCase& testCase, const TestCaseInputs& inputs) const;
  /// The target namespaces of the schemas of the case's documents.
  std::set<std::string> typedNamespaces(const TestCaseInputs& inputs) const;

  std::map<std::string, std::vector<std::string>> schemaLocations_;
  VantorConfiguration* configuration_;
  Vantor::Language language_;
};
