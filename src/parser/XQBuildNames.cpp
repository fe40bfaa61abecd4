// Builder functions of literals and names.
#include "parser/XQBuild.hpp"

#include <vantor/ast/XQLiteral.hpp>
#include <vantor/items/AnyAtomicType.hpp>
#include <vantor/items/QualifiedName.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Builds literal nodes and names from the text of their tokens, in memory from the parser's
// manager. The literal builders share one helper and differ only in the schema type and the
// primitive type they pass to it. The text goes into the node as written, without being converted
// or range-checked here.
XERCES_CPP_NAMESPACE_USE

namespace {

ASTNode* literal(XQParserArgs* args, const yyltype& at, const XMLCh* typeName, const XMLCh* text,
                 AnyAtomicType::AtomicObjectType primitive) {
  XQLiteral* node = new (XQBuild::memory(args))
      XQLiteral(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, typeName, text, primitive, XQBuild::memory(args));
  XQBuild::locate(args, at, node);
  return node;
}

}  // namespace

namespace XQBuild {

ASTNode* integerLiteral(XQParserArgs* args, const yyltype& at, const XMLCh* text) {
  // The primitive type is decimal because xs:integer is derived from xs:decimal; the type name
  // keeps the two kinds of literal apart.
  return literal(args, at, SchemaSymbols::fgDT_INTEGER, text, AnyAtomicType::AOT_DECIMAL);
}

ASTNode* decimalLiteral(XQParserArgs* args, const yyltype& at, const XMLCh* text) {
  return literal(args, at, SchemaSymbols::fgDT_DECIMAL, text, AnyAtomicType::AOT_DECIMAL);
}

ASTNode* doubleLiteral(XQParserArgs* args, const yyltype& at, const XMLCh* text) {
  return literal(args, at, SchemaSymbols::fgDT_DOUBLE, text, AnyAtomicType::AOT_DOUBLE);
}

ASTNode* stringLiteral(XQParserArgs* args, const yyltype& at, const XMLCh* text) {
  return literal(args, at, SchemaSymbols::fgDT_STRING, text, AnyAtomicType::AOT_STRING);
}

QualifiedName* qname(XQParserArgs* args, const XMLCh* text) {
  return new (memory(args)) QualifiedName(text, memory(args));
}

const XMLCh* ncname(XQParserArgs* args, const yyltype& at, const XMLCh* text) {
  // A colon at any position, even the first, makes the name a QName. A valid name is returned as
  // the same pointer, not as a copy.
  if (XMLString::indexOf(text, u':') >= 0) raise(args, at, "Expecting an NCName, found a QName");
  return text;
}

}  // namespace XQBuild
