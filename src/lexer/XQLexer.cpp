// The query lexer's state, positions, keywords, unescaping and error texts; its
// rules and token loop are in XQLexer.l.
#include "lexer/XQLexer.hpp"

#include "lexer/XQCharClasses.hpp"
#include "parser/XQTokens.hpp"
#include "utils/UTF16Proc.hpp"

#include <vantor/exceptions/XQException.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/utils/XPath2Utils.hpp>
#include <vantor/utils/XStr.hpp>

#include <xercesc/util/XMLString.hpp>

#include <utf8proc.h>

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>

namespace {

/// Full-Text, Update, extensions and the 3.0 level: the language of embedded texts.
constexpr VantorEnums::Language EMBEDDED_LANGUAGE = VantorEnums::Language(
    VantorEnums::LANG_FULL_TEXT | VantorEnums::LANG_UPDATE | VantorEnums::LANG_EXTENSIONS | VantorEnums::LANG_LEVEL_3);
/// Copies may look ahead themselves ("module namespace" asks whether "::"
/// follows), but no deeper: a run of look-ahead keywords would otherwise nest
/// one copy per keyword.
constexpr int MAX_LOOK_AHEAD_DEPTH = 2;
/// A copy needs a token or two, so it reads small chunks instead of filling
/// its buffer; each chunk doubles the last, so a long token still reads in
/// linear time.
constexpr std::size_t LOOK_AHEAD_READ = 128;
// Bounds the token text quoted by the "Unbalanced" message, since a token can be as long as the
// query.
constexpr std::size_t MAX_TOKEN_TEXT_BYTES = 256;

/// How a word that spells a keyword becomes a token.
enum class Rule : unsigned char {
  // The word gives its keyword token whatever the language bits and whatever follows.
  ALWAYS,
  COMPUTED,   // a keyword that may start a computed constructor's name
  FULL_TEXT,  // gated by a language bit
  UPDATE,
  EXTENSIONS,
  LEVEL_3,
  NOT_XPATH,  // a keyword unless the text is XPath or XSLT
  // The word is a keyword at both levels; only its token number differs.
  FUNCTION,   // decided by the language level
  COUNT,      // decided by the token that follows
  // This rule and those below, like COUNT, may scan one token ahead, and each has its own case in
  // nameOrKeyword.
  XQUERY,
  MODULE,
  NAMESPACE,
  WITHOUT,
  CASE,
  AT
};

// One table row: the exact spelling, the token number, and the rule that may turn the word back
// into a QNAME or into another token. The view points at a literal, so it stays valid for the
// whole run.
struct Keyword {
  std::u16string_view text;
  int token;
  Rule rule;
};

// Sorted by code unit, for the binary search.
constexpr Keyword keywords[] = {
    {u"after", XQToken::AFTER, Rule::ALWAYS},
    {u"all", XQToken::ALL, Rule::ALWAYS},
    {u"ancestor", XQToken::ANCESTOR, Rule::ALWAYS},
    {u"ancestor-or-self", XQToken::ANCESTOR_OR_SELF, Rule::ALWAYS},
    {u"and", XQToken::AND, Rule::ALWAYS},
    {u"any", XQToken::ANY, Rule::ALWAYS},
    {u"apply", XQToken::APPLY, Rule::EXTENSIONS},
    {u"as", XQToken::AS, Rule::ALWAYS},
    {u"ascending", XQToken::ASCENDING, Rule::ALWAYS},
    {u"at", XQToken::AT, Rule::AT},
    {u"attribute", XQToken::ATTRIBUTE, Rule::COMPUTED},
    {u"base-uri", XQToken::BASE_URI, Rule::ALWAYS},
    {u"before", XQToken::BEFORE, Rule::ALWAYS},
    {u"boundary-space", XQToken::BOUNDARY_SPACE, Rule::ALWAYS},
    {u"by", XQToken::BY, Rule::ALWAYS},
    {u"call", XQToken::CALL, Rule::EXTENSIONS},
    {u"case", XQToken::CASE, Rule::CASE},
    {u"cast", XQToken::CAST, Rule::ALWAYS},
    {u"castable", XQToken::CASTABLE, Rule::ALWAYS},
    {u"child", XQToken::CHILD, Rule::ALWAYS},
    {u"collation", XQToken::COLLATION, Rule::ALWAYS},
    {u"comment", XQToken::COMMENT, Rule::ALWAYS},
    {u"construction", XQToken::CONSTRUCTION, Rule::ALWAYS},
    {u"contains", XQToken::CONTAINS, Rule::FULL_TEXT},
    {u"content", XQToken::CONTENT, Rule::ALWAYS},
    {u"copy", XQToken::COPY, Rule::UPDATE},
    {u"copy-namespaces", XQToken::COPY_NAMESPACES, Rule::ALWAYS},
    {u"count", XQToken::COUNT, Rule::COUNT},
    {u"declare", XQToken::DECLARE, Rule::ALWAYS},
    {u"default", XQToken::DEFAULT, Rule::ALWAYS},
    {u"delete", XQToken::DELETE, Rule::UPDATE},
    {u"descendant", XQToken::DESCENDANT, Rule::ALWAYS},
    {u"descendant-or-self", XQToken::DESCENDANT_OR_SELF, Rule::ALWAYS},
    {u"descending", XQToken::DESCENDING, Rule::ALWAYS},
    {u"deterministic", XQToken::DETERMINISTIC, Rule::LEVEL_3},
    {u"diacritics", XQToken::DIACRITICS, Rule::ALWAYS},
    {u"different", XQToken::DIFFERENT, Rule::ALWAYS},
    {u"distance", XQToken::DISTANCE, Rule::ALWAYS},
    {u"div", XQToken::DIV, Rule::ALWAYS},
    {u"document", XQToken::DOCUMENT, Rule::ALWAYS},
    {u"document-node", XQToken::DOCUMENT_NODE, Rule::ALWAYS},
    {u"element", XQToken::ELEMENT, Rule::COMPUTED},
    {u"else", XQToken::ELSE, Rule::ALWAYS},
    {u"empty", XQToken::EMPTY, Rule::ALWAYS},
    {u"empty-sequence", XQToken::EMPTY_SEQUENCE, Rule::ALWAYS},
    {u"encoding", XQToken::ENCODING, Rule::ALWAYS},
    {u"end", XQToken::END, Rule::ALWAYS},
    {u"entire", XQToken::ENTIRE, Rule::ALWAYS},
    {u"eq", XQToken::EQ, Rule::ALWAYS},
    {u"every", XQToken::EVERY, Rule::ALWAYS},
    {u"exactly", XQToken::EXACTLY, Rule::ALWAYS},
    {u"except", XQToken::EXCEPT, Rule::ALWAYS},
    {u"external", XQToken::EXTERNAL, Rule::ALWAYS},
    {u"first", XQToken::FIRST, Rule::ALWAYS},
    {u"following", XQToken::FOLLOWING, Rule::ALWAYS},
    {u"following-sibling", XQToken::FOLLOWING_SIBLING, Rule::ALWAYS},
    {u"for", XQToken::FOR, Rule::ALWAYS},
    {u"from", XQToken::FROM, Rule::ALWAYS},
    {u"ft-option", XQToken::FT_OPTION, Rule::FULL_TEXT},
    {u"ftand", XQToken::FTAND, Rule::FULL_TEXT},
    {u"ftnot", XQToken::FTNOT, Rule::FULL_TEXT},
    {u"ftor", XQToken::FTOR, Rule::FULL_TEXT},
    {u"function", XQToken::FUNCTION, Rule::FUNCTION},
    {u"ge", XQToken::GE, Rule::ALWAYS},
    {u"greatest", XQToken::GREATEST, Rule::ALWAYS},
    {u"gt", XQToken::GT, Rule::ALWAYS},
    {u"id", XQToken::ID, Rule::ALWAYS},
    {u"idiv", XQToken::IDIV, Rule::ALWAYS},
    {u"if", XQToken::IF, Rule::ALWAYS},
    {u"import", XQToken::IMPORT, Rule::ALWAYS},
    {u"in", XQToken::IN, Rule::ALWAYS},
    {u"inherit", XQToken::INHERIT, Rule::ALWAYS},
    {u"insensitive", XQToken::INSENSITIVE, Rule::ALWAYS},
    {u"insert", XQToken::INSERT, Rule::UPDATE},
    {u"instance", XQToken::INSTANCE, Rule::ALWAYS},
    {u"intersect", XQToken::INTERSECT, Rule::ALWAYS},
    {u"into", XQToken::INTO, Rule::ALWAYS},
    {u"is", XQToken::IS, Rule::ALWAYS},
    {u"item", XQToken::ITEM, Rule::ALWAYS},
    {u"key", XQToken::KEY, Rule::ALWAYS},
    {u"language", XQToken::LANGUAGE, Rule::ALWAYS},
    {u"last", XQToken::LAST, Rule::ALWAYS},
    {u"lax", XQToken::LAX, Rule::ALWAYS},
    {u"le", XQToken::LE, Rule::ALWAYS},
    {u"least", XQToken::LEAST, Rule::ALWAYS},
    {u"let", XQToken::LET, Rule::NOT_XPATH},
    {u"levels", XQToken::LEVELS, Rule::ALWAYS},
    {u"lowercase", XQToken::LOWERCASE, Rule::ALWAYS},
    {u"lt", XQToken::LT, Rule::ALWAYS},
    {u"matches", XQToken::MATCHES, Rule::EXTENSIONS},
    {u"mod", XQToken::MOD, Rule::ALWAYS},
    {u"mode", XQToken::MODE, Rule::EXTENSIONS},
    {u"modify", XQToken::MODIFY, Rule::ALWAYS},
    {u"module", XQToken::MODULE, Rule::MODULE},
    {u"most", XQToken::MOST, Rule::ALWAYS},
    {u"name", XQToken::NAME, Rule::EXTENSIONS},
    {u"namespace", XQToken::NAMESPACE, Rule::NAMESPACE},
    {u"namespace-node", XQToken::NAMESPACE_NODE, Rule::LEVEL_3},
    {u"ne", XQToken::NE, Rule::ALWAYS},
    {u"no", XQToken::NO, Rule::ALWAYS},
    {u"no-inherit", XQToken::NO_INHERIT, Rule::ALWAYS},
    {u"no-preserve", XQToken::NO_PRESERVE, Rule::ALWAYS},
    {u"node", XQToken::NODE, Rule::ALWAYS},
    {u"nodes", XQToken::NODES, Rule::ALWAYS},
    {u"nondeterministic", XQToken::NONDETERMINISTIC, Rule::LEVEL_3},
    {u"not", XQToken::NOT, Rule::ALWAYS},
    {u"occurs", XQToken::OCCURS, Rule::ALWAYS},
    {u"of", XQToken::OF, Rule::ALWAYS},
    {u"option", XQToken::OPTION, Rule::ALWAYS},
    {u"or", XQToken::OR, Rule::ALWAYS},
    {u"order", XQToken::ORDER, Rule::NOT_XPATH},
    {u"ordered", XQToken::ORDERED, Rule::ALWAYS},
    {u"ordering", XQToken::ORDERING, Rule::ALWAYS},
    {u"paragraph", XQToken::PARAGRAPH, Rule::ALWAYS},
    {u"paragraphs", XQToken::PARAGRAPHS, Rule::ALWAYS},
    {u"parent", XQToken::PARENT, Rule::ALWAYS},
    {u"phrase", XQToken::PHRASE, Rule::ALWAYS},
    {u"preceding", XQToken::PRECEDING, Rule::ALWAYS},
    {u"preceding-sibling", XQToken::PRECEDING_SIBLING, Rule::ALWAYS},
    {u"preserve", XQToken::PRESERVE, Rule::ALWAYS},
    {u"private", XQToken::PRIVATE, Rule::LEVEL_3},
    {u"processing-instruction", XQToken::PROCESSING_INSTRUCTION_KEYWORD, Rule::COMPUTED},
    {u"public", XQToken::PUBLIC, Rule::LEVEL_3},
    {u"relationship", XQToken::RELATIONSHIP, Rule::ALWAYS},
    {u"rename", XQToken::RENAME, Rule::UPDATE},
    {u"replace", XQToken::REPLACE, Rule::UPDATE},
    {u"return", XQToken::RETURN, Rule::ALWAYS},
    {u"revalidation", XQToken::REVALIDATION, Rule::UPDATE},
    {u"same", XQToken::SAME, Rule::ALWAYS},
    {u"satisfies", XQToken::SATISFIES, Rule::ALWAYS},
    {u"schema", XQToken::SCHEMA, Rule::ALWAYS},
    {u"schema-attribute", XQToken::SCHEMA_ATTRIBUTE, Rule::ALWAYS},
    {u"schema-element", XQToken::SCHEMA_ELEMENT, Rule::ALWAYS},
    {u"score", XQToken::SCORE, Rule::FULL_TEXT},
    {u"self", XQToken::SELF, Rule::ALWAYS},
    {u"sensitive", XQToken::SENSITIVE, Rule::ALWAYS},
    {u"sentence", XQToken::SENTENCE, Rule::ALWAYS},
    {u"sentences", XQToken::SENTENCES, Rule::ALWAYS},
    {u"skip", XQToken::SKIP, Rule::ALWAYS},
    {u"some", XQToken::SOME, Rule::ALWAYS},
    {u"stable", XQToken::STABLE, Rule::NOT_XPATH},
    {u"start", XQToken::START, Rule::ALWAYS},
    {u"stemming", XQToken::STEMMING, Rule::ALWAYS},
    {u"stop", XQToken::STOP, Rule::ALWAYS},
    {u"strict", XQToken::STRICT, Rule::ALWAYS},
    {u"strip", XQToken::STRIP, Rule::ALWAYS},
    {u"template", XQToken::TEMPLATE, Rule::EXTENSIONS},
    {u"templates", XQToken::TEMPLATES, Rule::EXTENSIONS},
    {u"text", XQToken::TEXT, Rule::ALWAYS},
    {u"then", XQToken::THEN, Rule::ALWAYS},
    {u"thesaurus", XQToken::THESAURUS, Rule::ALWAYS},
    {u"times", XQToken::TIMES, Rule::ALWAYS},
    {u"to", XQToken::TO, Rule::ALWAYS},
    {u"treat", XQToken::TREAT, Rule::ALWAYS},
    {u"type", XQToken::TYPE, Rule::ALWAYS},
    {u"typeswitch", XQToken::TYPESWITCH, Rule::NOT_XPATH},
    {u"union", XQToken::UNION, Rule::ALWAYS},
    {u"unordered", XQToken::UNORDERED, Rule::ALWAYS},
    {u"updating", XQToken::UPDATING, Rule::UPDATE},
    {u"uppercase", XQToken::UPPERCASE, Rule::ALWAYS},
    {u"using", XQToken::USING, Rule::FULL_TEXT},
    {u"validate", XQToken::VALIDATE, Rule::ALWAYS},
    {u"value", XQToken::VALUE, Rule::ALWAYS},
    {u"variable", XQToken::VARIABLE, Rule::ALWAYS},
    {u"version", XQToken::VERSION, Rule::ALWAYS},
    {u"weight", XQToken::WEIGHT, Rule::ALWAYS},
    {u"where", XQToken::WHERE, Rule::NOT_XPATH},
    {u"wildcards", XQToken::WILDCARDS, Rule::ALWAYS},
    {u"window", XQToken::WINDOW, Rule::ALWAYS},
    {u"with", XQToken::WITH, Rule::ALWAYS},
    {u"without", XQToken::WITHOUT, Rule::WITHOUT},
    {u"word", XQToken::WORD, Rule::ALWAYS},
    {u"words", XQToken::WORDS, Rule::ALWAYS},
    {u"xquery", XQToken::XQUERY, Rule::XQUERY},
};

// Runs at compile time. The comparison is strict, so a duplicate word fails it as well as a
// misplaced one.
constexpr bool keywordsSorted() {
  for (std::size_t i = 1; i < sizeof(keywords) / sizeof(keywords[0]); ++i)
    if (!(keywords[i - 1].text < keywords[i].text)) return false;
  return true;
}
// Without this order the binary search in findKeyword would silently miss words, and they would
// scan as plain names.
static_assert(keywordsSorted(), "the keyword table must stay sorted");

// Finds the row spelled exactly like the word, by code unit and with case significant, or gives
// null.
const Keyword* findKeyword(std::u16string_view word) {
  const Keyword* end = keywords + sizeof(keywords) / sizeof(keywords[0]);
  const Keyword* found =
      std::lower_bound(keywords, end, word, [](const Keyword& k, std::u16string_view w) { return k.text < w; });
  // lower_bound gives the first row not below the word, which need not be a match: "ancest" lands
  // on "ancestor" and is refused here. A word past the last row gives the end pointer, which must
  // not be read.
  return found != end && found->text == word ? found : nullptr;
}

/// UTF-8 of `length` units, cut at a character boundary before `maxBytes`;
/// what cannot be written (a lone surrogate, NUL) becomes U+FFFD.
std::string utf8Of(const XMLCh* text, std::size_t length, std::size_t maxBytes = std::string::npos) {
  std::string out;
  for (std::size_t i = 0; i < length;) {
    int32_t cp = 0;
    std::ptrdiff_t units = utf16proc_iterate(text + i, static_cast<std::ptrdiff_t>(length - i), &cp);
    // One bad unit is replaced and stepped over, so the loop moves on and the text after it is
    // still shown. NUL counts as bad because it would cut off a message that is passed on as a C
    // string.
    if (units < 0 || cp == 0) {
      cp = 0xFFFD;
      units = 1;
    }
    utf8proc_uint8_t bytes[4];
    const std::size_t size = static_cast<std::size_t>(utf8proc_encode_char(cp, bytes));
    // The size is tested before appending, so no character is split: with a limit of 256 and 255
    // bytes written, a two-byte character ends the text at 255.
    if (maxBytes != std::string::npos && out.size() + size > maxBytes) break;
    out.append(reinterpret_cast<const char*>(bytes), size);
    // A surrogate pair moves on by two units, anything else by one.
    i += static_cast<std::size_t>(units);
  }
  return out;
}

// The Char production of XML 1.0. It leaves out NUL, most controls, the surrogates, U+FFFE and
// U+FFFF, so a numeric reference to one of them is refused.
bool isXMLChar(unsigned long cp) {
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
         (cp >= 0x10000 && cp <= 0x10FFFF);
}

// A predefined entity. The name includes "&" and ";", so a prefix match is a match of the whole
// reference and its size is the number of units to skip.
struct Entity {
  std::u16string_view name;
  XMLCh value;
};
constexpr Entity entities[] = {
    {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&amp;", u'&'}, {u"&quot;", u'"'}, {u"&apos;", u'\''}};

// The length is tested first, so the comparison does not read past the given range even when the
// text ends inside a possible match.
bool startsWith(const XMLCh* text, int length, int at, std::u16string_view what) {
  return at + static_cast<int>(what.size()) <= length && std::u16string_view(text + at, what.size()) == what;
}

}  // namespace

