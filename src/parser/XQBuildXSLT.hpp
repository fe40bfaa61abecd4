// The builder functions of the stylesheet rules: declarations, instructions,
// literal result elements and attribute value templates.
#pragma once

#include "parser/XQParserArgs.hpp"
#include "parser/XQParserTypes.hpp"

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/XQTemplateArgument.hpp>
#include <vantor/context/TemplateMode.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/schema/SequenceType.hpp>

#include <xercesc/util/XercesDefs.hpp>

#include <vantor/ast/XQSequence.hpp>

/// What the attributes of one stylesheet element said, gathered while they
/// are read and turned into nodes at its end tag. Which fields an element
/// uses depends on the element; the rest stay empty.
struct XSLTAttributes {
  /// The place of the start tag: where the element's errors are raised.
  yyltype at{};
  /// A `name` holding a QName, resolved against the element's namespaces.
  const XMLCh* uri = nullptr;
  const XMLCh* localName = nullptr;
  /// A `name` (or a processing instruction's target) holding an attribute value template.
  ASTNode* nameValue = nullptr;
  ASTNode* namespaceValue = nullptr;
  ASTNode* select = nullptr;
  ASTNode* test = nullptr;
  ASTNode* separator = nullptr;
  ASTNode* regex = nullptr;
  ASTNode* flags = nullptr;
  SequenceType* type = nullptr;
  VectorOfASTNodes* patterns = nullptr;
  XQUserFunction::ModeList* modes = nullptr;
  TemplateMode* mode = nullptr;
  bool hasPriority = false;
  double priority = 0;
  bool required = false;
  bool tunnel = false;
  bool copyNamespaces = true;
  bool inheritNamespaces = true;
  /// xsl:import-schema.
  const XMLCh* schemaNamespace = nullptr;
  const XMLCh* schemaLocation = nullptr;
};

