// What the apply-templates nodes of one module share while they are typed.
#pragma once

#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/context/StaticContext.hpp>

#include <map>
#include <memory>
#include <string>

class TemplateMode;
class XPath2MemoryManager;

/// Each apply-templates may reach every template rule of its mode, and the
/// rules are typed again until their analyses settle, so typing every node
/// on its own would read every rule once per node and round. The nodes of
/// one module share the reading instead: per requested mode and kinds of
/// selected node, the candidates and the union of their analyses, and per
/// mode the union over all its rules (what the built-in rules may reach),
/// each made on first request from the analyses of that moment and kept
/// until `clear`. The module clears it whenever those analyses may change.
class TemplateTypingCache {
public:
  /// The analyses live in `mm`, which must outlive the cache.
  explicit TemplateTypingCache(XPath2MemoryManager* mm);
  ~TemplateTypingCache();
  TemplateTypingCache(const TemplateTypingCache&) = delete;
  TemplateTypingCache& operator=(const TemplateTypingCache&) = delete;

  void clear();

  /// One set of templates a call may run.
  struct Reach {
    /// Every template of the list in registration order, null where it
    /// cannot run: no pattern, another mode, or no pattern whose type
    /// overlaps the selection's. Empty for a mode's whole set.
    UserFunctions candidates;
    /// The union of the analyses of the templates run, as
    /// `XQTemplateArgument::typeCall` makes it before the call's own parts.
    StaticAnalysis analysis;

    explicit Reach(XPath2MemoryManager* mm);
  };

  /// The templates of `templates` (a context's template rules) that a call
  /// in `mode` (null: the default mode) may run on nodes of the kinds of
  /// `selectedKinds` (static type flags).
  const Reach& candidates(const UserFunctions& templates, const TemplateMode* mode, unsigned int selectedKinds);
  /// Every template of `templates` with patterns that accepts `mode`.
  const Reach& modeTemplates(const UserFunctions& templates, const TemplateMode* mode);

private:
  Reach& entry(const UserFunctions& templates, const TemplateMode* mode, bool wholeMode, unsigned int selectedKinds,
               bool& made);

  XPath2MemoryManager* mm_;
  /// The list the entries were made from; another one clears them.
  const UserFunctions* templates_ = nullptr;
  std::map<std::u16string, std::unique_ptr<Reach>> entries_;
};