// For a whole query. The first token handed out is a marker that tells the grammar which language
// to parse, and only then does the text follow. length_ is measured on the normalised copy, so
// text_ has to be declared before it.
XQLexer::XQLexer(XPath2MemoryManager* mm, const XMLCh* queryFile, const XMLCh* query, VantorEnums::Language language)
  : Lexer(mm, language, queryFile, 1, 1),
    xqFlexLexer(nullptr, nullptr),
    nextToken_((language & VantorEnums::LANG_XPATH) != 0 ? XQToken::LANG_XPATH2 : XQToken::LANG_XQUERY),
    text_(XPath2Utils::normalizeEOL(query, mm)),
    ownsText_(true),
    length_(XERCES_CPP_NAMESPACE::XMLString::stringLen(text_)) {
  bufferWholeText();
}

XQLexer::XQLexer(XPath2MemoryManager* mm, int firstToken, const XMLCh* queryFile, int line, int column,
                 const XMLCh* query)
  : Lexer(mm, EMBEDDED_LANGUAGE, queryFile, line, column),
    xqFlexLexer(nullptr, nullptr),
    nextToken_(firstToken),
    text_(XPath2Utils::normalizeEOL(query, mm)),
    ownsText_(true),
    length_(XERCES_CPP_NAMESPACE::XMLString::stringLen(text_)) {
  bufferWholeText();
}

