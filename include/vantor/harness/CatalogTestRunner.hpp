// A test runner that keeps a catalog's declarations and resolves each case's inputs, for drivers that evaluate cases.
#pragma once

#include <vantor/harness/TestSuiteRunner.hpp>

#include <map>
#include <string>
#include <vector>

/// What the evaluation of one case produced. Strings are UTF-8.
struct TestOutcome {
  enum Kind {
    /// `text` is the serialised result.
    Result,
    /// `text` is the error message, which carries the W3C code.
    Error,
    /// The case could not be evaluated (a crash, the memory limit); `text` says why.
    Failure,
    /// The case was not run; `text` says why.
    Skip,
    /// The case ran past its time limit and was stopped; `text` says which.
    TimeOut,
  };
  Kind kind;
  std::string text;
};

/// The inputs of one case with the catalog's ids resolved to absolute URLs.
struct TestCaseInputs {
  /// The document that is the context item; empty when there is none.
  std::string contextItem;
  /// Variable name to the URL of the document bound to it (the value of fn:doc of that URL).
  std::map<std::string, std::string> documentVariables;
  /// Variable name to a URL bound as an xs:string: a document's URL or a collection's URI.
  std::map<std::string, std::string> uriVariables;
  /// Variable name to the URL of a query whose result is bound to it.
  std::map<std::string, std::string> queryVariables;
  /// Collection URI to its documents' URLs, for the collections named by `uriVariables`.
  std::map<std::string, std::vector<std::string>> collections;
  /// The documents of the default collection in catalog order.
  std::vector<std::string> defaultCollection;
  bool hasDefaultCollection = false;
  /// Module namespace URI to the module files (".xq" included) that an import of it loads.
  std::map<std::string, std::vector<std::string>> modules;
  /// Document URL to the URL of the schema that document is validated against,
  /// for every document above that the catalog ties to a schema.
  std::map<std::string, std::string> documentSchemas;
};

/// Keeps the sources, schemas, modules and collections of the catalog,
/// forwards groups to the listener and, per case: leaves out cases outside
/// the filters, skips cases the listener or `unsupportedReason` rejects,
/// resolves the inputs (a case naming an unknown id fails as a bad test),
/// calls `runCase`, which by default evaluates it and reports the verdict of
/// its outcome. A driver provides `evaluate` (and may refine
/// `unsupportedReason`); a driver that evaluates elsewhere (in parallel, in
/// other processes) overrides `runCase` to queue the case and reports the
/// outcomes through `reportOutcome` later, in catalog order.
class CatalogTestRunner : public TestSuiteRunner {
public:
  struct Source {
    std::string url;
    std::string schemaId;
  };
  struct Schema {
    std::string url;
    std::string namespaceURI;
  };

  explicit CatalogTestRunner(TestSuiteResultListener* listener);
  ~CatalogTestRunner() override;

  /// Runs only the cases whose name, or the name of an enclosing group,
  /// matches one of the patterns; a pattern ending in "*" matches by prefix.
  /// Without patterns every case runs.
  void addFilter(const std::string& pattern);

  void extraElementFound(const std::string& elementName,
                         const std::map<std::string, std::string>& attributes) override;
  void registerSource(const std::string& id, const std::string& url, const std::string& schemaId) override;
  void registerSchema(const std::string& id, const std::string& url, const std::string& namespaceURI) override;
  void registerModule(const std::string& id, const std::string& url) override;
  void openCollection(const std::string& id) override;
  void addToCollection(const std::string& collectionId, const std::string& documentId) override;
  void beginTestGroup(const std::string& name) override;
  void finishTestGroup() override;
  void executeTestCase(const TestCase& testCase) override;
  void setCatalogNamespace(const std::string& namespaceURI) override;

  /// Resolves the case's ids; false, with the unknown id named in `problem`, when one is not declared.
  bool resolveInputs(const TestCase& testCase, TestCaseInputs& inputs, std::string& problem) const;
  /// Reports the verdict on an outcome: compared for a result or an error, failed or skipped otherwise.
  void reportOutcome(const TestCase& testCase, const TestOutcome& outcome) const;
  /// Whether the filters let the case run, given the groups open now.
  bool isSelected(const TestCase& testCase) const;

  /// The URI under which a collection is bound to a variable.
  virtual std::string collectionURI(const std::string& collectionId) const;

  const std::map<std::string, Source>& getSources() const { return sources; }
  const std::map<std::string, Schema>& getSchemas() const { return schemas; }
  /// Target namespace to the schema files declared for it, for schema imports.
  std::map<std::string, std::vector<std::string>> getSchemaLocations() const;
  const std::string& getCatalogNamespace() const { return catalogNamespace; }
  /// The names of the open groups, outermost first.
  std::vector<std::string> getGroupPath() const;

protected:
  /// Evaluates one case with its inputs; must not raise.
  virtual TestOutcome evaluate(const TestCase& testCase, const TestCaseInputs& inputs) = 0;
  /// Why the case cannot run here (a feature this engine lacks); empty to run it.
  virtual std::string unsupportedReason(const TestCase& testCase) const;
  /// A selected case that is neither skipped nor a bad test, with its inputs
  /// resolved; the record is the reader's and is reused after the call.
  virtual void runCase(const TestCase& testCase, const TestCaseInputs& inputs);

private:
  struct Group {
    std::string name;
    bool announced;
  };
  void announceGroups();
  bool resolveDocument(const std::string& id, TestCaseInputs& inputs, std::string& url, std::string& problem) const;
  bool resolveCollection(const std::string& id, std::vector<std::string>& urls, TestCaseInputs& inputs,
                         std::string& problem) const;

  std::vector<std::string> filters;
  std::map<std::string, Source> sources;
  std::map<std::string, Schema> schemas;
  /// Module id to its file's URL.
  std::map<std::string, std::string> modules;
  /// Collection id to its documents' source ids.
  std::map<std::string, std::vector<std::string>> collections;
  std::vector<Group> groups;
  std::string catalogNamespace;
};
