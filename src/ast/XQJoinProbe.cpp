// The join's outer side: one probe of the hoisted index per evaluation.
#include <vantor/ast/XQJoinProbe.hpp>

#include "JoinIndexItem.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/ResultImpl.hpp>

#include <cstdint>
#include <vector>

namespace {

/// Probes on the first pull (or count), then hands out the matches. An order
/// probe over numbers finds its matches one at a time, and counts them
/// without finding them.
class JoinProbeResult : public ResultImpl {
public:
  explicit JoinProbeResult(const XQJoinProbe* join) : ResultImpl(join), join_(join) {}

  Item::Ptr next(DynamicContext* context) override {
    if (!probed_) probe(context);
    if (index_.isNull()) return Item::Ptr();
    if (ordered_) {
      // A probe that meets nothing (an emptiness test, say) is told so by the sorted keys.
      if ((next_ == 0 && index_->countOrdered(values_, bound_, context, join_) == 0) ||
          !index_->nextOrdered(values_, bound_, next_, context, join_)) {
        index_ = JoinIndexItem::Ptr();
        return Item::Ptr();
      }
      return index_->itemAt(next_++);
    }
    if (next_ == matches_.size()) return Item::Ptr();
    return index_->itemAt(matches_[next_++]);
  }

  bool countRemaining(unsigned long long& count, DynamicContext* context) override {
    if (!probed_) probe(context);
    if (index_.isNull()) {
      count = 0;
    } else if (!ordered_) {
      count = matches_.size() - next_;
    } else {
      if (next_ != 0) return false;
      count = index_->countOrdered(values_, bound_, context, join_);
    }
    return true;
  }

private:
  // The sides are evaluated in the comparison's order, and an empty first
  // side spares the second, so that the same errors surface as in a loop.
  void probe(DynamicContext* context) {
    probed_ = true;
    JoinIndexItem::Ptr index;
    if (join_->isKeyFirst()) {
      index = buildIndex(context);
      if (!index->hasKeys()) return;
    }
    Result probe = join_->getProbe()->createResult(context, 0);
    while (const Item::Ptr value = probe->next(context))
      values_.emplace_back(static_cast<const AnyAtomicType*>(value.get()));
    if (values_.empty()) return;
    index_ = index.isNull() ? buildIndex(context) : index;
    ordered_ = index_->ordersByNumber(values_, context, bound_);
    if (!ordered_) matches_ = index_->matches(values_, context, join_);
  }

  JoinIndexItem::Ptr buildIndex(DynamicContext* context) const {
    const Item::Ptr item = join_->getIndex()->createResult(context, 0)->next(context);
    if (item.isNull() || item->getInterface(JoinIndexItem::gJoinIndex) == nullptr)
      vantorRaiseInternal(u"XQJoinProbe: the hidden variable holds no join index", __FILE__, __LINE__);
    return JoinIndexItem::Ptr(static_cast<const JoinIndexItem*>(item.get()));
  }

  const XQJoinProbe* join_;
  bool probed_ = false;
  JoinIndexItem::Ptr index_;
  JoinIndexItem::Keys values_;
  bool ordered_ = false;
  double bound_ = 0;
  std::vector<uint32_t> matches_;
  uint32_t next_ = 0;
};

}  // namespace

XQJoinProbe::XQJoinProbe(ASTNode* index, ASTNode* probe, bool keyFirst, XPath2MemoryManager* mm)
  : ASTNodeImpl(JOIN_PROBE, mm), index_(index), probe_(probe), keyFirst_(keyFirst) {}

XQJoinProbe::~XQJoinProbe() = default;

ASTNode* XQJoinProbe::staticResolution(StaticContext*) {
  return this;
}

ASTNode* XQJoinProbe::staticTypingImpl(StaticContext*) {
  StaticType type = staticAnalysis_.getStaticType();
  staticAnalysis_.clear();
  staticAnalysis_.add(index_->getStaticAnalysis());
  staticAnalysis_.add(probe_->getStaticAnalysis());
  staticAnalysis_.getStaticType() = type;
  return this;
}

Result XQJoinProbe::createResult(DynamicContext*, int) const {
  return Result(new JoinProbeResult(this));
}