// Borrows the text: it is neither copied nor normalised here, so it has to outlive the lexer. The
// offsets correct positions as the text is consumed, and the mode picks the condition in which the
// first real token is matched. No marker token is set.
XQLexer::XQLexer(XPath2MemoryManager* mm, const XMLCh* queryFile, int line, int column, const XMLCh* query,
                 unsigned int length, const std::vector<ValueOffset>& offsets, VantorEnums::Language language,
                 StartMode mode)
  : Lexer(mm, language, queryFile, line, column),
    xqFlexLexer(nullptr, nullptr),
    mode_(mode),
    text_(query),
    length_(length),
    offsets_(offsets) {
  bufferWholeText();
}

XQLexer::XQLexer(const XQLexer* other)
  : Lexer(other->mm_, other->language_, other->file_, 1, 1),
    xqFlexLexer(nullptr, nullptr),
    text_(other->text_ + other->consumed_),
    length_(other->length_ - other->consumed_),
    offsets_(other->offsets_),
    offsetIndex_(other->offsetIndex_),
    lookAheadDepth_(other->lookAheadDepth_ + 1) {
  // A lexical error further on must not be raised from here: the main lexer reports it when it
  // reaches that text, if it ever does.
  generateErrors_ = false;
  // The next token depends on the condition in force, so the copy has to start in the same one.
  setCondition(other->condition());
}

