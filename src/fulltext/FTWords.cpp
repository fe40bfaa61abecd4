// Word searches: the function conversion of the search strings, their
// compile-time rewrite into words, and the streams built for other strings.
#include <vantor/fulltext/FTWords.hpp>

#include "CombinedMatches.hpp"
#include "FTConjunctionMatches.hpp"
#include "FTDisjunctionMatches.hpp"
#include "FTPhraseMatches.hpp"
#include "FTStringSearchMatches.hpp"

#include <vantor/ast/ASTNode.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/fulltext/FTAnd.hpp>
#include <vantor/fulltext/FTContext.hpp>
#include <vantor/fulltext/FTDistanceLiteral.hpp>
#include <vantor/fulltext/FTOr.hpp>
#include <vantor/fulltext/FTOrder.hpp>
#include <vantor/fulltext/FTWord.hpp>
#include <vantor/fulltext/Tokenizer.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/schema/SequenceType.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <utility>
#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace {

/// Calls `each(word)` for every search word of `text`, in order.
template <class Each>
void forEachWord(const XMLCh* text, FTContext* context, Each each) {
  const TokenStream::Ptr words = context->tokenizer->tokenize(text, context->context->getMemoryManager());
  for (TokenInfo token = words->next(); token.word != nullptr; token = words->next()) each(token.word);
}

/// Calls `each(text)` for every string of `strings`, in order.
template <class Each>
void forEachString(const Result& strings, FTContext* context, Each each) {
  for (Item::Ptr item = strings->next(context->context); item.notNull(); item = strings->next(context->context))
    each(item->asString(context->context));
}

}  // namespace

FTWords::FTWords(ASTNode* expr, FTAnyallOption option, XPath2MemoryManager* mm)
  : FTSelection(WORDS, mm), expr_(expr), option_(option) {}

FTWords::~FTWords() = default;

FTSelection* FTWords::staticResolution(StaticContext* context) {
  XPath2MemoryManager* mm = getMemoryManager();
  SequenceType* strings = new (mm)
      SequenceType(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, SchemaSymbols::fgDT_STRING, SequenceType::OCCURS_ANY, mm);
  strings->setLocationInfo(this);
  expr_ = strings->convertFunctionArg(expr_, context, /*numericFunction=*/false, this)->staticResolution(context);
  if (caseOption_ == CASE_UNSET) caseOption_ = context->getFTCase();
  return this;
}

FTSelection* FTWords::staticTypingImpl(StaticContext*) {
  staticAnalysis_.clear();
  staticAnalysis_.add(expr_->getStaticAnalysis());
  return this;
}

// Execution: the strings are evaluated and tokenized for every node.

namespace {

/// One search stream per word of `text`, appended to `streams`.
void searches(const FTWords* words, const XMLCh* text, FTContext* context, MatchStreams& streams) {
  forEachWord(text, context, [&](const XMLCh* word) {
    streams.push_back(std::make_unique<FTStringSearchMatches>(words, word, words->getCaseOption(), context));
  });
}

/// The search streams of every word of every string, in order.
MatchStreams allSearches(const FTWords* words, const Result& strings, FTContext* context) {
  MatchStreams streams;
  forEachString(strings, context, [&](const XMLCh* text) { searches(words, text, context, streams); });
  return streams;
}

void addWords(const FTWords* words, const XMLCh* text, FTContext* context, FTPhraseMatches& phrase) {
  forEachWord(text, context, [&](const XMLCh* word) { phrase.addWord(word, words->getCaseOption(), context); });
}

/// A phrase without words has no match.
AllMatchesPtr phraseOrNothing(std::unique_ptr<FTPhraseMatches> phrase) {
  if (phrase->empty()) return nullptr;
  return phrase;
}

/// The phrase of the words of one string.
AllMatchesPtr phraseOf(const FTWords* words, const XMLCh* text, FTContext* context) {
  auto phrase = std::make_unique<FTPhraseMatches>(words);
  addWords(words, text, context, *phrase);
  return phraseOrNothing(std::move(phrase));
}

}  // namespace

AllMatchesPtr FTWords::execute(FTContext* context) const {
  const Result strings = expr_->createResult(context->context, 0);
  switch (option_) {
    case ANY:
      return executeAny(strings, context);
    case ANY_WORD:
      return executeAnyWord(strings, context);
    case ALL:
      return executeAll(strings, context);
    case ALL_WORDS:
      return executeAllWords(strings, context);
    case PHRASE:
      return executePhrase(strings, context);
  }
  return nullptr;
}

AllMatchesPtr FTWords::executeAnyWord(const Result& strings, FTContext* context) const {
  return combinedMatches<FTDisjunctionMatches>(allSearches(this, strings, context), this);
}

AllMatchesPtr FTWords::executeAllWords(const Result& strings, FTContext* context) const {
  return combinedMatches<FTConjunctionMatches>(allSearches(this, strings, context), this);
}

