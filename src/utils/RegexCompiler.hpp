// Turns the token tree of Xerces-C's regular-expression parser into a program
// of our own matchers.
#pragma once

#include "RegexProgram.hpp"

#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <map>
#include <utility>

XERCES_CPP_NAMESPACE_BEGIN
class RangeToken;
class Token;
class TokenFactory;
XERCES_CPP_NAMESPACE_END

class RegexCompiler {
public:
  struct Options {
    bool ignoreCase = false;
    bool dotAll = false;
    bool multiLine = false;
    std::size_t largestProgram = 0;
  };
  /// The program would pass `largestProgram`, or its matcher's memory a sane bound.
  struct TooLarge {};
  /// Tokens nest deeper than the compiler recurses.
  struct TooDeep {};

  /// Fills `program` from `tree`, which has `groups` groups counting the whole
  /// match; case-blind classes are made in `factory`.
  static void compile(const XERCES_CPP_NAMESPACE::Token* tree, std::size_t groups, bool backReferences,
                      const Options& options, XERCES_CPP_NAMESPACE::TokenFactory* factory, RegexProgram& program);

private:
  RegexCompiler(const Options& options, XERCES_CPP_NAMESPACE::TokenFactory* factory, RegexProgram& program)
    : options_(options), factory_(factory), program_(program) {}

  std::size_t size(const XERCES_CPP_NAMESPACE::Token* token, std::size_t depth) const;
  std::size_t loopSize(const XERCES_CPP_NAMESPACE::Token* body, std::size_t bodySize) const;
  void emit(const XERCES_CPP_NAMESPACE::Token* token, std::size_t depth);
  void emitConcat(const XERCES_CPP_NAMESPACE::Token* token, std::size_t depth);
  void emitUnion(const XERCES_CPP_NAMESPACE::Token* token, std::size_t depth);
  void emitClosure(const XERCES_CPP_NAMESPACE::Token* token, std::size_t depth);
  void emitStar(const XERCES_CPP_NAMESPACE::Token* body, bool greedy, std::size_t depth);
  void emitPlus(const XERCES_CPP_NAMESPACE::Token* body, bool greedy, std::size_t depth);
  void emitClass(const XERCES_CPP_NAMESPACE::Token* token);
  bool guarded(const XERCES_CPP_NAMESPACE::Token* body) const;
  /// The loop register that stops empty iterations of `body`, after its
  /// LoopEnter; -1 when the loop needs none.
  std::int32_t enterLoop(const XERCES_CPP_NAMESPACE::Token* body);
  std::size_t put(RegexInstruction::Op op, std::int32_t x = 0, std::int32_t y = 0);
  std::int32_t here() const { return static_cast<std::int32_t>(program_.code.size()); }

  Options options_;
  XERCES_CPP_NAMESPACE::TokenFactory* factory_;
  RegexProgram& program_;
  /// Where each class token's ranges went: a repeated body shares them.
  std::map<const XERCES_CPP_NAMESPACE::Token*, std::pair<std::int32_t, std::int32_t>> classes_;
};