void XQLexer::bufferWholeText() {
  // One read of the whole text: a token cut by a refill is rescanned from its start.
  const std::size_t size = length_ + 2;
  // The size is passed on as an int, so a text of more than about a billion units keeps the
  // scanner's default buffer and is read in pieces.
  if (size > static_cast<std::size_t>(INT_MAX / 2)) return;
  yy_switch_to_buffer(yy_create_buffer(yyin, static_cast<int>(size)));
}

XQLexer::~XQLexer() {
  // Only the constructors that normalised the text own a copy. Look-ahead copies and borrowed
  // texts point into storage that belongs to someone else.
  if (ownsText_) mm_->deallocate(const_cast<XMLCh*>(text_));
}

// The grammar's entry point. The scan without arguments leaves its results in value_ and
// location_, which are copied out here.
int XQLexer::yylex(yystype* value, yyltype* location) {
  const int token = yylex();
  *value = value_;
  *location = location_;
  // The end of the text inside a comment also gives token 0, so the open comment has to be told
  // apart here. Look-ahead calls the inner scan directly and does not pass through this test.
  if (token == 0 && !isCommentClosed()) Error("Unterminated comment", line_, column_);
  return token;
}

// Gives the number of the next token without consuming it. 0 stands for the end of the text, for
// an abandoned scan and for the depth limit alike; callers compare with real token numbers, so
// each of these leads to their fallback.
int XQLexer::lookAhead() {
  // The main lexer is at depth 0, its copy at 1 and that copy's copy at 2, where asking again
  // gives 0.
  if (lookAheadDepth_ >= MAX_LOOK_AHEAD_DEPTH) return 0;
  // All scanning happens in the copy, so the position, condition and comment depth of this lexer
  // stay as they were.
  XQLexer copy(this);
  try {
    return copy.yylex();
  } catch (const LookAheadEnd&) {
    return 0;
  }
}

