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

/// Probes on the first pull, then hands out the matches.
class JoinProbeResult : public ResultImpl {
public:
  explicit JoinProbeResult(const XQJoinProbe* join) : ResultImpl(join), join_(join) {}

  Item::Ptr next(DynamicContext* context) override {
    if (!probed_) probe(context);
    if (index_.isNull() || next_ == matches_.size()) return Item::Ptr();
    return index_->itemAt(matches_[next_++]);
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
    JoinIndexItem::Keys values;
    Result probe = join_->getProbe()->createResult(context, 0);
    while (const Item::Ptr value = probe->next(context))
      values.emplace_back(static_cast<const AnyAtomicType*>(value.get()));
    if (values.empty()) return;
    index_ = index.isNull() ? buildIndex(context) : index;
    matches_ = index_->matches(values, context, join_);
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
  std::vector<uint32_t> matches_;
  std::size_t next_ = 0;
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
