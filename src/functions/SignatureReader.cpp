// A reader of exactly the signature grammar: function options, a parameter
// list and a return type, with the whole sequence-type grammar. It builds
// what the query parser's signature mode builds.
#include "SignatureText.hpp"

#include <vantor/exceptions/XQException.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/items/QualifiedName.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/schema/SequenceType.hpp>

#include <xercesc/util/XMLChar.hpp>

#include <cstddef>
#include <string>
#include <vector>

// Turns the text of a function signature into a FunctionSignature by recursive descent. The
// Tokenizer first cuts the whole text into tokens that carry their line and column; the
// SignatureReader then decides on the current token, or on two where a keyword counts only before
// a bracket. A read method that succeeds leaves the position just past what it took. Failures
// throw an XQException with a token's position, and the objects built come from the caller's
// memory manager.
XERCES_CPP_NAMESPACE_USE

namespace {

enum class Kind { END, NAME, STRING, DOLLAR, LPAR, RPAR, COMMA, STAR, PLUS, QUESTION };

struct Token {
  Kind kind;
  std::u16string text;  // a name, the value of a string literal, or the character read
  unsigned int line;
  unsigned int column;
};

typedef SequenceType::ItemType ItemType;

/// Splits the text into tokens up front, so the grammar can look two ahead.
class Tokenizer {
public:
  explicit Tokenizer(const XMLCh* text) : text_(text) {}

  // The list always ends in one END token, so it is never empty and the reader can use back() for
  // positions past the end.
  std::vector<Token> run() {
    std::vector<Token> tokens;
    for (;;) {
      skipIgnorable();
      Token token{Kind::END, u"", line_, column_};
      const XMLCh c = text_[pos_];
      if (c == 0) {
        tokens.push_back(token);
        return tokens;
      }
      if (isNameStart(pos_)) {
        token.kind = Kind::NAME;
        token.text = readName();
      } else if (c == u'"' || c == u'\'') {
        token.kind = Kind::STRING;
        token.text = readString(c, token);
      } else {
        token.kind = punctuation(c, token);
        token.text.assign(1, c);
        advance(1);
      }
      tokens.push_back(token);
    }
  }

private:
  [[noreturn]] void fail(const Token& at) {
    const std::u16string reason = u"syntax error, unexpected '" + at.text + u"' [err:XPST0003]";
    throw XQException(reason.c_str(), nullptr, at.line, at.column, __FILE__, __LINE__);
  }

  // Characters outside the table fail here, among them a colon that readName didn't take into a
  // name.
  Kind punctuation(XMLCh c, Token& token) {
    static const struct {
      XMLCh c;
      Kind kind;
    } marks[] = {{u'$', Kind::DOLLAR}, {u'(', Kind::LPAR},  {u')', Kind::RPAR},    {u',', Kind::COMMA},
                 {u'*', Kind::STAR},   {u'+', Kind::PLUS}, {u'?', Kind::QUESTION}};
    for (const auto& mark : marks) {
      if (mark.c == c) return mark.kind;
    }
    token.text.assign(1, c);
    fail(token);
  }

  // Width of the name character at `at`: 2 for a surrogate pair, 0 for none.
  unsigned int nameChar(std::size_t at, bool first) const {
    const XMLCh c = text_[at];
    if (c == 0) return 0;
    const bool pair = c >= 0xD800 && c <= 0xDBFF && text_[at + 1] >= 0xDC00 && text_[at + 1] <= 0xDFFF;
    const XMLCh second = pair ? text_[at + 1] : 0;
    const bool ok = first ? XMLChar1_0::isFirstNCNameChar(c, second) : XMLChar1_0::isNCNameChar(c, second);
    return ok ? (pair ? 2 : 1) : 0;
  }

  bool isNameStart(std::size_t at) const { return nameChar(at, true) != 0; }

  // Expects a name start at the given position. Later characters follow a wider rule, so 'a-1' is
  // one name although neither '-' nor '1' can begin one.
  std::size_t ncNameEnd(std::size_t at) const {
    at += nameChar(at, true);
    while (unsigned int width = nameChar(at, false)) at += width;
    return at;
  }