void XQLexer::undoLessThan() {
  setCondition(COND_INITIAL);
  // This is the class's own pop, so an empty stack raises an error. Otherwise the condition saved
  // on the stack takes the place of the one just set.
  yy_pop_state();
}

// The same encoding as flex's BEGIN, which is available only inside the generated scanner:
// condition 5 is stored as 11, and condition() gets back (11 - 1) / 2 = 5.
void XQLexer::setCondition(int condition) {
  yy_start = 1 + 2 * condition;
}

int XQLexer::condition() const {
  // Flex leaves yy_start at 0 until the first scan, which means the initial condition. Without
  // this test a new lexer would rely on how -1 / 2 rounds.
  return yy_start == 0 ? COND_INITIAL : (yy_start - 1) / 2;
}

// Gives the class of one unit with its neighbour taken into account. The pair D83D DE00 gives
// HIGH_SURROGATE and LOW_SURROGATE, while D83D alone gives INVALID, so the rules can match a pair
// as two bytes in a row. The index tests keep the neighbour inside the text.
unsigned char XQLexer::classAt(std::size_t index) const {
  const unsigned char c = xqCharClass(text_[index]);
  if (c == XQCharClass::HIGH_SURROGATE)
    return index + 1 < length_ && utf16IsLowSurrogate(text_[index + 1]) ? c : XQCharClass::INVALID;
  if (c == XQCharClass::LOW_SURROGATE)
    return index > 0 && utf16IsHighSurrogate(text_[index - 1]) ? c : XQCharClass::INVALID;
  return c;
}

// Feeds the scanner one class byte for each UTF-16 unit instead of the characters themselves.
// Match lengths therefore count units, and the real text of a token can be taken from text_ at the
// same offsets.
int XQLexer::LexerInput(char* buffer, int max) {
  // When nothing is left the count is 0, which tells flex that the input has ended.
  std::size_t count = std::min(static_cast<std::size_t>(max < 0 ? 0 : max), length_ - readPos_);
  // With enough text and buffer space, the reads of a copy are 128, 128, 256 and 512 units:
  // readPos_ is what has been read so far, so each later read doubles the total.
  if (lookAheadDepth_ > 0) count = std::min(count, std::max(LOOK_AHEAD_READ, readPos_));
  for (std::size_t i = 0; i < count; ++i) buffer[i] = static_cast<char>(classAt(readPos_ + i));
  readPos_ += count;
  return static_cast<int>(count);
}

// Flex echoes input that no rule matches through this method. The lexer has no output stream, so
// the bytes are dropped.
void XQLexer::LexerOutput(const char*, int) {}

// Reports at the current position, which lies after the text already counted. It returns while
// errors are suppressed, so callers need a return value for that case.
void XQLexer::LexerError(const char* message) {
  Error(message, line_, column_);
}

// Replaces flex's fatal error on an empty stack with a syntax error that quotes the token.
void XQLexer::yy_pop_state() {
  if (yy_start_stack_ptr <= 0) {
    const std::string message =
        "Unbalanced '" + utf8Of(tokenText(), static_cast<std::size_t>(tokenLength()), MAX_TOKEN_TEXT_BYTES) + "' token";
    LexerError(message.c_str());
    // Reached only in look-ahead, where the condition is left as it is.
    return;
  }
  xqFlexLexer::yy_pop_state();
}

void XQLexer::userAction(const XMLCh* text, int length) {
  location_.first_line = line_;
  location_.first_column = column_;
  location_.first_offset = static_cast<int>(consumed_);
  // A look-ahead copy starts at consumed_, so the current token has to be counted before a rule
  // asks for the one after it.
  consumed_ += static_cast<std::size_t>(length);
  for (int i = 0; i < length; ++i) {
    if (text[i] == u'\n') {
      ++line_;
      column_ = 1;
    } else if (text[i] != u'\r') {
      ++column_;
    }
  }
  // Applies each correction whose offset has been passed: with consumed_ at 10, entries at 4 and 9
  // take effect and one at 10 waits. The loop stops at the first entry not yet reached, so the
  // list must be in ascending order. The start of the token is already recorded and does not move.
  while (offsetIndex_ < offsets_.size() && offsets_[offsetIndex_].offset < static_cast<int>(consumed_)) {
    line_ += offsets_[offsetIndex_].line;
    column_ += offsets_[offsetIndex_].column;
    ++offsetIndex_;
  }
  location_.last_line = line_;
  location_.last_column = column_;
  // The last offset is inclusive: three units from offset 5 give 5 to 7.
  location_.last_offset = static_cast<int>(consumed_) - 1;
}

