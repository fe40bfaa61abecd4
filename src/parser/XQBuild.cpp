// Builder functions shared by every rule: arena, locations, raises and
// language gates; and the module frame: built-in namespaces and the body.
#include "parser/XQBuild.hpp"

#include "lexer/Lexer.hpp"

#include <vantor/exceptions/XQException.hpp>
#include <vantor/functions/VantorFunction.hpp>
#include <vantor/functions/XQFunction.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/update/UApplyUpdates.hpp>

#include <xercesc/util/RefHashTableOf.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Supplies what the grammar's builder functions share: the arena and source positions for new
// nodes, errors raised through the lexer, and gates that refuse a construct by testing the lexer's
// language bits. It also frames a module, by binding the built-in prefixes in the static context
// and storing the finished body in the query. Everything is reached through XQParserArgs; the only
// state held here is the constant prefix table.
XERCES_CPP_NAMESPACE_USE

namespace {

struct Binding {
  const XMLCh* prefix;
  const XMLCh* uri;
};

const Binding xqueryBindings[] = {
    {u"xs", SchemaSymbols::fgURI_SCHEMAFORSCHEMA},
    {u"xsi", SchemaSymbols::fgURI_XSI},
    {u"fn", XQFunction::XMLChFunctionURI},
    {u"local", u"http://www.w3.org/2005/xquery-local-functions"},
    {u"err", u"http://www.w3.org/2005/xqt-errors"},
    {u"vantor", VantorFunction::XMLChFunctionURI},
};

}  // namespace

namespace XQBuild {

XPath2MemoryManager* memory(XQParserArgs* args) {
  return args->lexer->getMemoryManager();
}

void locate(XQParserArgs* args, const yyltype& at, LocationInfo* node) {
  if (node->getLine() != 0) return;
  node->setLocationInfo(args->lexer->getFile(), static_cast<unsigned int>(at.first_line),
                        static_cast<unsigned int>(at.first_column));
}

LocationInfo location(XQParserArgs* args, const yyltype& at) {
  return LocationInfo(args->lexer->getFile(), static_cast<unsigned int>(at.first_line),
                      static_cast<unsigned int>(at.first_column));
}

void raise(XQParserArgs* args, const yyltype& at, const char* message) {
  args->lexer->Error(message, at.first_line, at.first_column);
  // Only a look-ahead lexer returns from Error, and none drives a parse.
  vantorRaiseInternal(u"XQBuild::raise: the parser's lexer did not raise", __FILE__, __LINE__);
}

void gateIfAny(XQParserArgs* args, const yyltype& at, unsigned int forbiddenBits, const char* construct) {
  // One shared bit is enough to refuse the construct; a mask of 0 refuses nothing.
  if ((args->lexer->getLanguage() & forbiddenBits) == 0) return;
  args->lexer->Error(args->lexer->getLanguage(), construct, static_cast<unsigned int>(at.first_line),
                     static_cast<unsigned int>(at.first_column));
}

void gateUnless3(XQParserArgs* args, const yyltype& at, const char* construct) {
  if (args->lexer->hasLanguage(VantorEnums::LANG_LEVEL_3)) return;
  args->lexer->Error(args->lexer->getLanguage(), construct, static_cast<unsigned int>(at.first_line),
                     static_cast<unsigned int>(at.first_column));
}

void gateUnless3OrExtensions(XQParserArgs* args, const yyltype& at, const char* construct) {
  // Either bit suffices: with the extensions on, the 3.0 test is skipped; without them,
  // gateUnless3 decides and reports.
  if (args->lexer->hasLanguage(VantorEnums::LANG_EXTENSIONS)) return;
  gateUnless3(args, at, construct);
}

void bindBuiltinNamespaces(XQParserArgs* args, bool xpath) {
  for (const Binding& binding : xqueryBindings) {
    // Compares pointers, not text; this works because the table holds this very pointer. A copy of
    // the URI string in the table would make XPath mode bind nothing.
    if (xpath && binding.uri != VantorFunction::XMLChFunctionURI) continue;
    // The module's own declarations win, so prologPrefixes must be filled before this call; a
    // prolog that declares its own "local", for instance, keeps it.
    if (args->prologPrefixes->containsKey(binding.prefix)) continue;
    args->context->setNamespaceBinding(binding.prefix, binding.uri);
  }
}

void queryBody(XQParserArgs* args, const yyltype& at, ASTNode* body) {
  // Typing takes the wrapper away again from a body that does not update.
  if (args->lexer->hasLanguage(VantorEnums::LANG_UPDATE)) body = make<UApplyUpdates>(args, at, body, memory(args));
  args->query->setQueryBody(body);
}

}  // namespace XQBuild
