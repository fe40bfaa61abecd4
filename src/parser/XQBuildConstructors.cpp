// Builder functions of the node constructors and the validate expression:
// direct XML in the query and the computed forms.
#include "parser/XQBuild.hpp"

#include <vantor/ast/XQAttributeConstructor.hpp>
#include <vantor/ast/XQCommentConstructor.hpp>
#include <vantor/ast/XQDirectName.hpp>
#include <vantor/ast/XQDocumentConstructor.hpp>
#include <vantor/ast/XQElementConstructor.hpp>
#include <vantor/ast/XQNamespaceConstructor.hpp>
#include <vantor/ast/XQPIConstructor.hpp>
#include <vantor/ast/XQSequence.hpp>
#include <vantor/ast/XQTextConstructor.hpp>
#include <vantor/ast/XQValidate.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include <xercesc/util/XMLString.hpp>

// Turns the pieces of direct XML, computed constructors and validate expressions into AST nodes
// built with the parse's memory manager. A direct element is assembled in steps: the add and
// append functions grow its attribute and content lists, then directElement wraps them, first
// comparing the tags when an end tag is given. Computed forms receive names and content as
// expressions already built. Problems found on the way are reported through raise at the location
// of the offending piece.
XERCES_CPP_NAMESPACE_USE

using XQBuild::make;

namespace {

/// A list of the one expression `content` (none for null).
VectorOfASTNodes* contentList(XQParserArgs* args, ASTNode* content) {
  // The result is a list even for null content: null gives size 0, and a single expression gives
  // size 1, even when that expression is itself a comma sequence.
  VectorOfASTNodes* list = XQBuild::newList<VectorOfASTNodes>(args);
  if (content != nullptr) list->push_back(content);
  return list;
}

}  // namespace