// Gives the last match back by returning to its recorded start. It reads location_, so it can undo
// just one match, and only before another one overwrites that record.
void XQLexer::undoUserAction() {
  line_ = location_.last_line = location_.first_line;
  column_ = location_.last_column = location_.first_column;
  location_.last_offset = location_.first_offset;
  consumed_ = static_cast<std::size_t>(location_.first_offset);
}

void XQLexer::beginComment() {
  ++commentDepth_;
  // Each nested comment pushes once more, so closing an inner one returns to the outer comment and
  // not to the query.
  yy_push_state(COND_EXPR_COMMENT);
}

void XQLexer::endComment() {
  // The depth is tested before the pop, because the stack may still hold conditions that have
  // nothing to do with comments.
  if (commentDepth_ == 0) {
    LexerError("Unbalanced comment found");
    return;
  }
  --commentDepth_;
  yy_pop_state();
}

const XMLCh* XQLexer::allocate_string(const XMLCh* text) {
  return mm_->getPooledString(text);
}

const XMLCh* XQLexer::allocate_string(const XMLCh* text, int length) {
  return mm_->getPooledString(text, static_cast<unsigned int>(length));
}

// Copies the text with its escapes resolved. Tabs and line ends become spaces only when both
// braces and a quote character are given; otherwise they are kept. A quoteChar of 0 turns quote
// handling off. The result belongs to the memory manager, and null means a bad reference was met
// while errors were suppressed.
XMLCh* XQLexer::allocate_string_and_unescape(const XMLCh* text, int length, XMLCh quoteChar, bool braces,
                                             bool references, bool cdata) {
  // The input length plus a terminator is enough, as no escape grows: "&#9;" turns four units into
  // one, and "&#65536;" turns eight into two.
  XMLCh* out = static_cast<XMLCh*>(mm_->allocate((static_cast<std::size_t>(length) + 1) * sizeof(XMLCh)));
  XMLCh* o = out;
  for (int i = 0; i < length; ++i) {
    const XMLCh c = text[i];
    if (braces && (c == u'{' || c == u'}')) {
      *o++ = c;
      // "{{" gives one brace. A single brace is copied too, so the method does not judge whether
      // it belongs there.
      if (i + 1 < length && text[i + 1] == c) ++i;
    } else if (c == u'\t' || c == u'\n' || c == u'\r') {
      *o++ = braces && quoteChar != 0 ? u' ' : c;
    } else if (quoteChar != 0 && c == quoteChar) {
      *o++ = c;
      // Skips the second quote of a doubled pair, so "" inside a literal in double quotes stands
      // for one of them.
      if (i + 1 < length && text[i + 1] == c) ++i;
    } else if (c == u'&' && references) {
      // On success i is left on the closing ";", and the loop's own step moves past it.
      if (!unescapeReference(text, length, i, o)) return nullptr;
    } else if (c == u'<' && cdata && startsWith(text, length, i, u"<![CDATA[")) {
      // Skips the nine units of the opening mark, then copies everything as it stands, so "&lt;"
      // inside the section remains four units.
      for (i += 9; i < length && !startsWith(text, length, i, u"]]>"); ++i) *o++ = text[i];
      // i stands on the first "]" of "]]>". Adding two here and one in the loop passes all three
      // units.
      i += 2;
    } else {
      *o++ = c;
    }
  }
  *o = 0;
  return out;
}

// Resolves the reference that starts at i, writes its character through out and leaves i on the
// ";". On failure neither i nor out has moved.
bool XQLexer::unescapeReference(const XMLCh* text, int length, int& i, XMLCh*& out) {
  for (const Entity& e : entities) {
    if (startsWith(text, length, i, e.name)) {
      *out++ = e.value;
      // For "&lt;" at index 4 this gives 7, the index of the ";".
      i += static_cast<int>(e.name.size()) - 1;
      return true;
    }
  }
  if (!startsWith(text, length, i, u"&#")) {
    LexerError("Should never happen");
    return false;
  }
  // Only a lower-case "x" marks a hexadecimal reference, as in XML.
  const bool hex = startsWith(text, length, i, u"&#x");
  const unsigned long base = hex ? 16 : 10;
  unsigned long cp = 0;
  // Starts after "&#" or "&#x".
  int j = i + (hex ? 3 : 2);
  for (; j < length && text[j] != u';'; ++j) {
    const XMLCh d = text[j];
    // Setting bit 0x20 folds letters to lower case, so "B" and "b" both give 11, and "&#x4B;"
    // becomes 4 * 16 + 11 = 75. The characters are not tested here, so the caller has to pass only
    // digits of the right base.
    const unsigned long digit = d <= u'9' ? d - u'0' : (d | 0x20) - u'a' + 10;
    // Saturate: any value past the last code point is refused the same way.
    cp = std::min(cp * base + digit, 0x110000ul);
  }
  // Catches "&#0;", surrogate numbers and the saturated value 0x110000 alike.
  if (!isXMLChar(cp)) {
    LexerError("Entity reference is not a valid XML character [err:XQST0090]");
    return false;
  }
  // Writes one or two units and moves out by that many.
  out += utf16proc_encode_char(static_cast<int32_t>(cp), out);
  i = j;
  return true;
}

