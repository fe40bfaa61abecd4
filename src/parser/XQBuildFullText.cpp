// Builder functions of the full-text rules: the selection tree, its
// positional filters, the case options that reach its word selections and
// the refused or warned-of match options.
#include "parser/XQBuildFullText.hpp"

#include "parser/XQBuild.hpp"

#include <vantor/context/MessageListener.hpp>
#include <vantor/fulltext/FTAnd.hpp>
#include <vantor/fulltext/FTContains.hpp>
#include <vantor/fulltext/FTDistance.hpp>
#include <vantor/fulltext/FTMildnot.hpp>
#include <vantor/fulltext/FTOr.hpp>
#include <vantor/fulltext/FTOrder.hpp>
#include <vantor/fulltext/FTUnaryNot.hpp>
#include <vantor/fulltext/FTWindow.hpp>
#include <vantor/optimizer/ASTVisitor.hpp>

namespace {

using XQBuild::make;
using XQBuild::memory;

/// Gives the word selections of a primary its case mode, unless an option
/// nearer to them gave them one.
class CaseOptionSetter : public ASTVisitor {
public:
  explicit CaseOptionSetter(StaticContext::FTCaseOption mode) : mode_(mode) {}
  using ASTVisitor::optimize;
  // Returning the node without descending keeps the setter out of embedded expressions, such as
  // the enclosed expression of a word selection.
  ASTNode* optimize(ASTNode* node) override { return node; }
  FTSelection* optimizeFTWords(FTWords* selection) override {
    // Inner primaries are complete before an outer option is applied to them, so a mode already
    // present is the nearer one and must stay.
    if (selection->getCaseOption() == FTWords::CASE_UNSET) selection->setCaseOption(mode_);
    return selection;
  }

private:
  StaticContext::FTCaseOption mode_;
};

// Extends `left` in place when it is already the same combination, so "a ftor b ftor c" becomes
// one node with three operands, located at the first operator. Only the left side is merged; a
// combination on the right stays a nested operand.
template <class Combination>
FTSelection* flattened(XQParserArgs* args, const yyltype& at, FTSelection* left, FTSelection* right) {
  if (Combination* combination = ftCastIf<Combination>(left)) {
    combination->addArgument(right);
    return combination;
  }
  return make<Combination>(args, at, left, right, memory(args));
}

// Indexed by the value of `FTOptionTaken`, so the entries must keep the order of its enumerators.
// The two adjacent literals of the diacritics entry join into one string, which leaves four
// entries.
const char* const takenMessages[] = {
    "\"using stemming\" is taken as \"no stemming\": words match only as they are written",
    "the default thesaurus is empty: \"using thesaurus default\" adds no words",
    "\"diacritics insensitive\" is taken as \"diacritics sensitive\": words match only with the diacritics they are "
    "written with",
    "the language option has no effect: every text is tokenized alike",
};

}  // namespace

