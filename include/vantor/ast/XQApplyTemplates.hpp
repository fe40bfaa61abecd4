// xsl:apply-templates: each selected node processed by the template rule
// that matches it best, or by the built-in rules.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>
#include <vantor/ast/XQTemplateArgument.hpp>
#include <vantor/context/AutoContextInfoReset.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/context/TemplateMode.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/memory/VantorAllocator.hpp>

#include <cstddef>
#include <optional>
#include <vector>

class VarStoreImpl;
class VariableStore;
class XQStep;
class XQUserFunction;

/// The match alternatives of a set of template rules in the order selection
/// tries them: the highest priority first and, among equal priorities, the
/// rule registered last (XSLT's recovery from ambiguous rules). Apply-templates
/// and the built-in rules select through it alone.
class TemplateRuleList {
public:
  explicit TemplateRuleList(XPath2MemoryManager* mm);

  /// Every match alternative of the templates of `templates` that have
  /// patterns (null entries skipped), ordered for selection.
  void assign(const UserFunctions& templates);
  /// The template of the first alternative whose template has a mode
  /// accepting `mode` (null: the default mode) and whose pattern matches
  /// `node`; null when none does. The patterns see `node` as the context item
  /// and the context's variable store; their errors pass through.
  const XQUserFunction* select(const Node::Ptr& node, const TemplateMode* mode, DynamicContext* context) const;
  /// Whether a template of the list reads the context size, so that its
  /// selection must be read ahead to know its length. Asked at run time
  /// only: a recursive template is typed in full only after its own body.
  bool usesContextSize() const;
  bool empty() const { return rules_.empty(); }

private:
  /// What a pattern's compiled form lets a match ask without evaluating it.
  struct Shape {
    /// The pattern read: null before the first trial.
    const ASTNode* pattern = nullptr;
    /// The innermost self step, whose test every candidate must pass; null
    /// when the pattern has none (an id() one).
    const XQStep* self = nullptr;
    /// The cheap conditions of the predicates around it, from the outermost in.
    unsigned int conditions = 0;
    /// Whether those are all the predicates, so that nothing is evaluated.
    bool cheap = false;

    static Shape of(const ASTNode* pattern);
  };

  /// The pattern is looked up when it is tried: typing may still replace it.
  /// Its shape is read on the first trial of the pattern in its final form.
  struct Rule {
    const XQUserFunction* function;
    std::size_t pattern;
    double priority;
    std::size_t order;
    mutable Shape shape;
  };

  /// Sets `focus` to the candidate's before the first pattern it evaluates.
  static bool matches(const Rule& rule, const Node::Ptr& node, DynamicContext* context,
                      std::optional<AutoContextInfoReset>& focus);

  std::vector<Rule, VantorAllocator<Rule>> rules_;
  // 0 not known yet, 1 no, 2 yes.
  mutable int usesContextSize_ = 0;
};

/// The select expression must give nodes (XTTE0520). The with-param values
/// are evaluated at most once, lazily, and seen by every template the call
/// runs, through the built-in rules too. A template body sees the node as
/// context item, its one-based position in the selection and, when a
/// candidate reads it, the selection's length (0 otherwise). While template
/// results are created and read, the context's current mode is the mode
/// applied; #current stands for the mode current when the result is created.
/// The built-in rules recurse through children without nesting results, so
/// a deep document costs no stack.
class XQApplyTemplates : public ASTNodeImpl {
public:
  /// `arguments` (may be null) and `mode` (null: the default mode) are
  /// adopted.
  XQApplyTemplates(ASTNode* select, VectorOfTemplateArguments* arguments, TemplateMode* mode, XPath2MemoryManager* mm);
  /// The copier's form: the candidates are copied.
  XQApplyTemplates(ASTNode* select, VectorOfTemplateArguments* arguments, TemplateMode* mode,
                   const UserFunctions& candidates, XPath2MemoryManager* mm);
  ~XQApplyTemplates() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == APPLY_TEMPLATES; }

  /// The select's node check, the argument names and values (XTSE0670 for a
  /// name given twice) and the mode.
  ASTNode* staticResolution(StaticContext* context) override;
  /// The candidates: every template rule of the context whose mode accepts
  /// this node's and one of whose patterns can match a selected node.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;
  /// Each template's events straight into `events`, in the walk the result
  /// makes, so that a node a template builds is not built and copied again.
  EventGenerator::Ptr generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                     bool preserveType) const override;

  /// Binds every argument's lazy value in `scope`.
  void evaluateArguments(VarStoreImpl& scope, DynamicContext* context) const;
  /// Runs `tp`: every parameter must have an argument of its name
  /// (XTSE0690 at `location` otherwise); arguments it does not declare are
  /// ignored. With a `scope`, the values are bound there already; without,
  /// they are evaluated into a new store over the current one. The result
  /// is the template instance's, created in that store.
  static Result executeTemplate(const XQUserFunction* tp, const VectorOfTemplateArguments* arguments,
                                const VariableStore* scope, DynamicContext* context, const LocationInfo* location);
  /// The push form of `executeTemplate`: the instance's events are pushed
  /// into `events` before the call returns.
  static void generateTemplate(const XQUserFunction* tp, const VectorOfTemplateArguments* arguments,
                               const VariableStore* scope, EventHandler* events, DynamicContext* context,
                               const LocationInfo* location, bool preserveNS, bool preserveType);

  ASTNode* getExpression() const { return select_; }
  void setExpression(ASTNode* select) { select_ = select; }
  VectorOfTemplateArguments* getArguments() const { return args_; }
  TemplateMode* getMode() const { return mode_; }
  /// In registration order; templates that cannot apply are null.
  const UserFunctions& getCandidates() const { return candidates_; }
  /// The candidates' rules, ordered on first use: typing may change the
  /// candidates many times before anything runs.
  const TemplateRuleList& getRules() const;
  /// The built-in rules' candidates: every template of the context with
  /// patterns, whatever its mode; worked out on first use.
  const TemplateRuleList& getBuiltInRules(DynamicContext* context) const;

private:
  ASTNode* select_;
  VectorOfTemplateArguments* args_;
  TemplateMode* mode_;
  UserFunctions candidates_;
  mutable TemplateRuleList rules_;
  mutable bool rulesKnown_ = false;
  // Derived from the context's templates when a built-in rule first recurses.
  mutable TemplateRuleList builtInRules_;
  mutable bool builtInRulesKnown_ = false;
};