namespace XQBuild {

void gateConstructor(XQParserArgs* args, const yyltype& at) {
  // The mask joins the XPath and XSLT bits, so one call covers both languages.
  gateIfAny(args, at, VantorEnums::LANG_XPATH | VantorEnums::LANG_XSLT, "Constructor");
}

ASTNode* directName(XQParserArgs* args, const yyltype& at, const XMLCh* qname, bool element) {
  // The name is kept as written and no prefix is resolved here. The flag matters because an
  // unprefixed element name takes the default element namespace, while an unprefixed attribute
  // name is in no namespace.
  return make<XQDirectName>(args, at, qname, element, memory(args));
}

// Only the colon is tested, so the caller must pass a name already known to begin with xmlns:
// `xmlns:a` raises, plain `xmlns` comes back unchanged.
const XMLCh* xmlnsElementName(XQParserArgs* args, const yyltype& at, const XMLCh* name) {
  // No namespace may be bound to the prefix xmlns, so no element is in one.
  if (XMLString::indexOf(name, u':') != -1)
    raise(args, at, "The prefix 'xmlns' cannot be used in an element name [err:XPST0081]");
  return name;
}

ASTNode* directElement(XQParserArgs* args, const yyltype& at, const yyltype& nameAt, const XMLCh* name,
                       VectorOfASTNodes* attributes, VectorOfASTNodes* content) {
  ASTNode* elementName = directName(args, nameAt, name, /*element=*/true);
  // Null stands for an element without content, and the node still gets a list, an empty one. The
  // attribute list is passed on as it is.
  if (content == nullptr) content = newList<VectorOfASTNodes>(args);
  return make<XQElementConstructor>(args, at, elementName, attributes, content, memory(args));
}

ASTNode* directElement(XQParserArgs* args, const yyltype& at, const yyltype& nameAt, const XMLCh* name,
                       VectorOfASTNodes* attributes, VectorOfASTNodes* content, const yyltype& endAt,
                       const XMLCh* endName) {
  // As written: two prefixes of one URI still differ.
  if (!XMLString::equals(name, endName)) raise(args, endAt, "Close tag does not match open tag");
  return directElement(args, at, nameAt, name, attributes, content);
}

VectorOfASTNodes* addAttribute(XQParserArgs* args, VectorOfASTNodes* attributes, const yyltype& at, const XMLCh* name,
                               VectorOfASTNodes* value) {
  // Appending keeps ordinary attributes in source order. The same list is returned so that calls
  // can be chained.
  attributes->push_back(
      make<XQAttributeConstructor>(args, at, directName(args, at, name, /*element=*/false), value, memory(args)));
  return attributes;
}

VectorOfASTNodes* addNamespaceDeclaration(XQParserArgs* args, VectorOfASTNodes* attributes, const yyltype& at,
                                          const XMLCh* name, VectorOfASTNodes* value) {
  // Declarations go to the front, because `<e p:x="1" xmlns:p="u"/>` uses the prefix before
  // declaring it and a walk through the list must meet the declaration first. Several declarations
  // end up reversed: adding a, then b, to [x] gives [b, a, x].
  attributes->insert(
      attributes->begin(),
      make<XQAttributeConstructor>(args, at, directName(args, at, name, /*element=*/false), value, memory(args)));
  return attributes;
}

VectorOfASTNodes* appendText(XQParserArgs* args, VectorOfASTNodes* parts, const yyltype& at, const XMLCh* text) {
  // Each piece of text becomes its own literal; neighbouring pieces are not merged.
  parts->push_back(stringLiteral(args, at, text));
  return parts;
}

VectorOfASTNodes* appendDirectConstructor(VectorOfASTNodes* parts, ASTNode* constructor) {
  // The node type is compared by address, so it must be the very string Node::element_string. The
  // test also makes the cast to XQElementConstructor valid; other constructors are appended
  // unmarked.
  if (XQDOMConstructor::isInstance(constructor) &&
      static_cast<XQDOMConstructor*>(constructor)->getNodeType() == Node::element_string)
    static_cast<XQElementConstructor*>(constructor)->setDirectChild();
  parts->push_back(constructor);
  return parts;
}

VectorOfASTNodes* appendBoundaryWhitespace(XQParserArgs* args, VectorOfASTNodes* parts, const yyltype& at,
                                           const XMLCh* text) {
  // In `<a> <b/></a>` the blank becomes a literal only if the context preserves boundary space.
  // Otherwise, or without a context, the list is returned unchanged.
  if (args->context != nullptr && args->context->getPreserveBoundarySpace()) appendText(args, parts, at, text);
  return parts;
}

void enclosedInNamespaceDeclaration(XQParserArgs* args, const yyltype& at) {
  // Namespace bindings must be known before evaluation, so an enclosed expression as in
  // `xmlns:p="{$u}"` is an error whatever it would yield.
  raise(args, at, "Namespace URI of a namespace declaration must be a literal [err:XQST0022]");
}

ASTNode* directComment(XQParserArgs* args, const yyltype& at, const yyltype& contentAt, const XMLCh* content) {
  // An empty comment may arrive as null content and gets an empty string literal instead.
  return make<XQCommentConstructor>(args, at, stringLiteral(args, contentAt, content != nullptr ? content : u""),
                                    memory(args), /*isXSLT=*/false);
}

ASTNode* directPI(XQParserArgs* args, const yyltype& at, const yyltype& targetAt, const XMLCh* target,
                  const yyltype& contentAt, const XMLCh* content) {
  // Target and content become literals with their own locations, so the node has the same shape as
  // one from computedPI.
  return make<XQPIConstructor>(args, at, stringLiteral(args, targetAt, target), stringLiteral(args, contentAt, content),
                               memory(args), /*isXSLT=*/false);
}

ASTNode* ncnameLiteral(XQParserArgs* args, const yyltype& at, const XMLCh* name) {
  return stringLiteral(args, at, ncname(args, at, name));
}

ASTNode* computedDocument(XQParserArgs* args, const yyltype& at, ASTNode* content) {
  return make<XQDocumentConstructor>(args, at, content, memory(args));
}

ASTNode* computedElement(XQParserArgs* args, const yyltype& at, ASTNode* name, ASTNode* content) {
  // The attribute list stays empty because computed attributes are part of the content: `element a
  // { attribute b {1}, 2 }` has both in its one content expression.
  return make<XQElementConstructor>(args, at, name, newList<VectorOfASTNodes>(args), contentList(args, content),
                                    memory(args));
}

ASTNode* computedAttribute(XQParserArgs* args, const yyltype& at, ASTNode* name, ASTNode* content) {
  return make<XQAttributeConstructor>(args, at, name, contentList(args, content), memory(args));
}

ASTNode* computedNamespace(XQParserArgs* args, const yyltype& at, ASTNode* prefix, ASTNode* content) {
  return make<XQNamespaceConstructor>(args, at, prefix, contentList(args, content), memory(args));
}

ASTNode* computedText(XQParserArgs* args, const yyltype& at, ASTNode* content) {
  return make<XQTextConstructor>(args, at, content, memory(args));
}

ASTNode* computedComment(XQParserArgs* args, const yyltype& at, ASTNode* content) {
  return make<XQCommentConstructor>(args, at, content, memory(args), /*isXSLT=*/false);
}

ASTNode* computedPI(XQParserArgs* args, const yyltype& at, ASTNode* target, const yyltype& contentAt,
                    ASTNode* content) {
  // Null content is replaced by an empty sequence located where the content would stand, so the
  // node always gets a content expression.
  if (content == nullptr) content = emptySequence(args, contentAt);
  return make<XQPIConstructor>(args, at, target, content, memory(args), /*isXSLT=*/false);
}

ASTNode* validate(XQParserArgs* args, const yyltype& at, DocumentCacheEnums::ValidationMode mode, ASTNode* expr) {
  return make<XQValidate>(args, at, expr, mode, memory(args));
}

}  // namespace XQBuild
