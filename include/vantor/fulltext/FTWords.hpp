// A word search: the strings an expression gives, matched as phrases or as words.
#pragma once

#include <vantor/context/StaticContext.hpp>
#include <vantor/fulltext/FTSelection.hpp>

class ASTNode;
class Result;

/// Constant strings are rewritten at compile time into `FTWord` leaves under
/// `FTOr`, `FTAnd` and phrase filters; other strings are evaluated and
/// tokenized for every searched node into streams of the same shape. A
/// string without words matches nothing: a phrase or word list without words
/// has no match, `any` passes over such a string and `all` then fails.
class FTWords : public FTSelection {
public:
  /// How the strings match; the words are the query syntax the plan writer prints.
  enum FTAnyallOption : int { ANY = 0, ANY_WORD = 1, ALL = 2, ALL_WORDS = 3, PHRASE = 4 };
  /// The case mode before a case option or static resolution fixes one.
  static constexpr StaticContext::FTCaseOption CASE_UNSET = static_cast<StaticContext::FTCaseOption>(0);

  FTWords(ASTNode* expr, FTAnyallOption option, XPath2MemoryManager* mm);
  ~FTWords() override;
  static bool isInstance(const FTSelection* selection) { return selection->getType() == WORDS; }

  /// The strings go through the function conversion rules to xs:string*
  /// (untyped values and URIs become strings, anything else is XPTY0004);
  /// a case mode still unset becomes the context's default.
  FTSelection* staticResolution(StaticContext* context) override;
  FTSelection* staticTypingImpl(StaticContext* context) override;
  /// Itself unless the strings are constant; then the rewrite into words.
  /// Strings that are not strings raise XPTY0004 here; any other error of
  /// theirs is left for evaluation.
  FTSelection* optimize(FTContext* context) const override;
  AllMatchesPtr execute(FTContext* context) const override;

  /// The five stream builders over the strings of `strings`; null when no
  /// match can come of them.
  AllMatchesPtr executeAny(const Result& strings, FTContext* context) const;
  AllMatchesPtr executeAnyWord(const Result& strings, FTContext* context) const;
  AllMatchesPtr executeAll(const Result& strings, FTContext* context) const;
  AllMatchesPtr executeAllWords(const Result& strings, FTContext* context) const;
  AllMatchesPtr executePhrase(const Result& strings, FTContext* context) const;
  /// The five rewrites of constant strings, before the final `optimize`.
  FTSelection* optimizeAny(const Result& strings, FTContext* context) const;
  FTSelection* optimizeAnyWord(const Result& strings, FTContext* context) const;
  FTSelection* optimizeAll(const Result& strings, FTContext* context) const;
  FTSelection* optimizeAllWords(const Result& strings, FTContext* context) const;
  FTSelection* optimizePhrase(const Result& strings, FTContext* context) const;

  ASTNode* getExpr() const { return expr_; }
  void setExpr(ASTNode* expr) { expr_ = expr; }
  FTAnyallOption getOption() const { return option_; }
  StaticContext::FTCaseOption getCaseOption() const { return caseOption_; }
  /// Set by the match options written after the primary, innermost first.
  void setCaseOption(StaticContext::FTCaseOption option) { caseOption_ = option; }

private:
  /// The rewrite for the option; null for an option outside the list.
  FTSelection* rewrite(const Result& strings, FTContext* context) const;

  ASTNode* expr_;
  FTAnyallOption option_;
  StaticContext::FTCaseOption caseOption_ = CASE_UNSET;
};
