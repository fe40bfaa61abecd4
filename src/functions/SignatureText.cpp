// Signature texts of built-in functions, read by the grammar's
// function-signature entry mode.
#include "SignatureText.hpp"

#include "lexer/XQLexer.hpp"
#include "parser/XQParser.hpp"
#include "parser/XQParserArgs.hpp"
#include "parser/XQTokens.hpp"

#include <vantor/exceptions/XQException.hpp>

FunctionSignature* parseSignatureText(const XMLCh* text, XPath2MemoryManager* mm) {
  XQLexer lexer(mm, XQToken::LANG_FUNCSIG, nullptr, 1, 1, text);
  // No context and no query: the names and types stay lexical.
  XQParserArgs args(&lexer, nullptr, nullptr);
  XQParser::yyparse(&args);
  if (args.signature == nullptr)
    vantorRaiseInternal(u"parseSignatureText: the signature mode built no signature", __FILE__, __LINE__);
  return args.signature;
}