AllMatchesPtr FTWords::executePhrase(const Result& strings, FTContext* context) const {
  auto phrase = std::make_unique<FTPhraseMatches>(this);
  forEachString(strings, context, [&](const XMLCh* text) { addWords(this, text, context, *phrase); });
  return phraseOrNothing(std::move(phrase));
}

AllMatchesPtr FTWords::executeAny(const Result& strings, FTContext* context) const {
  MatchStreams phrases;
  forEachString(strings, context, [&](const XMLCh* text) {
    // A string without words is passed over.
    if (AllMatchesPtr one = phraseOf(this, text, context)) phrases.push_back(std::move(one));
  });
  return combinedMatches<FTDisjunctionMatches>(std::move(phrases), this);
}

AllMatchesPtr FTWords::executeAll(const Result& strings, FTContext* context) const {
  MatchStreams phrases;
  bool wordless = false;
  forEachString(strings, context, [&](const XMLCh* text) {
    AllMatchesPtr one = phraseOf(this, text, context);
    wordless = wordless || one == nullptr;
    phrases.push_back(std::move(one));
  });
  // A string without words is one that cannot be found.
  if (wordless) return nullptr;
  return combinedMatches<FTConjunctionMatches>(std::move(phrases), this);
}

// The compile-time rewrite of constant strings.

namespace {

template <class T>
T* located(T* selection, const LocationInfo* at) {
  selection->setLocationInfo(at);
  return selection;
}

/// Copies of the words of `text` (they must outlive the tokenizer's stream), appended to `to`.
template <class List>
void wordLeaves(const FTWords* words, const XMLCh* text, FTContext* context, List* to) {
  XPath2MemoryManager* mm = context->context->getMemoryManager();
  forEachWord(text, context, [&](const XMLCh* word) {
    to->addArgument(located(new (mm) FTWord(mm->getPooledString(word), words->getCaseOption(), mm), words));
  });
}

/// "exactly 0 words" over "ordered" over the conjunction of the words.
FTSelection* phraseOf(FTAnd* words, const FTWords* at, XPath2MemoryManager* mm) {
  FTOrder* ordered = located(new (mm) FTOrder(words, mm), at);
  return located(new (mm) FTDistanceLiteral(ordered, FTRange::EXACTLY, 0, 0, FTOption::WORDS, mm), at);
}

/// An `Outer` of one word leaf per word of every string.
template <class Outer>
Outer* wordsOf(const FTWords* at, const Result& strings, FTContext* context) {
  XPath2MemoryManager* mm = context->context->getMemoryManager();
  Outer* outer = located(new (mm) Outer(mm), at);
  forEachString(strings, context, [&](const XMLCh* text) { wordLeaves(at, text, context, outer); });
  return outer;
}

/// An `Outer` of one phrase per string.
template <class Outer>
FTSelection* phrasesOf(const FTWords* at, const Result& strings, FTContext* context) {
  XPath2MemoryManager* mm = context->context->getMemoryManager();
  Outer* outer = located(new (mm) Outer(mm), at);
  forEachString(strings, context, [&](const XMLCh* text) {
    FTAnd* words = located(new (mm) FTAnd(mm), at);
    wordLeaves(at, text, context, words);
    outer->addArgument(phraseOf(words, at, mm));
  });
  return outer;
}

}  // namespace

FTSelection* FTWords::optimize(FTContext* context) const {
  if (!expr_->isConstant()) return const_cast<FTWords*>(this);
  try {
    const Result strings = expr_->createResult(context->context, 0);
    FTSelection* rewritten = rewrite(strings, context);
    return rewritten != nullptr ? rewritten->optimize(context) : const_cast<FTWords*>(this);
  } catch (const XPath2TypeMatchException&) {
    // Strings that are no strings are an error of the query as written.
    throw;
  } catch (const XQException&) {
    // Any other error is raised when, and only if, the selection runs.
    return const_cast<FTWords*>(this);
  }
}

FTSelection* FTWords::rewrite(const Result& strings, FTContext* context) const {
  switch (option_) {
    case ANY:
      return optimizeAny(strings, context);
    case ANY_WORD:
      return optimizeAnyWord(strings, context);
    case ALL:
      return optimizeAll(strings, context);
    case ALL_WORDS:
      return optimizeAllWords(strings, context);
    case PHRASE:
      return optimizePhrase(strings, context);
  }
  return nullptr;
}

FTSelection* FTWords::optimizeAnyWord(const Result& strings, FTContext* context) const {
  return wordsOf<FTOr>(this, strings, context);
}

FTSelection* FTWords::optimizeAllWords(const Result& strings, FTContext* context) const {
  return wordsOf<FTAnd>(this, strings, context);
}

FTSelection* FTWords::optimizePhrase(const Result& strings, FTContext* context) const {
  return phraseOf(wordsOf<FTAnd>(this, strings, context), this, context->context->getMemoryManager());
}

FTSelection* FTWords::optimizeAny(const Result& strings, FTContext* context) const {
  return phrasesOf<FTOr>(this, strings, context);
}

FTSelection* FTWords::optimizeAll(const Result& strings, FTContext* context) const {
  return phrasesOf<FTAnd>(this, strings, context);
}
