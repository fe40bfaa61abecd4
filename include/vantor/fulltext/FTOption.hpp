// A positional filter: a selection over exactly one argument selection.
#pragma once

#include <vantor/fulltext/FTSelection.hpp>
#include <vantor/fulltext/StringMatch.hpp>

#include <cstdint>

class ASTNode;
class DynamicContext;

/// The parser builds a filter without its argument and attaches it with
/// `setArgument` once the filtered selection is known.
class FTOption : public FTSelection {
public:
  /// The units distances and windows are counted in.
  enum FTUnit : int { WORDS = 0, SENTENCES = 1, PARAGRAPHS = 2 };

  FTOption(Type type, XPath2MemoryManager* mm);
  ~FTOption() override;
  static bool isInstance(const FTSelection* selection) { return selection->getType() >= ORDER; }

  /// The argument; filters with expressions add theirs.
  FTSelection* staticResolution(StaticContext* context) override;
  FTSelection* staticTypingImpl(StaticContext* context) override;

  FTSelection* getArgument() const { return argument_; }
  virtual void setArgument(FTSelection* argument);

  /// The position, sentence or paragraph of an occurrence; 0 for a unit outside the list.
  static std::uint32_t unitValue(const StringMatch& match, FTUnit unit);

  /// The integer `expr` gives (resolved by `resolveInteger`), clamped to the
  /// signed 64-bit range: beyond it every real distance compares the same.
  static std::int64_t integerValue(const ASTNode* expr, DynamicContext* context);

protected:
  /// `expr` through the function conversion rules to one xs:integer, resolved.
  ASTNode* resolveInteger(ASTNode* expr, StaticContext* context);
  /// Whether the bound `expr` is known while optimising, its value then in
  /// `value`. A type error is the query's and is raised here; any other
  /// error is left to execution, where the bound is evaluated again.
  static bool constantInteger(const ASTNode* expr, FTContext* context, std::int64_t& value);
  /// The rule of the filters that let a single word pass unchanged: the
  /// optimised argument; nothing gives nothing, a word gives the word (when
  /// `wordPasses`), and anything else gives `rebuilt` over the optimised argument.
  template <class Rebuild>
  FTSelection* optimizeFilter(FTContext* context, Rebuild rebuilt, bool wordPasses = true) const;

  FTSelection* argument_ = nullptr;
};

template <class Rebuild>
FTSelection* FTOption::optimizeFilter(FTContext* context, Rebuild rebuilt, bool wordPasses) const {
  FTSelection* argument = argument_->optimize(context);
  // A match of a single word has one include, which every such filter passes.
  if (argument == nullptr || (wordPasses && argument->getType() == WORD)) return argument;
  return finishRewrite(rebuilt(argument));
}
