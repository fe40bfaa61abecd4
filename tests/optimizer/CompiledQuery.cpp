// Queries compiled through the facade for the optimizer tests.
#include "optimizer/CompiledQuery.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/optimizer/ASTToXML.hpp>
#include <vantor/optimizer/ASTVisitor.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/simple-api/VantorConfiguration.hpp>
#include <vantor/utils/XStr.hpp>

#include "support/TestSupport.hpp"
#include "support/TreeParts.hpp"

namespace vt {
namespace {

// Searches by walking: no node is replaced, and the result is left in found_. An instance serves
// one search, because found_ is never reset.
class FirstOfKind : public ASTVisitor {
public:
  explicit FirstOfKind(ASTNode::whichType kind) : kind_(kind) {}
  // The node is tested before the base class descends, so a match wins over matches among its
  // operands. Once something is found, nodes are returned without going into them.
  ASTNode* optimizeNode(ASTNode* node) override {
    if (found_ == nullptr && node->getType() == kind_) found_ = node;
    return found_ != nullptr ? node : ASTVisitor::optimizeNode(node);
  }
  using ASTVisitor::optimize;
  // Walk order, parents before their operands.
  bool isChainLink(const ASTNode*) const override { return false; }
  // Unknown kinds, which would otherwise raise an internal error, are passed over.
  ASTNode* optimizeUnknown(ASTNode* node) override { return node; }
  ASTNode* found() const { return found_; }

private:
  ASTNode::whichType kind_;
  ASTNode* found_ = nullptr;
};

}  // namespace

CompiledQuery::CompiledQuery(const char* text, unsigned int flags, unsigned int extraLanguage)
  : query_(Vantor::parse(XStr(text).str(),
                         Vantor::createContext(static_cast<Vantor::Language>(Vantor::LANG_LEVEL_3 | extraLanguage)),
                         nullptr, flags)) {}

// A null `tree` selects the body; the walker is new on each call.
ASTNode* CompiledQuery::first(ASTNode::whichType kind, ASTNode* tree) const {
  FirstOfKind walk(kind);
  walk.optimize(tree != nullptr ? tree : body());
  return walk.found();
}

std::set<const void*> CompiledQuery::parts(ASTNode* tree) {
  return treeParts(tree);
}

std::string CompiledQuery::plan(const ASTNode* tree) const {
  AutoDelete<ASTToXML> writer(context()->getConfiguration()->createASTToXML());
  return writer->print(tree, context());
}

std::string CompiledQuery::run() const {
  // Declared before the result so that it is destroyed after it.
  AutoDelete<DynamicContext> context(query_->createDynamicContext());
  Result result = query_->execute(context.get());
  std::string text;
  // The separator depends on the text so far: an empty sequence gives "", and 1, 2 give "1 2".
  for (Item::Ptr item = result->next(context.get()); item.notNull(); item = result->next(context.get()))
    text += (text.empty() ? "" : " ") + utf8(item->asString(context.get()));
  return text;
}

}  // namespace vt
