// Substitution of a variable's references by copies of its value.
#include <vantor/optimizer/InlineVar.hpp>

#include <vantor/ast/LetTuple.hpp>
#include <vantor/ast/StaticAnalysis.hpp>
#include <vantor/ast/XQVariable.hpp>
#include <vantor/optimizer/ASTCounter.hpp>

// Replaces the references to one variable by copies of its value, in a dry walk and a real one.
// setVariable(), and setLetTuple() where a let binds the variable, come first; a dry run() then
// leaves the tree as it is but records success, presence and growth, which the real run does not
// reset. The value is only pointed to and must outlive both walks.
InlineVar::InlineVar(DynamicContext* context) : context_(context) {}

InlineVar::~InlineVar() = default;

void InlineVar::setVariable(const XMLCh* uri, const XMLCh* name, const ASTNode* value) {
  uri_ = uri;
  name_ = name;
  value_ = value;
  valueAnalysis_ = &value->getStaticAnalysis();
}

void InlineVar::setLetTuple(LetTuple* clause, bool removeLet) {
  letTuple_ = clause;
  removeLet_ = removeLet;
}

ASTNode* InlineVar::run(ASTNode* tree, bool dryRun) {
  dryRun_ = dryRun;
  inScope_ = true;
  safe_ = true;
  if (dryRun) {
    success_ = true;
    found_ = false;
    sizeDelta_ = 0;
  }
  return optimize(tree);
}

ASTNode* InlineVar::optimizeVariable(XQVariable* item) {
  if (!inScope_ || !isTracked(item->getURI(), item->getName())) return item;
  if (!safe_) {
    success_ = false;
    return item;
  }
  if (dryRun_) {
    // Each reference, itself one node, gives way to a whole copy: three references to a five-node
    // value add 3 * (5 - 1) = 12.
    sizeDelta_ += static_cast<std::ptrdiff_t>(ASTCounter::count(value_)) - 1;
    found_ = true;
    return item;
  }
  ASTNode* copy = value_->copy(context_);
  item->release();
  return copy;
}

TupleNode* InlineVar::optimizeLetTuple(LetTuple* clause) {
  // The variable comes into scope after its own clause: nothing before it is walked.
  if (clause == letTuple_) return !dryRun_ && removeLet_ ? clause->getParent() : clause;
  VariableScopeTracker::optimizeLetTuple(clause);
  bindingCheck(clause->getVarURI(), clause->getVarName());
  return clause;
}