namespace XQBuild {

ASTNode* ftContains(XQParserArgs* args, const yyltype& at, ASTNode* searched, FTSelection* selection) {
  return make<FTContains>(args, at, searched, selection, nullptr, memory(args));
}

void ftIgnoreOption(XQParserArgs* args, const yyltype& at) {
  raise(args, at, "FTIgnoreOption is not supported. [err:FTST0007]");
}

// Filters are built without an argument and receive it here. With several filters each call wraps
// the previous result: "S ordered window 5 words" becomes a window around an order around S.
FTSelection* ftFilter(FTSelection* selection, FTOption* filter) {
  filter->setArgument(selection);
  return filter;
}

FTSelection* ftOr(XQParserArgs* args, const yyltype& at, FTSelection* left, FTSelection* right) {
  return flattened<FTOr>(args, at, left, right);
}

FTSelection* ftAnd(XQParserArgs* args, const yyltype& at, FTSelection* left, FTSelection* right) {
  return flattened<FTAnd>(args, at, left, right);
}

// Builds a new node for each operator, without the merging `ftOr` and `ftAnd` do: "not in" is not
// associative, so its nesting has to be kept.
FTSelection* ftMildNot(XQParserArgs* args, const yyltype& at, FTSelection* left, FTSelection* right) {
  return make<FTMildnot>(args, at, left, right, memory(args));
}

FTSelection* ftUnaryNot(XQParserArgs* args, const yyltype& at, FTSelection* argument) {
  return make<FTUnaryNot>(args, at, argument, memory(args));
}

int ftMatchOptionList(XQParserArgs* args, const yyltype& at, int options, int option) {
  // Case modes are numbers in the low three bits, not flags. Modes 1 and 2 share no bit, yet
  // combining them would read as mode 3, so two nonzero modes always clash.
  const bool twoCases = (options & FT_CASE_MODE) != 0 && (option & FT_CASE_MODE) != 0;
  // Each other group has a bit of its own, so a shared bit means a repeated group. With `options`
  // 0x21, adding 0x20 raises the error, while adding 0x40 returns 0x61.
  if (twoCases || (options & option & ~FT_CASE_MODE) != 0)
    raise(args, at, "A list of match options has two options of one group [err:FTST0019]");
  return options | option;
}

FTSelection* ftMatchOptions(FTSelection* primary, int options) {
  const int caseOption = options & FT_CASE_MODE;
  // Without a case mode the selection is returned untouched. The remaining group bits have no
  // effect on the tree; they serve to detect duplicates.
  if (caseOption == 0) return primary;
  CaseOptionSetter setter(static_cast<StaticContext::FTCaseOption>(caseOption));
  return setter.optimizeFTSelection(primary);
}

FTSelection* ftWords(XQParserArgs* args, const yyltype& at, ASTNode* value, FTWords::FTAnyallOption option) {
  return make<FTWords>(args, at, value, option, memory(args));
}

void ftTimes(XQParserArgs* args, const yyltype& at) {
  raise(args, at, "The FTTimes operator is not supported. [err:FTST0005]");
}

FTSelection* ftExtensionSelection(XQParserArgs* args, const yyltype& at, FTSelection* selection) {
  if (selection == nullptr)
    raise(args, at, "This pragma is not recognized, and no alternative expression is specified [err:XQST0079]");
  return selection;
}

FTOption* ftOrder(XQParserArgs* args, const yyltype& at) {
  return make<FTOrder>(args, at, memory(args));
}

FTOption* ftWindow(XQParserArgs* args, const yyltype& at, ASTNode* size, FTOption::FTUnit unit) {
  return make<FTWindow>(args, at, size, unit, memory(args));
}

FTOption* ftDistance(XQParserArgs* args, const yyltype& at, FTRange::Type type, ASTNode* first, ASTNode* second,
                     FTOption::FTUnit unit) {
  FTRange range;
  range.type = type;
  range.distance = first;
  // The second bound is kept only for a "from ... to" range; for the other types it is dropped,
  // whatever the caller passed.
  range.distance2 = type == FTRange::FROM_TO ? second : nullptr;
  return make<FTDistance>(args, at, range, unit, memory(args));
}

FTOption* ftScope(XQParserArgs* args, const yyltype& at, FTScope::Type type, FTOption::FTUnit unit) {
  return make<FTScope>(args, at, type, unit, memory(args));
}

FTOption* ftContent(XQParserArgs* args, const yyltype& at, FTContent::Type type) {
  return make<FTContent>(args, at, type, memory(args));
}

void ftOptionTaken(XQParserArgs* args, const yyltype& at, FTOptionTaken option) {
  MessageListener* listener = args->context->getMessageListener();
  // Warnings are all this function produces, so without a listener there is nothing to do.
  if (listener == nullptr) return;
  const LocationInfo where = location(args, at);
  const char* text = takenMessages[static_cast<int>(option)];
  listener->warning(memory(args)->getPooledString(text), &where);
}

void ftStopWords(XQParserArgs* args, const yyltype& at) {
  raise(args, at, "FTStopWordOption is not supported. [err:FTST0006]");
}

void ftThesaurusURI(XQParserArgs* args, const yyltype& at) {
  raise(args, at, "FTThesaurusOption names a thesaurus that is not known [err:FTST0018]");
}

void ftScoreVar(XQParserArgs* args, const yyltype& at) {
  raise(args, at, "FTScoreVar is not supported: scores are not computed [err:FTST0014]");
}

void ftWildcards(XQParserArgs* args, const yyltype& at) {
  raise(args, at, "FTWildCardOption is not supported: wildcards would be searched as letters");
}

void ftOptionDecl(XQParserArgs* args, int options) {
  const int caseOption = options & FT_CASE_MODE;
  // A declaration without a case option leaves the current default alone instead of resetting it
  // to zero.
  if (caseOption != 0) args->context->setFTCase(static_cast<StaticContext::FTCaseOption>(caseOption));
}

}  // namespace XQBuild