  // An NCName, or prefix:local when a name start follows the colon at once.
  std::u16string readName() {
    std::size_t end = ncNameEnd(pos_);
    // 'a:b' becomes one token. In 'a: b' the name ends at a, and the colon left over fails as
    // punctuation.
    if (text_[end] == u':' && isNameStart(end + 1)) end = ncNameEnd(end + 1);
    std::u16string name(text_ + pos_, end - pos_);
    advance(end - pos_);
    return name;
  }

  // A literal with doubled delimiters standing for one.
  std::u16string readString(XMLCh quote, Token& token) {
    advance(1);
    std::u16string value;
    for (;;) {
      const XMLCh c = text_[pos_];
      if (c == 0) {
        // An unterminated literal is reported by its opening quote and at its opening position,
        // not at the end of the text.
        token.text.assign(1, quote);
        fail(token);
      }
      advance(1);
      if (c != quote) {
        value += c;
        continue;
      }
      // In 'a''b' the quote after a is followed by another, so one is kept and the second skipped,
      // giving a'b. A quote followed by anything else ends the literal.
      if (text_[pos_] != quote) return value;
      value += c;
      advance(1);
    }
  }

  // Whitespace and (: nested comments :).
  void skipIgnorable() {
    for (;;) {
      const XMLCh c = text_[pos_];
      if (c == 0x20 || c == 0x9 || c == 0xA || c == 0xD) {
        advance(1);
      } else if (c == u'(' && text_[pos_ + 1] == u':') {
        skipComment();
      } else {
        return;
      }
    }
  }

  // Entered only at an opening '(:', so the first pass raises depth to 1. For '(: a (: b :) c :)'
  // depth goes 1, 2, 1, 0.
  void skipComment() {
    // Kept so that an unclosed comment is reported where it began.
    Token start{Kind::END, u"(:", line_, column_};
    unsigned int depth = 0;
    do {
      if (text_[pos_] == 0) fail(start);
      if (text_[pos_] == u'(' && text_[pos_ + 1] == u':') {
        ++depth;
        // Both characters are taken together, so in '(:)' the colon can't also serve as the start
        // of ':)'.
        advance(2);
      } else if (text_[pos_] == u':' && text_[pos_ + 1] == u')') {
        --depth;
        advance(2);
      } else {
        advance(1);
      }
    } while (depth != 0);
  }

  // Every move goes through here, which keeps line_ and column_ in step with pos_. Columns count
  // UTF-16 units from 1, so a surrogate pair counts as two.
  void advance(std::size_t count) {
    for (; count != 0; --count, ++pos_) {
      if (text_[pos_] == u'\n') {
        ++line_;
        column_ = 1;
      } else {
        ++column_;
      }
    }
  }

  const XMLCh* text_;
  std::size_t pos_ = 0;
  unsigned int line_ = 1;
  unsigned int column_ = 1;
};

/// Recursive descent over the tokens; every object comes from `mm`.
class SignatureReader {
public:
  // Tokenizing finishes before any grammar is checked, so a bad character at the end of the text
  // is reported ahead of a grammar error near its start.
  SignatureReader(const XMLCh* text, XPath2MemoryManager* mm) : tokens_(Tokenizer(text).run()), mm_(mm) {}

  FunctionSignature* read() {
    FunctionSignature* signature = new (mm_) FunctionSignature(mm_);
    readOptions(signature);
    expect(Kind::LPAR);
    // For '()' the list stays null instead of empty; FunctionSignature's methods test for that.
    if (!accept(Kind::RPAR)) {
      VectorOfArgumentSpecs* params = new (mm_->allocate(sizeof(VectorOfArgumentSpecs)))
          VectorOfArgumentSpecs(VantorAllocator<ArgumentSpec*>(mm_));
      signature->setArgSpecs(params);
      do {
        params->push_back(readParam());
      } while (accept(Kind::COMMA));
      expect(Kind::RPAR);
    }
    // Without 'as' the return type stays null, which FunctionSignature::toBuffer writes as
    // item()*.
    if (acceptKeyword(u"as")) signature->setReturnType(readSequenceType());
    expect(Kind::END);
    return signature;
  }

private:
  const Token& peek(std::size_t ahead = 0) const {
    const std::size_t at = pos_ + ahead;
    return at < tokens_.size() ? tokens_[at] : tokens_.back();
  }
  // Never moves past END, so pos_ stays a valid index. The reference remains good because tokens_
  // isn't changed after construction.
  const Token& take() {
    const Token& token = peek();
    if (pos_ < tokens_.size() - 1) ++pos_;
    return token;
  }