// Deals with what comes before the first real match: the marker token, or the starting condition.
// 0 means there is no token to hand out yet.
int XQLexer::startOfCall() {
  if (nextToken_ != 0) {
    const int token = nextToken_;
    // Cleared so that the marker is given once.
    nextToken_ = 0;
    value_.str = nullptr;
    // The marker covers no text, so its range is empty, with the last offset one below the first.
    location_ = {line_, column_, line_, column_, static_cast<int>(consumed_), static_cast<int>(consumed_) - 1};
    return token;
  }
  switch (mode_) {
    case MODE_NORMAL:
      return 0;
    case MODE_ATTR_VALUE_TEMPLATE:
      setCondition(COND_ATTR_VALUE_TEMPLATE);
      break;
    case MODE_TEMPLATE_MODES:
      setCondition(COND_TEMPLATE_MODES);
      break;
    case MODE_OUTPUT_METHOD:
      setCondition(COND_OUTPUT_METHOD);
      break;
    case MODE_QNAMES:
      setCondition(COND_QNAMES);
      break;
  }
  // The condition is set once; a second time would override whatever condition the rules have
  // moved to since.
  mode_ = MODE_NORMAL;
  return 0;
}

int XQLexer::endOfText() {
  value_.str = nullptr;
  // An empty range at the end: after 12 units the offsets are 12 and 11.
  location_ = {line_, column_, line_, column_, static_cast<int>(consumed_), static_cast<int>(consumed_) - 1};
  return 0;
}

// Gives the token a pooled copy of the matched text as its value, for keywords as well, so the
// grammar can still read a keyword as a name.
int XQLexer::token(int number) {
  value_.str = allocate_string(tokenText(), tokenLength());
  return number;
}

// For a value the caller has already prepared. The pointer is stored without copying, so it has to
// live as long as the token's value is used.
int XQLexer::tokenWith(int number, const XMLCh* value) {
  value_.str = value;
  return number;
}

// Decides whether a matched name is a keyword. The table gives the candidate, then its rule looks
// at the language bits or at the next token. Whatever the outcome, the value is the spelled word.
int XQLexer::nameOrKeyword() {
  const std::u16string_view word(tokenText(), static_cast<std::size_t>(tokenLength()));
  // A prefixed name such as "my:if" is not a keyword, so the search is skipped.
  const Keyword* keyword = word.find(u':') == std::u16string_view::npos ? findKeyword(word) : nullptr;
  if (keyword == nullptr) return token(XQToken::QNAME);
  // Without the language bit the word remains an ordinary name, so a plain query can call an
  // element "contains" or "insert".
  const auto gated = [&](unsigned int bit) { return token(hasLanguage(bit) ? keyword->token : XQToken::QNAME); };
  switch (keyword->rule) {
    case Rule::ALWAYS:
      return token(keyword->token);
    case Rule::COMPUTED:
      // Set before returning, because the next token is matched in the new condition.
      setCondition(COND_COMPUTED_CONSTRUCTOR);
      return token(keyword->token);
    case Rule::FULL_TEXT:
      return gated(VantorEnums::LANG_FULL_TEXT);
    case Rule::UPDATE:
      return gated(VantorEnums::LANG_UPDATE);
    case Rule::EXTENSIONS:
      return gated(VantorEnums::LANG_EXTENSIONS);
    case Rule::LEVEL_3:
      return gated(VantorEnums::LANG_LEVEL_3);
    case Rule::NOT_XPATH:
      // Either bit is enough to make the word a name, so this test cannot use hasLanguage, which
      // wants all the bits it is given.
      return token((language_ & (VantorEnums::LANG_XPATH | VantorEnums::LANG_XSLT)) == 0 ? keyword->token
                                                                                         : XQToken::QNAME);
    case Rule::FUNCTION:
      return token(hasLanguage(VantorEnums::LANG_LEVEL_3) ? XQToken::FUNCTION_EXT : XQToken::FUNCTION);
    case Rule::COUNT:
      // "count $n" is the clause, while "count(" is a call to a function of that name. The level
      // is tested first, which saves a scan below 3.0.
      return token(hasLanguage(VantorEnums::LANG_LEVEL_3) && lookAhead() == XQToken::DOLLAR ? XQToken::COUNT
                                                                                            : XQToken::QNAME);
    case Rule::XQUERY: {
      const int next = lookAhead();
      // "xquery version" is a declaration at either level, but "xquery encoding" only with the 3.0
      // syntax. Anything else leaves a name.
      const bool version =
          next == XQToken::VERSION || (next == XQToken::ENCODING && hasLanguage(VantorEnums::LANG_LEVEL_3));
      return token(version ? XQToken::XQUERY : XQToken::QNAME);
    }
    case Rule::MODULE: {
      // In "module namespace" the copy that reads "namespace" may need a copy of its own to check
      // for "::", which is what the second level of look-ahead is for.
      const int next = lookAhead();
      return token(next == XQToken::NAMESPACE || next == XQToken::STRING_LITERAL ? XQToken::MODULE : XQToken::QNAME);
    }
    case Rule::NAMESPACE:
      // Where the XPath or extensions bit is set, the word is a keyword without a scan. Otherwise
      // "namespace::" makes it a name, and anything else makes it the keyword. At the depth limit
      // lookAhead gives 0, so the keyword is chosen.
      if ((language_ & (VantorEnums::LANG_XPATH | VantorEnums::LANG_EXTENSIONS)) != 0 ||
          lookAhead() != XQToken::COLON_COLON) {
        setCondition(COND_COMPUTED_CONSTRUCTOR);
        return token(XQToken::NAMESPACE);
      }
      return token(XQToken::QNAME);
    case Rule::WITHOUT:
      // A keyword either way. The separate token lets a grammar with one token of look-ahead tell
      // "without content" from other uses.
      return token(lookAhead() == XQToken::CONTENT ? XQToken::WITHOUT_C : XQToken::WITHOUT);
    case Rule::CASE: {
      const int next = lookAhead();
      // "case sensitive" and "case insensitive" get their own token, apart from the "case" of a
      // switch branch.
      return token(next == XQToken::SENSITIVE || next == XQToken::INSENSITIVE ? XQToken::CASE_S : XQToken::CASE);
    }
    case Rule::AT: {
      const int next = lookAhead();
      // "at least" and "at most" are told apart from other uses of "at", such as "at $i" in a for
      // clause.
      return token(next == XQToken::LEAST || next == XQToken::MOST ? XQToken::AT_LM : XQToken::AT);
    }
  }
  // Every rule returns above, so a new Rule needs its own case before a keyword may use it.
  VANTOR_UNREACHABLE(u"XQLexer::nameOrKeyword");
}

