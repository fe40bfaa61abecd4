// Union: the first operand's nodes, then the second's, unsorted.
#include <vantor/operators/Union.hpp>

#include <vantor/ast/XQStep.hpp>
#include <vantor/runtime/ClosureResult.hpp>
#include <vantor/runtime/ResultImpl.hpp>

#include <algorithm>
#include <vector>

namespace {

/// Reads the operands one after the other, starting each when the previous
/// one ends. A chain of unions through first operands (`a | b | ... | z`),
/// which only the outermost sorts, is read as one list of operands, so that
/// no item passes through a union per level.
class UnionResult : public ResultImpl {
public:
  UnionResult(const Union* op, int flags) : ResultImpl(op), flags_(flags) {
    const ASTNode* bottom = op->chainOperands(operands_);
    operands_.insert(operands_.begin(), bottom);
  }

  Item::Ptr next(DynamicContext* context) override {
    for (;;) {
      Item::Ptr item = current_->next(context);
      if (item.notNull()) return item;
      if (index_ == operands_.size()) {
        current_ = Result();
        return item;
      }
      current_ = operands_[index_++]->createResult(context, flags_);
    }
  }

private:
  int flags_;
  std::vector<const ASTNode*> operands_;
  std::size_t index_ = 0;
  Result current_;
};

/// Whether `first` is a step on the attribute axis and `second` one on the
/// child axis: both from the same context node, so the attributes come
/// before the children, each in order, and no node twice (`@* | node()`).
bool attributesThenChildren(const ASTNode* first, const ASTNode* second) {
  const XQStep* attributes = astCastIf<XQStep>(first);
  const XQStep* children = astCastIf<XQStep>(second);
  return attributes != nullptr && children != nullptr && attributes->getAxis() == XQStep::ATTRIBUTE &&
         children->getAxis() == XQStep::CHILD;
}

}  // namespace

const XMLCh Union::name[] = u"Union";

Union::Union(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : NodeSetOperator(name, args, /*locateWrappers=*/false, mm) {}

Union::~Union() = default;

ASTNode* Union::staticTypingImpl(StaticContext*) {
  const XMLCh operation[] = u"Union::staticTyping";
  const StaticAnalysis& first = getArgument(0)->getStaticAnalysis();
  const StaticAnalysis& second = getArgument(1)->getStaticAnalysis();
  staticAnalysis_.clear();
  staticAnalysis_.add(first);
  StaticType& type = staticAnalysis_.getStaticType();
  type = first.getStaticType();
  checkNotUpdating(getArgument(0), operation);
  staticAnalysis_.add(second);
  type.typeConcat(second.getStaticType());
  type.setCardinality(std::min(first.getStaticType().getMin(), second.getStaticType().getMin()), type.getMax());
  checkNotUpdating(getArgument(1), operation);
  if (attributesThenChildren(getArgument(0), getArgument(1)))
    staticAnalysis_.setProperties(first.getProperties() & second.getProperties());
  return this;
}

Result Union::createResult(DynamicContext* context, int flags) const {
  return ClosureResult::create(getStaticAnalysis(), context, new UnionResult(this, flags));
}