  [[noreturn]] static void fail(const Token& at) {
    const std::u16string what = at.kind == Kind::END ? u"<end of file>" : u"'" + at.text + u"'";
    const std::u16string reason = u"syntax error, unexpected " + what + u" [err:XPST0003]";
    throw XQException(reason.c_str(), nullptr, at.line, at.column, __FILE__, __LINE__);
  }

  [[noreturn]] static void failWith(const Token& at, const XMLCh* reason) {
    throw XQException(reason, nullptr, at.line, at.column, __FILE__, __LINE__);
  }

  bool accept(Kind kind) {
    if (peek().kind != kind) return false;
    take();
    return true;
  }
  const Token& expect(Kind kind) {
    if (peek().kind != kind) fail(peek());
    return take();
  }
  bool isKeyword(const Token& token, const char16_t* word) const {
    return token.kind == Kind::NAME && token.text == word;
  }
  bool acceptKeyword(const char16_t* word) {
    if (!isKeyword(peek(), word)) return false;
    take();
    return true;
  }
  // A keyword that opens a test: the name followed by "(".
  bool atTest(const char16_t* word) const { return isKeyword(peek(), word) && peek(1).kind == Kind::LPAR; }

  template <class T>
  T* located(T* object, const Token& at) const {
    object->setLocationInfo(nullptr, at.line, at.column);
    return object;
  }

  // The text is pooled because tokens die with the reader, while the name lives on in the
  // signature.
  QualifiedName* qname(const Token& name) const {
    return new (mm_) QualifiedName(mm_->getPooledString(name.text.c_str()), mm_);
  }

  // Options may come in any order and end at the first token that isn't a name. An unknown name
  // fails, 'function' included, so the text has to start after that keyword.
  void readOptions(FunctionSignature* signature) {
    while (peek().kind == Kind::NAME) {
      const Token& option = take();
      if (option.text == u"updating") {
        if (signature->getUpdating() == FunctionSignature::OPTION_TRUE)
          failWith(option, u"Function option 'updating' already specified [err:XPST0003]");
        signature->setUpdating(FunctionSignature::OPTION_TRUE);
      } else if (option.text == u"private" || option.text == u"public") {
        // private and public share one field that can also be unset, so either excludes the other,
        // and the message names the one that came first: 'public private' finds OPTION_FALSE and
        // reports 'public'.
        if (signature->getPrivateOption() == FunctionSignature::OPTION_TRUE)
          failWith(option, u"Function option 'private' already specified [err:XQST0106]");
        if (signature->getPrivateOption() == FunctionSignature::OPTION_FALSE)
          failWith(option, u"Function option 'public' already specified [err:XQST0106]");
        signature->setPrivateOption(option.text == u"private" ? FunctionSignature::OPTION_TRUE
                                                               : FunctionSignature::OPTION_FALSE);
      } else if (option.text == u"nondeterministic" || option.text == u"deterministic") {
        if (signature->getNondeterministic() == FunctionSignature::OPTION_TRUE)
          failWith(option, u"Function option 'nondeterministic' already specified [err:XQST0106]");
        if (signature->getNondeterministic() == FunctionSignature::OPTION_FALSE)
          failWith(option, u"Function option 'deterministic' already specified [err:XQST0106]");
        signature->setNondeterministic(option.text == u"nondeterministic" ? FunctionSignature::OPTION_TRUE
                                                                          : FunctionSignature::OPTION_FALSE);
      } else {
        fail(option);
      }
    }
  }

