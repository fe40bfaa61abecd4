// The containment expression: each searched node tokenized into a store of
// its own, the selection run over it and its matches scanned for one that
// no exclude disqualifies.
#include <vantor/fulltext/FTContains.hpp>

#include <vantor/ast/StaticType.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/fulltext/DefaultTokenStore.hpp>
#include <vantor/fulltext/DefaultTokenizer.hpp>
#include <vantor/fulltext/FTContext.hpp>
#include <vantor/fulltext/FTSelection.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/items/Node.hpp>

namespace {

/// An occurrence marked as the first or last token must stand there.
bool anchored(const StringMatch& match, const TokenStore& store) {
  return (!match.startToken || match.tokenInfo.position == store.getStartTokenPosition()) &&
         (!match.endToken || match.tokenInfo.position == store.getEndTokenPosition());
}

/// A match stands when its includes sit where they are anchored and none of
/// its excludes applies (an exclude applies where its own anchors hold).
bool accepted(AllMatches& matches, const TokenStore& store) {
  for (const StringMatch& include : matches.getStringIncludes())
    if (!anchored(include, store)) return false;
  for (const StringMatch& exclude : matches.getStringExcludes())
    if (anchored(exclude, store)) return false;
  return true;
}

}  // namespace

FTContains::FTContains(ASTNode* argument, FTSelection* selection, ASTNode* ignore, XPath2MemoryManager* mm)
  : ASTNodeImpl(FTCONTAINS, mm), argument_(argument), selection_(selection), ignore_(ignore) {}

FTContains::~FTContains() = default;

ASTNode* FTContains::staticResolution(StaticContext* context) {
  argument_ = argument_->staticResolution(context);
  if (selection_ != nullptr) selection_ = selection_->staticResolution(context);
  if (ignore_ != nullptr) ignore_ = ignore_->staticResolution(context);
  return this;
}

ASTNode* FTContains::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  staticAnalysis_.getStaticType() = StaticType(StaticType::BOOLEAN_TYPE);
  staticAnalysis_.add(argument_->getStaticAnalysis());
  if (selection_ != nullptr) staticAnalysis_.add(selection_->getStaticAnalysis());
  if (ignore_ != nullptr) staticAnalysis_.add(ignore_->getStaticAnalysis());
  return this;
}

Result FTContains::createResult(DynamicContext* context, int) const {
  return Result(Item::Ptr(context->getItemFactory()->createBoolean(boolResult(context), context)));
}

BoolResult FTContains::boolResult(DynamicContext* context) const {
  const DefaultTokenizer tokenizer;
  const Result items = argument_->createResult(context, 0);
  for (Item::Ptr item = items->next(context); item.notNull(); item = items->next(context)) {
    if (!item->isNode())
      VANTOR_RAISE(XPath2TypeMatchException, u"FTContains::createResult",
                   u"The argument to ftcontains contains non nodes [err:XPTY0004]", this);
    // A selection that can never match still sees every item checked.
    if (selection_ == nullptr) continue;
    context->testInterrupt();
    FTContext search;
    search.tokenizer = &tokenizer;
    search.tokenStore = new DefaultTokenStore(Node::Ptr(static_cast<const Node*>(item.get())), &tokenizer, context);
    search.context = context;
    const AllMatchesPtr matches = selection_->execute(&search);
    if (matches == nullptr) continue;
    while (matches->next(context)) {
      if (accepted(*matches, *search.tokenStore)) return BoolResult::True;
    }
  }
  return BoolResult::False;
}