// Null comes back only while errors are suppressed; the 0 then reads as the end of the text, which
// ends the look-ahead.
int XQLexer::unescaped(int number, XMLCh quoteChar, bool braces, bool references, bool cdata) {
  const XMLCh* value = allocate_string_and_unescape(tokenText(), tokenLength(), quoteChar, braces, references, cdata);
  return value == nullptr ? 0 : tokenWith(number, value);
}

// Turns a quoted literal into its value. The flag says whether the matched text obeyed the rules
// for references.
int XQLexer::stringLiteral(bool wellEscaped) {
  const bool xpath = hasLanguage(VantorEnums::LANG_XPATH);
  // XPath literals have no references, so a bare "&" is an ordinary character there and not an
  // error.
  if (!wellEscaped && !xpath) {
    const std::string message =
        "Bad escaping in string literal: " + utf8Of(tokenText(), static_cast<std::size_t>(tokenLength()));
    LexerError(message.c_str());
    return 0;
  }
  // The outer quotes are cut off, and the first unit says which quote may be doubled. The seven
  // units 'it''s' pass five on and give the four of it's. In XPath "&amp;" keeps all five
  // characters.
  const XMLCh* value =
      allocate_string_and_unescape(tokenText() + 1, tokenLength() - 2, tokenText()[0], false, !xpath, false);
  return value == nullptr ? 0 : tokenWith(XQToken::STRING_LITERAL, value);
}

// Quotes the whole token, without a size limit, and gives 0 when the error is suppressed.
int XQLexer::invalidLiteral() {
  const std::string message = "Invalid literal found: " + utf8Of(tokenText(), static_cast<std::size_t>(tokenLength()));
  LexerError(message.c_str());
  return 0;
}

int XQLexer::unrecognizedCharacter() {
  // The offending character ends the match: a string literal's rule stops at it.
  const XMLCh* text = tokenText();
  const int length = tokenLength();
  int width = 1;
  unsigned int cp = text[length - 1];
  // A character outside the Basic Multilingual Plane ends the match as two units, and both are
  // needed to show it and to work out its number.
  if (length >= 2 && utf16IsHighSurrogate(text[length - 2]) && utf16IsLowSurrogate(text[length - 1])) {
    width = 2;
    // For D83D DE00 this is 65536 + 61 * 1024 + 512 = 128512, which is U+1F600.
    cp = 0x10000 + ((text[length - 2] - 0xD800u) << 10) + (cp - 0xDC00u);
  }
  // Only the offending character is quoted, followed by its number in decimal.
  const std::string message =
      "Unrecognized character '" + utf8Of(text + length - width, width) + "' (" + std::to_string(cp) + ")";
  LexerError(message.c_str());
  return 0;
}

// Names are found by position, so their order has to follow the condition numbers: 0 gives
// "INITIAL" and 5 gives "START_TAG". A number outside the table gives "unknown" and does not read
// past it.
const char* xqGetStateName(int condition) {
  static constexpr const char* names[] = {"INITIAL",
                                          "EXPR_COMMENT",
                                          "PRAGMA",
                                          "PRAGMAWS",
                                          "PRAGMACONTENTS",
                                          "START_TAG",
                                          "END_TAG",
                                          "ELEMENT_CONTENT",
                                          "QUOT_ATTRIBUTE_CONTENT",
                                          "APOS_ATTRIBUTE_CONTENT",
                                          "PROCESSING_INSTRUCTION",
                                          "PROCESSING_INSTRUCTION_CONTENT",
                                          "XML_COMMENT",
                                          "COMPUTED_CONSTRUCTOR",
                                          "ATTR_VALUE_TEMPLATE",
                                          "TEMPLATE_MODES",
                                          "OUTPUT_METHOD",
                                          "QNAMES"};
  return condition >= 0 && condition < static_cast<int>(sizeof(names) / sizeof(names[0])) ? names[condition]
                                                                                          : "unknown";
}

// For failures reported without a lexer at hand, so the error carries no file and position 0. It
// does not consult the suppression flag, so it raises during look-ahead too, and lookAhead does
// not catch it.
void xqScannerFailure(const char* message) {
  const std::string reason = std::string(message) + " [err:XPST0003]";
  throw XQException(XStr(reason.c_str()).str(), static_cast<const XMLCh*>(nullptr), 0u, 0u, __FILE__, __LINE__);
}
