// The builder functions of the full-text rules: containment, selections,
// positional filters, match options and the ft-option declaration.
#pragma once

#include "parser/XQParserArgs.hpp"
#include "parser/XQParserTypes.hpp"

#include <vantor/context/StaticContext.hpp>
#include <vantor/fulltext/FTContent.hpp>
#include <vantor/fulltext/FTOption.hpp>
#include <vantor/fulltext/FTRange.hpp>
#include <vantor/fulltext/FTScope.hpp>
#include <vantor/fulltext/FTWords.hpp>

class ASTNode;
class FTSelection;

namespace XQBuild {

/// E "contains" "text" S, located at "contains".
ASTNode* ftContains(XQParserArgs* args, const yyltype& at, ASTNode* searched, FTSelection* selection);
/// "without" "content" E: FTST0007 at "without", since the content would still be searched.
[[noreturn]] void ftIgnoreOption(XQParserArgs* args, const yyltype& at);
/// Wraps `selection` in a positional filter written after it; returns the filter.
FTSelection* ftFilter(FTSelection* selection, FTOption* filter);
/// "ftor" and "ftand": a left operand of the same kind takes the right one
/// as a further operand.
FTSelection* ftOr(XQParserArgs* args, const yyltype& at, FTSelection* left, FTSelection* right);
FTSelection* ftAnd(XQParserArgs* args, const yyltype& at, FTSelection* left, FTSelection* right);
FTSelection* ftMildNot(XQParserArgs* args, const yyltype& at, FTSelection* left, FTSelection* right);
FTSelection* ftUnaryNot(XQParserArgs* args, const yyltype& at, FTSelection* argument);
/// The case mode of `options` (a list's value; none is 0) for the word
/// selections of `primary` that have none yet: an inner option wins. The
/// expressions inside are not entered; their containments have options of their own.
FTSelection* ftMatchOptions(FTSelection* primary, int options);
/// A word selection over a string literal or an enclosed expression.
FTSelection* ftWords(XQParserArgs* args, const yyltype& at, ASTNode* value, FTWords::FTAnyallOption option);
/// "occurs" range "times": FTST0005 at "occurs".
[[noreturn]] void ftTimes(XQParserArgs* args, const yyltype& at);
/// Pragmas "{" S "}": the selection; with nothing in the braces XQST0079 at the first pragma.
FTSelection* ftExtensionSelection(XQParserArgs* args, const yyltype& at, FTSelection* selection);
FTOption* ftOrder(XQParserArgs* args, const yyltype& at);
FTOption* ftWindow(XQParserArgs* args, const yyltype& at, ASTNode* size, FTOption::FTUnit unit);
FTOption* ftDistance(XQParserArgs* args, const yyltype& at, FTRange::Type type, ASTNode* first, ASTNode* second,
                     FTOption::FTUnit unit);
FTOption* ftScope(XQParserArgs* args, const yyltype& at, FTScope::Type type, FTOption::FTUnit unit);
FTOption* ftContent(XQParserArgs* args, const yyltype& at, FTContent::Type type);

/// The match options the engine takes as it does them anyway; each one
/// written sends a warning that says so.
enum class FTOptionTaken { STEMMING, THESAURUS_DEFAULT, DIACRITICS_INSENSITIVE, LANGUAGE };
void ftOptionTaken(XQParserArgs* args, const yyltype& at, FTOptionTaken option);
/// A stop-word option: FTST0006 at "stop" or "no".
[[noreturn]] void ftStopWords(XQParserArgs* args, const yyltype& at);
/// A thesaurus named by a URI: FTST0018 at its "at", as no such thesaurus is known.
[[noreturn]] void ftThesaurusURI(XQParserArgs* args, const yyltype& at);
/// The bits of a match option list's value for the groups other than case,
/// whose mode the value's low bits hold.
enum FTOptionGroup : int {
  FT_CASE_MODE = 0x7,
  FT_DIACRITICS_GROUP = 0x10,
  FT_STEMMING_GROUP = 0x20,
  FT_THESAURUS_GROUP = 0x40,
  FT_STOP_WORDS_GROUP = 0x80,
  FT_LANGUAGE_GROUP = 0x100,
  FT_WILDCARDS_GROUP = 0x200,
};
/// `options` with one more option: FTST0019 at it when its group is there already.
int ftMatchOptionList(XQParserArgs* args, const yyltype& at, int options, int option);
/// A score variable of "for" or "let": FTST0014 at "score", as no
/// scores are computed that it could be bound to.
[[noreturn]] void ftScoreVar(XQParserArgs* args, const yyltype& at);
/// "using wildcards": a syntax error at "wildcards", as the patterns would be searched as letters.
[[noreturn]] void ftWildcards(XQParserArgs* args, const yyltype& at);
/// "declare ft-option": the case mode of `options` (when it has one) becomes the default of the module.
void ftOptionDecl(XQParserArgs* args, int options);

}  // namespace XQBuild