  ArgumentSpec* readParam() {
    const Token& dollar = expect(Kind::DOLLAR);
    const Token& name = expect(Kind::NAME);
    SequenceType* type = nullptr;
    if (acceptKeyword(u"as")) {
      type = readSequenceType();
    } else {
      // A parameter without 'as' gets an explicit item()* and not a null type, located at the
      // token after its name.
      type = located(new (mm_) SequenceType(new (mm_) ItemType(ItemType::ANY_ITEM_TEST), SequenceType::OCCURS_ANY),
                     peek());
    }
    return located(new (mm_) ArgumentSpec(name.text.c_str(), type, mm_), dollar);
  }

  SequenceType* readSequenceType() {
    const Token& start = peek();
    SequenceType* type = located(new (mm_) SequenceType(), start);
    // empty-sequence() is a SequenceType given no item type, and it returns before an occurrence
    // is read: the '?' in 'empty-sequence()?' is left for the caller, which fails on it.
    if (atTest(u"empty-sequence")) {
      take();
      expect(Kind::LPAR);
      expect(Kind::RPAR);
      return type;
    }
    type->setItemType(readItemType());
    // An indicator binds to the innermost type being read: in 'function(item()) as item()*' the
    // star belongs to the return type.
    if (accept(Kind::QUESTION)) {
      type->setOccurrence(SequenceType::OCCURS_OPTIONAL);
    } else if (accept(Kind::STAR)) {
      type->setOccurrence(SequenceType::OCCURS_ANY);
    } else if (accept(Kind::PLUS)) {
      type->setOccurrence(SequenceType::OCCURS_ONE_OR_MORE);
    }
    return type;
  }

  ItemType* readItemType() {
    // Brackets change what an indicator binds to: in '(function(item()) as item())*' the inner
    // call stops at ')', and the star is left for the outer sequence type.
    if (accept(Kind::LPAR)) {
      ItemType* inner = readItemType();
      expect(Kind::RPAR);
      return inner;
    }
    const Token& name = expect(Kind::NAME);
    if (peek().kind == Kind::LPAR) {
      if (ItemType* test = readEmptyTest(name)) return test;
      if (ItemType* test = readTest(name)) return test;
    }
    // Any other name is an atomic type; a "(" after it is then out of place.
    return new (mm_) ItemType(ItemType::ATOMIC_TYPE_TEST, nullptr, qname(name));
  }

  // The tests with something between their brackets; null for any other name.
  ItemType* readTest(const Token& name) {
    typedef ItemType* (SignatureReader::*Reader)();
    static const struct {
      const char16_t* word;
      Reader read;
    } tests[] = {{u"processing-instruction", &SignatureReader::readPITest},
                 {u"document-node", &SignatureReader::readDocumentTest},
                 {u"element", &SignatureReader::readElementTest},
                 {u"attribute", &SignatureReader::readAttributeTest},
                 {u"schema-element", &SignatureReader::readSchemaElementTest},
                 {u"schema-attribute", &SignatureReader::readSchemaAttributeTest},
                 {u"function", &SignatureReader::readFunctionTest}};
    // The opening bracket is taken here, and the chosen reader takes the closing one.
    for (const auto& entry : tests) {
      if (name.text != entry.word) continue;
      expect(Kind::LPAR);
      return (this->*entry.read)();
    }
    return nullptr;
  }

  ItemType* readElementTest() { return readNameTypeTest(ItemType::ELEMENT_TEST); }
  ItemType* readAttributeTest() { return readNameTypeTest(ItemType::ATTRIBUTE_TEST); }
  ItemType* readSchemaElementTest() { return readSchemaTest(ItemType::SCHEMA_ELEMENT_TEST); }
  ItemType* readSchemaAttributeTest() { return readSchemaTest(ItemType::SCHEMA_ATTRIBUTE_TEST); }

  // item(), node(), text(), comment() and namespace-node(); null for any other name.
  ItemType* readEmptyTest(const Token& name) {
    static const struct {
      const char16_t* word;
      ItemType::ItemTestType test;
    } tests[] = {{u"item", ItemType::ANY_ITEM_TEST},
                 {u"node", ItemType::ANY_NODE_TEST},
                 {u"text", ItemType::TEXT_TEST},
                 {u"comment", ItemType::COMMENT_TEST},
                 {u"namespace-node", ItemType::NAMESPACE_NODE_TEST}};
    for (const auto& entry : tests) {
      if (name.text != entry.word) continue;
      // A matching word commits to its test, so 'text(x)' fails at x instead of being tried as
      // something else.
      expect(Kind::LPAR);
      expect(Kind::RPAR);
      return new (mm_) ItemType(entry.test);
    }
    return nullptr;
  }