namespace XQBuild {

/// A new record for the element whose start tag is at `at`.
XSLTAttributes* xsltAttributes(XQParserArgs* args, const yyltype& at);
/// `expression` under the namespaces declared on the element being read, when any are.
ASTNode* xsltBind(XQParserArgs* args, const yyltype& at, ASTNode* expression);
/// A `name` QName value resolved into `attributes`.
void xsltName(XQParserArgs* args, const yyltype& at, XSLTAttributes* attributes, const XMLCh* qname);
/// An attribute value template given as a name or namespace: its string, bound.
ASTNode* xsltAVTString(XQParserArgs* args, const yyltype& attrAt, const yyltype& valueAt, VectorOfASTNodes* parts);
/// A priority, with an optional sign ('-' or '+', 0 for none) before the number.
void xsltPriority(XSLTAttributes* attributes, XMLCh sign, const XMLCh* number);
TemplateMode* xsltMode(XQParserArgs* args, const yyltype& at, TemplateMode::State state, const XMLCh* qname = nullptr);
/// An attribute value template's parts: a literal or a bound expression appended.
VectorOfASTNodes* xsltAVTText(XQParserArgs* args, const yyltype& at, VectorOfASTNodes* parts, const XMLCh* text);
VectorOfASTNodes* xsltAVTExpr(XQParserArgs* args, const yyltype& at, VectorOfASTNodes* parts, ASTNode* expression);

/// The value of a variable-binding element; null when it has both a select and content.
ASTNode* variableValueXSLT(const yyltype& location, XQParserArgs* args, ASTNode* select, XQSequence* content,
                           SequenceType* declaredType);

// Declarations.

/// The entry point: $vantor:name, and the body that calls the template it
/// names or applies templates to the context item.
void xsltEntryPoint(XQParserArgs* args, const yyltype& at);
/// A literal result element as the whole stylesheet: the rule for the document node.
void xsltSimplifiedStylesheet(XQParserArgs* args, const yyltype& at, ASTNode* element);
void xsltTemplate(XQParserArgs* args, XSLTAttributes* attributes, VectorOfArgumentSpecs* params, XQSequence* body);
void xsltFunction(XQParserArgs* args, XSLTAttributes* attributes, VectorOfArgumentSpecs* params, XQSequence* body);
/// A template's or function's parameter.
ArgumentSpec* xsltParam(XQParserArgs* args, XSLTAttributes* attributes, XQSequence* content);
VectorOfArgumentSpecs* xsltParamList(XQParserArgs* args, VectorOfArgumentSpecs* params, ArgumentSpec* param);
void xsltGlobalParam(XQParserArgs* args, XSLTAttributes* attributes, XQSequence* content);
void xsltGlobalVariable(XQParserArgs* args, XSLTAttributes* attributes, XQSequence* content);
/// A method QName needs a prefix.
void xsltOutputMethod(XQParserArgs* args, const yyltype& at, const XMLCh* qname);
void xsltImportSchema(XQParserArgs* args, XSLTAttributes* attributes);
/// Namespace declarations first, in reverse document order, then the attributes.
VectorOfASTNodes* xsltLiteralAttribute(XQParserArgs* args, const yyltype& at, VectorOfASTNodes* attributes,
                                       ASTNode* name, VectorOfASTNodes* value);
VectorOfASTNodes* xsltLiteralNamespace(VectorOfASTNodes* attributes, ASTNode* declaration);
ASTNode* xsltLiteralElement(XQParserArgs* args, const yyltype& at, ASTNode* name, VectorOfASTNodes* attributes,
                            XQSequence* content);

// Sequence constructors and instructions.

XQSequence* xsltSequence(XQParserArgs* args, const yyltype& at);
/// Appends `item`; after an xsl:variable, into the variable's scope.
XQSequence* xsltAppend(XQParserArgs* args, XQSequence* sequence, ASTNode* item);
XQSequence* xsltAppendText(XQParserArgs* args, const yyltype& at, XQSequence* sequence, ASTNode* text);
ASTNode* xsltValueOf(XQParserArgs* args, XSLTAttributes* attributes, XQSequence* content);
ASTNode* xsltText(XQParserArgs* args, const yyltype& at, ASTNode* text);
ASTNode* xsltApplyTemplates(XQParserArgs* args, XSLTAttributes* attributes, VectorOfTemplateArguments* arguments);
ASTNode* xsltCallTemplate(XQParserArgs* args, XSLTAttributes* attributes, VectorOfTemplateArguments* arguments);
XQTemplateArgument* xsltWithParam(XQParserArgs* args, XSLTAttributes* attributes, XQSequence* content);
VectorOfTemplateArguments* xsltWithParamList(XQParserArgs* args, VectorOfTemplateArguments* list,
                                             XQTemplateArgument* argument);
ASTNode* xsltIf(XQParserArgs* args, const yyltype& at, ASTNode* test, XQSequence* content);
/// Appends `when` at the end of the chain of conditionals starting at `first`.
ASTNode* xsltWhen(ASTNode* first, ASTNode* when);
ASTNode* xsltChoose(ASTNode* whens, XQSequence* otherwise);
ASTNode* xsltAnalyzeString(XQParserArgs* args, XSLTAttributes* attributes, XQSequence* matching,
                           XQSequence* nonMatching);
ASTNode* xsltVariable(XQParserArgs* args, XSLTAttributes* attributes, XQSequence* content);
ASTNode* xsltComment(XQParserArgs* args, XSLTAttributes* attributes, XQSequence* content);
ASTNode* xsltPI(XQParserArgs* args, XSLTAttributes* attributes, XQSequence* content);
ASTNode* xsltDocument(XQParserArgs* args, const yyltype& at, XQSequence* content);
ASTNode* xsltAttribute(XQParserArgs* args, XSLTAttributes* attributes, XQSequence* content);
ASTNode* xsltNamespace(XQParserArgs* args, XSLTAttributes* attributes, XQSequence* content);
ASTNode* xsltElement(XQParserArgs* args, XSLTAttributes* attributes, XQSequence* content);
ASTNode* xsltCopyOf(XQParserArgs* args, XSLTAttributes* attributes);
ASTNode* xsltCopy(XQParserArgs* args, XSLTAttributes* attributes, XQSequence* content);
ASTNode* xsltForEach(XQParserArgs* args, XSLTAttributes* attributes, XQSequence* content);

}  // namespace XQBuild
