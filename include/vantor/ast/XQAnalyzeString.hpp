// xsl:analyze-string: one content for each stretch of a string that matches
// a regular expression, another for each stretch between matches.
#pragma once

#include <vantor/ast/ASTNodeImpl.hpp>

/// Each content sees its stretch as an xs:string context item, with the
/// stretch's number as position and the number of stretches as size; inside
/// the matching content regex-group gives the match's groups. The input
/// goes through the conversion to exactly one xs:string; regex and flags
/// are read as strings. Pattern and flag errors (XTDE1140, XTDE1145,
/// XTDE1150) are raised when the result is first read.
class XQAnalyzeString : public ASTNodeImpl {
public:
  /// Every part null: the stylesheet reader fills them in.
  explicit XQAnalyzeString(XPath2MemoryManager* mm);
  /// `flags` may be null for no flags; the two contents must not be null.
  XQAnalyzeString(ASTNode* input, ASTNode* regex, ASTNode* flags, ASTNode* match, ASTNode* nonMatch,
                  XPath2MemoryManager* mm);
  ~XQAnalyzeString() override;
  static bool isInstance(const ASTNode* node) { return node->getType() == ANALYZE_STRING; }

  ASTNode* staticResolution(StaticContext* context) override;
  /// After the typer typed the two contents with one xs:string as their
  /// context item: the contents' types concatenated, any number of times.
  ASTNode* staticTypingImpl(StaticContext* context) override;
  Result createResult(DynamicContext* context, int flags) const override;

  ASTNode* getExpression() const { return input_; }
  void setExpression(ASTNode* input) { input_ = input; }
  ASTNode* getRegex() const { return regex_; }
  void setRegex(ASTNode* regex) { regex_ = regex; }
  ASTNode* getFlags() const { return flags_; }
  void setFlags(ASTNode* flags) { flags_ = flags; }
  ASTNode* getMatch() const { return match_; }
  void setMatch(ASTNode* match) { match_ = match; }
  ASTNode* getNonMatch() const { return nonMatch_; }
  void setNonMatch(ASTNode* nonMatch) { nonMatch_ = nonMatch; }

private:
  ASTNode* input_;
  ASTNode* regex_;
  ASTNode* flags_;
  ASTNode* match_;
  ASTNode* nonMatch_;
};