  ItemType* readPITest() {
    QualifiedName* target = nullptr;
    // The target is optional. A name with a colon isn't taken, so the ')' expected next fails on
    // it.
    if (peek().kind == Kind::STRING || (peek().kind == Kind::NAME && peek().text.find(u':') == std::u16string::npos))
      target = qname(take());
    expect(Kind::RPAR);
    return new (mm_) ItemType(ItemType::PI_TEST, target);
  }

  ItemType* readDocumentTest() {
    ItemType* test = nullptr;
    if (atTest(u"element")) {
      take();
      expect(Kind::LPAR);
      // Read as an ELEMENT_TEST and changed afterwards, because readNameTypeTest accepts '?' after
      // the type for that kind alone. It also takes the inner ')', and the one of document-node
      // follows below.
      test = readNameTypeTest(ItemType::ELEMENT_TEST);
      test->setItemTestType(ItemType::DOCUMENT_ELEMENT_TEST);
    } else if (atTest(u"schema-element")) {
      take();
      expect(Kind::LPAR);
      test = readSchemaTest(ItemType::SCHEMA_ELEMENT_TEST);
      test->setItemTestType(ItemType::DOCUMENT_SCHEMA_ELEMENT_TEST);
    } else {
      test = new (mm_) ItemType(ItemType::DOCUMENT_ELEMENT_TEST);
    }
    expect(Kind::RPAR);
    return test;
  }

  // element(...) and attribute(...) after the "(": nothing, a name or "*",
  // then optionally a type, which for elements may allow nilled ones.
  ItemType* readNameTypeTest(ItemType::ItemTestType kind) {
    ItemType* test = new (mm_) ItemType(kind);
    if (accept(Kind::RPAR)) return test;
    // A star leaves the name unset, as empty brackets do, but can still be followed by a type.
    if (!accept(Kind::STAR)) test->setName(qname(expect(Kind::NAME)));
    if (accept(Kind::COMMA)) {
      test->setType(qname(expect(Kind::NAME)));
      // In 'attribute(a, t?)' the '?' isn't taken, so the bracket expected next fails on it.
      if (kind == ItemType::ELEMENT_TEST && accept(Kind::QUESTION)) test->setAllowNilled(true);
    }
    expect(Kind::RPAR);
    return test;
  }

  ItemType* readSchemaTest(ItemType::ItemTestType kind) {
    ItemType* test = new (mm_) ItemType(kind, qname(expect(Kind::NAME)));
    expect(Kind::RPAR);
    return test;
  }

  ItemType* readFunctionTest() {
    // No argument type can begin with a star, so one here can only mean function(*).
    if (accept(Kind::STAR)) {
      expect(Kind::RPAR);
      return new (mm_) ItemType(ItemType::FUNCTION_TEST);
    }
    VectorOfSequenceTypes* argTypes = new (mm_->allocate(sizeof(VectorOfSequenceTypes)))
        VectorOfSequenceTypes(VantorAllocator<SequenceType*>(mm_));
    if (!accept(Kind::RPAR)) {
      do {
        argTypes->push_back(readSequenceType());
      } while (accept(Kind::COMMA));
      expect(Kind::RPAR);
    }
    // Unlike in a signature, 'as' is required here: 'function(item())' alone fails at the token
    // after the bracket.
    if (!acceptKeyword(u"as")) fail(peek());
    SequenceType* returnType = readSequenceType();
    return new (mm_) ItemType(argTypes, returnType);
  }

  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  XPath2MemoryManager* mm_;
};

}  // namespace

// The reader is a temporary, so its tokens are gone on return; the names the signature keeps were
// pooled in mm. The text has to end in a zero character, which is where tokenizing stops.
FunctionSignature* parseSignatureText(const XMLCh* text, XPath2MemoryManager* mm) {
  return SignatureReader(text, mm).read();
}
