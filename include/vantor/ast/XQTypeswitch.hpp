// The typeswitch expression, which the parser also builds for instance of:
// its operand is evaluated once and the first case whose type the value
// matches (or the default) is evaluated.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>
#include <vantor/ast/StaticType.hpp>
#include <vantor/exceptions/LocationInfo.hpp>
#include <vantor/memory/VantorAllocator.hpp>

#include <xercesc/util/XMemory.hpp>

#include <vector>

class Sequence;
class SequenceType;

/// Static typing removes the cases that can never match, turns a case that
/// always matches into the default and, when only the default is left,
/// becomes the default's expression or a let binding of its variable. An
/// operand that depends on nothing dynamic chooses its case at compile time.
class XQTypeswitch : public ASTNodeImpl {
public:
  /// One case, or the default (no sequence type). Allocated from the query's
  /// arena (`new (mm) Case(...)`); its location is the case's place in the query.
  class Case : public LocationInfo, public XERCES_CPP_NAMESPACE::XMemory {
  public:
    /// `qname` null: the case binds no variable. `type` (not owned, shared by
    /// copies) null for the default case.
    Case(const XMLCh* qname, SequenceType* type, ASTNode* expr);
    /// All parts given (the tree copier).
    Case(const XMLCh* qname, const XMLCh* uri, const XMLCh* name, SequenceType* type, const StaticType& staticType,
         bool isExact, ASTNode* expr);
    ~Case();
    Case(const Case&) = delete;
    Case& operator=(const Case&) = delete;

    /// The sequence type with its static type, the expression, then the
    /// variable's prefix (XPST0081 for an unbound one), at the case's location.
    void staticResolution(StaticContext* context);
    /// Adds this case to the typeswitch's analysis `result`; raises XUST0001
    /// for an updating case among non-updating ones. A variable the
    /// expression never reads is forgotten (its QName becomes null).
    void staticTyping(const StaticAnalysis& operandAnalysis, StaticContext* context, StaticAnalysis& result,
                      bool& allPossiblyUpdating, bool first);

    /// Gives the expression and the case back to the memory manager.
    void release();

    /// Whether the case binds its variable.
    bool isVariableUsed() const { return qname_ != nullptr; }
    const XMLCh* getQName() const { return qname_; }
    const XMLCh* getURI() const { return uri_; }
    const XMLCh* getName() const { return name_; }
    SequenceType* getSequenceType() const { return seqType_; }
    const StaticType& getStaticType() const { return staticType_; }
    bool getIsExact() const { return isExact_; }
    ASTNode* getExpression() const { return expr_; }
    void setExpression(ASTNode* expr) { expr_ = expr; }

  private:
    const XMLCh* qname_;
    const XMLCh* uri_;
    const XMLCh* name_;
    SequenceType* seqType_;
    StaticType staticType_;
    bool isExact_;
    ASTNode* expr_;
  };

  typedef std::vector<Case*, VantorAllocator<Case*>> Cases;

  /// The cases are copied in query order; the typeswitch owns them, the
  /// default case and the operand.
  XQTypeswitch(ASTNode* expr, const Cases& cases, Case* defaultCase, XPath2MemoryManager* mm);
  ~XQTypeswitch() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == TYPESWITCH; }

  ASTNode* staticResolution(StaticContext* context) override;
  /// Runs after the static typer has typed the operand and every case's
  /// expression (declaring each case's variable around it). XUST0001 for an
  /// updating operand.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;
  /// A closure generator over the chosen case's expression.
  EventGenerator::Ptr generateEvents(EventHandler* events, DynamicContext* context, bool preserveNS,
                                     bool preserveType) const override;
  PendingUpdateList createUpdateList(DynamicContext* context) const override;

  /// Reads the operand completely, then returns the first case it matches
  /// (the default when none does); `value` receives the operand's value when
  /// the chosen case binds a variable.
  const Case* chooseCase(DynamicContext* context, Sequence& value) const;

  ASTNode* getExpression() const { return expr_; }
  void setExpression(ASTNode* expr) { expr_ = expr; }
  Cases& getCases() { return cases_; }
  const Cases& getCases() const { return cases_; }
  Case* getDefaultCase() const { return default_; }

private:
  /// The analysis from the operand and every case, the default first.
  void typeCases(StaticContext* context);
  /// Keeps only the case the constant operand chooses, as the default.
  void chooseNow(StaticContext* context);
  /// Drops the cases the operand's type rules out; false when none went.
  bool pruneByType();
  /// A lone default as its expression or a let binding; the node itself
  /// when the operand forbids folding.
  ASTNode* rewrite(StaticContext* context);

  ASTNode* expr_;
  Cases cases_;
  Case* default_;
};
