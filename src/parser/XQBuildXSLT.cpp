// Builder functions of the stylesheet rules. Every stylesheet element's
// attributes are gathered in a record and turned into nodes at its end tag.
#include "parser/XQBuildXSLT.hpp"

#include "lexer/Lexer.hpp"
#include "parser/XQBuild.hpp"
#include "parser/XQBuildTemplates.hpp"

#include <vantor/ast/ContextTuple.hpp>
#include <vantor/ast/LetTuple.hpp>
#include <vantor/ast/XQAnalyzeString.hpp>
#include <vantor/ast/XQApplyTemplates.hpp>
#include <vantor/ast/XQAttributeConstructor.hpp>
#include <vantor/ast/XQCallTemplate.hpp>
#include <vantor/ast/XQCommentConstructor.hpp>
#include <vantor/ast/XQContextItem.hpp>
#include <vantor/ast/XQCopy.hpp>
#include <vantor/ast/XQCopyOf.hpp>
#include <vantor/ast/XQDocumentConstructor.hpp>
#include <vantor/ast/XQElementConstructor.hpp>
#include <vantor/ast/XQFunctionConversion.hpp>
#include <vantor/ast/XQGlobalVariable.hpp>
#include <vantor/ast/XQIf.hpp>
#include <vantor/ast/XQLiteral.hpp>
#include <vantor/ast/XQMap.hpp>
#include <vantor/ast/XQNamespaceBinding.hpp>
#include <vantor/ast/XQNamespaceConstructor.hpp>
#include <vantor/ast/XQPIConstructor.hpp>
#include <vantor/ast/XQReturn.hpp>
#include <vantor/ast/XQSequence.hpp>
#include <vantor/ast/XQSimpleContent.hpp>
#include <vantor/ast/XQStep.hpp>
#include <vantor/ast/XQTextConstructor.hpp>
#include <vantor/ast/XQVariable.hpp>
#include <vantor/axis/NodeTest.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/functions/VantorFunction.hpp>
#include <vantor/functions/XQFunctionCall.hpp>
#include <vantor/functions/qname/FunctionQName.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/utils/UTF8Str.hpp>

#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUniDefs.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <cstdlib>

// Builds the expression tree of a stylesheet: declarations are added to args->query, while
// instructions are returned as nodes for the enclosing sequence constructor. An attribute record
// is created for an element, filled as its attributes are read, and then consumed by that
// element's builder, which raises the errors for missing or conflicting attributes. Parameters,
// variables and with-params get their value from variableValueXSLT, and text-like instructions
// from simpleContent. Sequences grow through xsltAppend, which uses the args->variableScopes
// entries made by xsltVariable to put later siblings inside a variable's scope.
XERCES_CPP_NAMESPACE_USE

namespace XQBuild {

namespace {

// Local name of the variable that xsltEntryPoint declares and reads. The array has static storage,
// so nodes can hold its address without a pooled copy.
const XMLCh nameParameter[] = u"name";

// Counts child expressions, not the items they yield: an instruction that evaluates to nothing
// still makes the content non-empty. Null is treated like an element without children.
bool isEmpty(const XQSequence* content) {
  return content == nullptr || content->getChildren().empty();
}

VectorOfASTNodes* listOf(XQParserArgs* args, ASTNode* only) {
  VectorOfASTNodes* list = newList<VectorOfASTNodes>(args);
  list->push_back(only);
  return list;
}

ASTNode* emptySequenceAt(XQParserArgs* args, const yyltype& at) {
  return make<XQSequence>(args, at, memory(args));
}

/// Simple content: the select or the content, joined by the separator
/// given, else by a space after a select and by nothing after content.
ASTNode* simpleContent(XQParserArgs* args, const XSLTAttributes* attributes, XQSequence* content) {
  // A select hides the content here, so callers that must refuse both run selectOrContent first.
  // With neither, the value is `content` just as it was passed in.
  ASTNode* value = attributes->select != nullptr ? attributes->select : static_cast<ASTNode*>(content);
  ASTNode* separator = attributes->separator;
  // The default depends on where the value comes from: the integers 1, 2 and 3 from a select give
  // "1 2 3", while the same three from content give "123". An explicit separator replaces both
  // defaults.
  if (separator == nullptr)
    separator = stringLiteral(args, attributes->at, attributes->select != nullptr ? u" " : u"");
  return make<XQSimpleContent>(args, attributes->at, value, separator, memory(args));
}

/// The value of an instruction that takes a select or content: null when it
/// has neither; `both` raised at the start tag when it has both.
ASTNode* selectOrContent(XQParserArgs* args, const XSLTAttributes* attributes, XQSequence* content,
                         const char* both) {
  // With empty content the select is returned even when it is null, so a null result means that
  // neither was given. Only xsltValueOf tests for that; the other callers want just the error for
  // both.
  if (isEmpty(content)) return attributes->select;
  if (attributes->select != nullptr) raise(args, attributes->at, both);
  return content;
}

// For names fixed in the stylesheet, which xsltName has already resolved. The builders use
// localName after this check without testing it again.
void requireName(XQParserArgs* args, const XSLTAttributes* attributes, const char* message) {
  if (attributes->localName == nullptr) raise(args, attributes->at, message);
}

// For names that are expressions evaluated at run time, as in xsl:element or xsl:attribute;
// localName plays no part there.
void requireNameValue(XQParserArgs* args, const XSLTAttributes* attributes, const char* message) {
  if (attributes->nameValue == nullptr) raise(args, attributes->at, message);
}

/// The name of xsl:element or xsl:attribute: with a namespace, fn:QName of both.
ASTNode* constructedName(XQParserArgs* args, const XSLTAttributes* attributes) {
  // Without a namespace attribute the name expression is passed on alone, and the constructor has
  // to deal with any prefix in it.
  if (attributes->namespaceValue == nullptr) return attributes->nameValue;
  VectorOfASTNodes parts{VantorAllocator<ASTNode*>(memory(args))};
  // The order is that of fn:QName's parameters, namespace first: namespace "urn:a" and name "p:x"
  // become QName("urn:a", "p:x").
  parts.push_back(attributes->namespaceValue);
  parts.push_back(attributes->nameValue);
  return make<FunctionQName>(args, attributes->at, parts, memory(args));
}

}  // namespace

XSLTAttributes* xsltAttributes(XQParserArgs* args, const yyltype& at) {
  // The record lives in the parser's memory and is not deleted here. The builders take a null
  // pointer in it to mean that the attribute was not written, so fields must start out empty.
  XSLTAttributes* attributes = new (memory(args)->allocate(sizeof(XSLTAttributes))) XSLTAttributes();
  // This position serves for the element's nodes and for the errors raised about it.
  attributes->at = at;
  return attributes;
}

ASTNode* xsltBind(XQParserArgs* args, const yyltype& at, ASTNode* expression) {
  // The resolver is the one the lexer holds at this moment, so the time of the call decides which
  // namespace declarations the expression sees.
  const DOMXPathNSResolver* resolver = args->lexer->getNSResolver();
  // A null expression stays null, so later tests for an absent attribute still work after binding.
  // Without a resolver there is nothing to bind.
  if (resolver == nullptr || expression == nullptr) return expression;
  return make<XQNamespaceBinding>(args, at, resolver, expression, memory(args));
}

void xsltName(XQParserArgs* args, const yyltype& at, XSLTAttributes* attributes, const XMLCh* qname) {
  // Fills both fields through reference parameters. A non-null localName is what later tells the
  // builders that a name was given.
  resolveQName(at, args, qname, attributes->uri, attributes->localName);
}

ASTNode* xsltAVTString(XQParserArgs* args, const yyltype& attrAt, const yyltype& valueAt, VectorOfASTNodes* parts) {
  // Completes an attribute value template. For a{1}b, xsltAVTText adds "a", xsltAVTExpr adds the
  // expression 1, and xsltAVTText adds "b" before this call. The joined value is placed at the
  // value, and the binding around it at the attribute.
  return xsltBind(args, attrAt, make<XQSimpleContent>(args, valueAt, parts, memory(args)));
}

void xsltPriority(XSLTAttributes* attributes, XMLCh sign, const XMLCh* number) {
  // The sign arrives separately from the digits: '-' with "0.5" is parsed as 0.5 and negated below
  // to -0.5. Any other sign character leaves the number as it is.
  attributes->priority = std::strtod(UTF8Str(number).str(), nullptr);
  if (sign == u'-') attributes->priority = -attributes->priority;
  // A separate flag is needed because 0 is a valid priority and cannot stand for "not written".
  attributes->hasPriority = true;
}

TemplateMode* xsltMode(XQParserArgs* args, const yyltype& at, TemplateMode::State state, const XMLCh* qname) {
  // States without a name need no resolving and share the builder of the template extension.
  if (state != TemplateMode::MODE_NAMED) return templateMode(args, at, state);
  const XMLCh* uri = nullptr;
  const XMLCh* localName = nullptr;
  // The name is resolved here, whereas templateMode would keep the lexical name. The prefix is
  // thus read with the namespaces in force at this point of the stylesheet.
  resolveQName(at, args, qname, uri, localName);
  XPath2MemoryManager* mm = memory(args);
  return make<TemplateMode>(args, at, TemplateMode::MODE_NAMED, mm->getPooledString(uri),
                            mm->getPooledString(localName));
}

VectorOfASTNodes* xsltAVTText(XQParserArgs* args, const yyltype& at, VectorOfASTNodes* parts, const XMLCh* text) {
  parts->push_back(stringLiteral(args, at, text));
  return parts;
}

VectorOfASTNodes* xsltAVTExpr(XQParserArgs* args, const yyltype& at, VectorOfASTNodes* parts, ASTNode* expression) {
  // Each embedded expression is bound on its own before it joins the literal parts.
  parts->push_back(xsltBind(args, at, expression));
  return parts;
}

// Works out the value of a parameter, variable or with-param from its select, content and type.
// Null is returned only when both select and content are present; each caller must test for it and
// raise the error in its own wording.
ASTNode* variableValueXSLT(const yyltype& location, XQParserArgs* args, ASTNode* select, XQSequence* content,
                           SequenceType* declaredType) {
  XPath2MemoryManager* mm = memory(args);
  ASTNode* value = nullptr;
  if (!isEmpty(content)) {
    // The check comes before the type is looked at, so the conflict is reported for typed and
    // untyped declarations alike.
    if (select != nullptr) return nullptr;
    // Content without a type builds a temporary document.
    if (declaredType == nullptr) return make<XQDocumentConstructor>(args, location, content, mm);
    value = content;
  } else if (select == nullptr) {
    // With neither select nor content the type decides: without one the value is a zero-length
    // string, with one it is the empty sequence, which then has to pass the conversion below.
    if (declaredType == nullptr) return stringLiteral(args, location, XMLUni::fgZeroLenString);
    value = emptySequenceAt(args, location);
  } else {
    // An untyped select is used as it is, with no conversion node around it.
    if (declaredType == nullptr) return select;
    value = select;
  }
  // The branches without a type have all returned, so declaredType is non-null here. The value
  // follows the function conversion rules: with type xs:integer, an untyped "5" becomes the
  // integer 5.
  return make<XQFunctionConversion>(args, location, value, declaredType, mm);
}

// Declarations

void xsltEntryPoint(XQParserArgs* args, const yyltype& at) {
  XPath2MemoryManager* mm = memory(args);
  // The type is optional because the variable starts out empty, and emptiness is what the test
  // below looks for.
  SequenceType* type = new (mm)
      SequenceType(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, AnyAtomicType::fgDT_ANYATOMICTYPE, SequenceType::OCCURS_OPTIONAL, mm);
  locate(args, at, type);
  // The last argument marks a parameter, as in globalVariable, so the empty sequence is only its
  // initial value.
  XQGlobalVariable* entry = make<XQGlobalVariable>(args, at, nullptr, type, emptySequenceAt(args, at), mm, true);
  // Putting the name in the function namespace keeps it apart from a stylesheet's own variable
  // called `name` without a prefix.
  entry->setVariableURI(VantorFunction::XMLChFunctionURI);
  entry->setVariableLocalName(nameParameter);
  args->query->addVariable(entry);

  // Tests whether the variable holds a value: exists($name).
  ASTNode* test = make<XQFunctionCall>(
      args, at, nullptr, XQFunction::XMLChFunctionURI, mm->getPooledString(u"exists"),
      listOf(args, make<XQVariable>(args, at, VantorFunction::XMLChFunctionURI, nameParameter, mm)), mm);
  // The template's name is an expression here, read from the variable at run time; no arguments
  // are passed.
  ASTNode* call = make<XQCallTemplate>(
      args, at, make<XQVariable>(args, at, VantorFunction::XMLChFunctionURI, nameParameter, mm), nullptr, mm);
  // The other branch applies templates to the context item, with a null mode and no arguments.
  ASTNode* apply = make<XQApplyTemplates>(args, at, make<XQContextItem>(args, at, mm), nullptr, nullptr, mm);
  // The query body is: if the variable is set, call that template, else apply templates. With
  // "main" in it, the template named main runs; left empty, the context item is matched against
  // the patterns.
  args->query->setQueryBody(make<XQIf>(args, at, test, call, apply, mm));
}

void xsltSimplifiedStylesheet(XQParserArgs* args, const yyltype& at, ASTNode* element) {
  // The literal result element becomes the body of an unnamed template that matches the document
  // node in the default mode. It has no parameter list, so neither parameters nor a result type
  // are passed.
  XQUserFunction* tp = templateDecl(args, at, nullptr, defaultModes(args, at), listOf(args, rootPattern(args, at)),
                                    /*hasParamList=*/false, nullptr, nullptr, element);
  args->query->addFunction(tp);
}

void xsltTemplate(XQParserArgs* args, XSLTAttributes* attributes, VectorOfArgumentSpecs* params, XQSequence* body) {
  // Either a name or a match pattern is enough, and a template may have both.
  if (attributes->localName == nullptr && attributes->patterns == nullptr) {
    raise(args, attributes->at,
          "The xsl:template declaration does not have either a {}name or {}match attribute, or both [err:XTSE0500]");
  }
  XQUserFunction::ModeList* modes = attributes->modes;
  // Default modes are made only for a template with patterns, since templateDecl ignores modes
  // otherwise.
  if (attributes->patterns != nullptr && modes == nullptr) modes = defaultModes(args, attributes->at);
  // The name argument stays null because the name in the record is already resolved; it is set
  // below as URI and local name.
  XQUserFunction* tp = templateDecl(args, attributes->at, nullptr, modes, attributes->patterns, /*hasParamList=*/true,
                                    params, attributes->type, body);
  if (attributes->localName != nullptr) tp->setURINameHash(attributes->uri, attributes->localName);
  // Bound only now: the default priorities were recorded by each alternative's own top node.
  if (VectorOfASTNodes* patterns = tp->getPattern()) {
    // The loop variable is a reference to the pointer, so each bound pattern replaces the original
    // inside the template's own list.
    for (ASTNode*& pattern : *patterns) pattern = xsltBind(args, attributes->at, pattern);
  }
  // Runs after templateDecl has taken over the patterns' default priorities, so that a written
  // priority comes last.
  if (attributes->hasPriority) tp->setPriority(attributes->priority);
  args->query->addFunction(tp);
}

void xsltFunction(XQParserArgs* args, XSLTAttributes* attributes, VectorOfArgumentSpecs* params, XQSequence* body) {
  if (attributes->localName == nullptr)
    raise(args, attributes->at, "The xsl:function declaration does not have a {}name attribute");
  XPath2MemoryManager* mm = memory(args);
  if (params != nullptr) {
    // xsltParam builds the parameters of templates and functions alike and may have set a default,
    // such as a zero-length string for a bare untyped parameter. It is cleared before the
    // signature is built, as a function call supplies every argument.
    for (ArgumentSpec* param : *params) param->setDefaultValue(nullptr);
  }
  FunctionSignature* signature = new (mm) FunctionSignature(params, attributes->type, mm);
  XQUserFunction* function = make<XQUserFunction>(args, attributes->at, nullptr, signature, body, true, mm);
  // The constructor got a null name, so the resolved name must be set before the function is added
  // to the query.
  function->setURINameHash(attributes->uri, attributes->localName);
  args->query->addFunction(function);
}

ArgumentSpec* xsltParam(XQParserArgs* args, XSLTAttributes* attributes, XQSequence* content) {
  requireName(args, attributes, "The xsl:param instruction does not have a {}name attribute");
  XPath2MemoryManager* mm = memory(args);
  SequenceType* type = attributes->type;
  // Only the local `type` becomes item()*; attributes->type stays null. The default value below
  // therefore still follows the untyped rules, so content builds a temporary document and an
  // unconverted select is used directly.
  if (type == nullptr) {
    type = new (mm) SequenceType(new (mm) SequenceType::ItemType(SequenceType::ItemType::ANY_ITEM_TEST),
                                 SequenceType::OCCURS_ANY);
    locate(args, attributes->at, type);
  }
  ArgumentSpec* param = make<ArgumentSpec>(args, attributes->at, nullptr, type, mm);
  param->setURI(mm->getPooledString(attributes->uri));
  param->setName(mm->getPooledString(attributes->localName));
  // A template's parameter that is not required has a default; a function's never (its declaration drops it).
  // A type that needs an item and nothing to give one: a call must supply
  // the value, as for a required parameter.
  const bool emptyCannotMatch = attributes->type != nullptr && attributes->select == nullptr && isEmpty(content) &&
                                (attributes->type->getOccurrenceIndicator() == SequenceType::OCCURS_ONCE ||
                                 attributes->type->getOccurrenceIndicator() == SequenceType::OCCURS_ONE_OR_MORE);
  // Without select or content, type xs:integer leaves the parameter without a default, xs:integer?
  // gives the empty sequence, and no type at all gives a zero-length string.
  if (!attributes->required && !emptyCannotMatch) {
    ASTNode* value = variableValueXSLT(attributes->at, args, attributes->select, content, attributes->type);
    // Null means that both select and content were given.
    if (value == nullptr) {
      raise(args, attributes->at,
            "The xsl:param instruction has both a select attribute and a sequence constructor [err:XTSE0620]");
    }
    param->setDefaultValue(value);
  }
  return param;
}

VectorOfArgumentSpecs* xsltParamList(XQParserArgs* args, VectorOfArgumentSpecs* params, ArgumentSpec* param) {
  // The first parameter starts the list. Later ones are appended in document order, which for a
  // function is the order of its arguments.
  if (params == nullptr) params = newList<VectorOfArgumentSpecs>(args);
  params->push_back(param);
  return params;
}

namespace {

XQGlobalVariable* globalVariable(XQParserArgs* args, XSLTAttributes* attributes, bool isParam) {
  XPath2MemoryManager* mm = memory(args);
  // Only a parameter keeps its type on the node, because its value may come from outside. A
  // variable's value was already wrapped in the conversion by variableValueXSLT. The expression is
  // left null for the caller to set.
  XQGlobalVariable* variable =
      make<XQGlobalVariable>(args, attributes->at, nullptr, isParam ? attributes->type : nullptr, nullptr, mm, isParam);
  variable->setVariableURI(mm->getPooledString(attributes->uri));
  variable->setVariableLocalName(mm->getPooledString(attributes->localName));
  return variable;
}

}  // namespace

void xsltGlobalParam(XQParserArgs* args, XSLTAttributes* attributes, XQSequence* content) {
  if (attributes->tunnel)
    raise(args, attributes->at, "An xsl:param declaration cannot have a {}tunnel attribute with a value of \"yes\"");
  // Stays null for a required parameter, which has no value of its own.
  ASTNode* value = nullptr;
  // A parameter that is not required gets an initial value even when nothing is written; a
  // required one must have neither select nor content.
  if (!attributes->required) {
    value = variableValueXSLT(attributes->at, args, attributes->select, content, attributes->type);
    if (value == nullptr) {
      raise(args, attributes->at,
            "The xsl:param declaration has both a select attribute and a sequence constructor [err:XTSE0620]");
    }
  } else if (attributes->select != nullptr || !isEmpty(content)) {
    raise(args, attributes->at, "A required xsl:param declaration must be empty and must not specify a {}select attribute");
  }
  // The name is checked after the value, so a declaration with both mistakes reports the value
  // conflict first.
  requireName(args, attributes, "The xsl:param declaration does not have a {}name attribute");
  XQGlobalVariable* variable = globalVariable(args, attributes, true);
  variable->setVariableExpr(value);
  variable->setRequired(attributes->required);
  args->query->addVariable(variable);
}

void xsltGlobalVariable(XQParserArgs* args, XSLTAttributes* attributes, XQSequence* content) {
  // The type is applied to the value here and is not handed to the variable node, unlike for a
  // global parameter.
  ASTNode* value = variableValueXSLT(attributes->at, args, attributes->select, content, attributes->type);
  if (value == nullptr) {
    raise(args, attributes->at,
          "The xsl:variable declaration has both a select attribute and a sequence constructor [err:XTSE0620]");
  }
  requireName(args, attributes, "The xsl:variable declaration does not have a {}name attribute");
  XQGlobalVariable* variable = globalVariable(args, attributes, false);
  variable->setVariableExpr(value);
  args->query->addVariable(variable);
}

void xsltOutputMethod(XQParserArgs* args, const yyltype& at, const XMLCh* qname) {
  // Looks only for a colon: "ex:json" passes and "json" is refused. Unprefixed standard methods
  // such as xml would be refused too, so the rule must not send them here. Nothing is stored.
  if (XMLString::indexOf(qname, u':') < 0)
    raise(args, at, "The method for the xsl:output declaration does not have a prefix");
}

void xsltImportSchema(XQParserArgs* args, XSLTAttributes* attributes) {
  XPath2MemoryManager* mm = memory(args);
  const LocationInfo at = location(args, attributes->at);
  // A missing namespace attribute is passed on as a zero-length string, not as null.
  const XMLCh* uri = attributes->schemaNamespace != nullptr ? attributes->schemaNamespace : XMLUni::fgZeroLenString;
  // Without a location the import names just the namespace, with a null list of locations.
  if (attributes->schemaLocation == nullptr) {
    args->context->addSchemaLocation(uri, nullptr, &at);
    return;
  }
  VectorOfStrings locations{VantorAllocator<const XMLCh*>(mm)};
  // The attribute's text goes in as a single entry and is not split at spaces.
  locations.push_back(attributes->schemaLocation);
  args->context->addSchemaLocation(uri, &locations, &at);
}

VectorOfASTNodes* xsltLiteralAttribute(XQParserArgs* args, const yyltype& at, VectorOfASTNodes* attributes,
                                       ASTNode* name, VectorOfASTNodes* value) {
  attributes->push_back(make<XQAttributeConstructor>(args, at, name, value, memory(args)));
  return attributes;
}

VectorOfASTNodes* xsltLiteralNamespace(VectorOfASTNodes* attributes, ASTNode* declaration) {
  // Declarations go to the front, ahead of the attributes that may use their prefixes. Several end
  // up in reverse order: adding a and then b to the list [x] gives [b, a, x].
  attributes->insert(attributes->begin(), declaration);
  return attributes;
}

// `attributes` is the list filled by xsltLiteralAttribute and xsltLiteralNamespace, with the
// namespace declarations in front.
ASTNode* xsltLiteralElement(XQParserArgs* args, const yyltype& at, ASTNode* name, VectorOfASTNodes* attributes,
                            XQSequence* content) {
  // One content expression: adjacent atomic values are joined by a space across instructions too.
  return make<XQElementConstructor>(args, at, name, attributes, listOf(args, content), memory(args));
}

// Sequence constructors and instructions

XQSequence* xsltSequence(XQParserArgs* args, const yyltype& at) {
  return make<XQSequence>(args, at, memory(args));
}

XQSequence* xsltAppend(XQParserArgs* args, XQSequence* sequence, ASTNode* item) {
  XQSequence* target = sequence;
  // A variable is visible to its following siblings, so these must go inside its return
  // expression. After [A, var x], adding B gives [A, return(x, [B])]. With a second variable y,
  // the walk goes through the scope of x into that of y. It ends at an empty scope or at a last
  // child that is no variable.
  while (!target->getChildren().empty()) {
    const auto scope = args->variableScopes.find(target->getChildren().back());
    // The scope is found by the node's address, so a wrapper put around a variable's node before
    // it is appended would hide it from this lookup.
    if (scope == args->variableScopes.end()) break;
    target = scope->second;
  }
  target->addItem(item);
  // Returns the outer sequence, not the inner target, so the caller can go on appending to the
  // same one.
  return sequence;
}

XQSequence* xsltAppendText(XQParserArgs* args, const yyltype& at, XQSequence* sequence, ASTNode* text) {
  // Going through xsltAppend keeps text that follows a variable inside that variable's scope, as
  // for any instruction.
  return xsltAppend(args, sequence, make<XQTextConstructor>(args, at, text, memory(args)));
}

ASTNode* xsltValueOf(XQParserArgs* args, XSLTAttributes* attributes, XQSequence* content) {
  // The result is only compared with null; the value itself is built again by simpleContent, which
  // adds the separator.
  if (selectOrContent(args, attributes, content,
                      "The xsl:value-of instruction has both a select attribute and a sequence constructor "
                      "[err:XTSE0870]") == nullptr) {
    raise(args, attributes->at,
          "The xsl:value-of instruction has neither a select attribute nor a sequence constructor [err:XTSE0870]");
  }
  return make<XQTextConstructor>(args, attributes->at, simpleContent(args, attributes, content), memory(args));
}

ASTNode* xsltText(XQParserArgs* args, const yyltype& at, ASTNode* text) {
  // An element without text yields the empty sequence, so no text node is constructed.
  if (text == nullptr) return emptySequenceAt(args, at);
  return make<XQTextConstructor>(args, at, text, memory(args));
}

ASTNode* xsltApplyTemplates(XQParserArgs* args, XSLTAttributes* attributes, VectorOfTemplateArguments* arguments) {
  ASTNode* select = attributes->select;
  // Without a select the step is child::node(): the wildcards for type, name and namespace
  // together let it match children of any kind.
  if (select == nullptr) {
    NodeTest* any = new (memory(args)) NodeTest();
    any->setTypeWildcard();
    any->setNameWildcard();
    any->setNamespaceWildcard();
    select = make<XQStep>(args, attributes->at, XQStep::CHILD, any, memory(args));
  }
  return applyTemplates(args, attributes->at, select, attributes->mode, arguments);
}

ASTNode* xsltCallTemplate(XQParserArgs* args, XSLTAttributes* attributes, VectorOfTemplateArguments* arguments) {
  requireName(args, attributes, "The xsl:call-template instruction does not have a {}name attribute");
  // The cast selects the constructor that takes a name; xsltEntryPoint uses the one that takes an
  // expression. The name stays null until the resolved one is set below.
  XQCallTemplate* call = make<XQCallTemplate>(args, attributes->at, static_cast<const XMLCh*>(nullptr), arguments,
                                              memory(args));
  call->setURIAndName(memory(args)->getPooledString(attributes->uri), memory(args)->getPooledString(attributes->localName));
  return call;
}

XQTemplateArgument* xsltWithParam(XQParserArgs* args, XSLTAttributes* attributes, XQSequence* content) {
  requireName(args, attributes, "The xsl:with-param instruction does not have a {}name attribute");
  // The conversion to the declared type is already part of this value, so the argument is built
  // directly and not through templateArgument, which would add its own.
  ASTNode* value = variableValueXSLT(attributes->at, args, attributes->select, content, attributes->type);
  if (value == nullptr) {
    raise(args, attributes->at,
          "The xsl:with-param instruction has both a select attribute and a sequence constructor [err:XTSE0620]");
  }
  XQTemplateArgument* argument = make<XQTemplateArgument>(args, attributes->at, nullptr, value, memory(args));
  // The names come from the manager's pool, as for parameters and call-template.
  argument->setURIAndName(memory(args)->getPooledString(attributes->uri),
                          memory(args)->getPooledString(attributes->localName));
  return argument;
}

VectorOfTemplateArguments* xsltWithParamList(XQParserArgs* args, VectorOfTemplateArguments* list,
                                             XQTemplateArgument* argument) {
  // Creates the list on the first with-param, so an instruction without any keeps a null list.
  if (list == nullptr) list = newList<VectorOfTemplateArguments>(args);
  list->push_back(argument);
  return list;
}

ASTNode* xsltIf(XQParserArgs* args, const yyltype& at, ASTNode* test, XQSequence* content) {
  // The false branch is an explicit empty sequence. A null one would mean an unfinished xsl:choose
  // chain to xsltWhen.
  return make<XQIf>(args, at, test, content, emptySequenceAt(args, at), memory(args));
}

// Hangs `when` at the end of a chain of conditionals linked through their false branches. With A
// then B then C: B becomes the false branch of A, then the walk reaches B and C becomes its false
// branch. Each new conditional must arrive with a null false branch, or the next walk would run
// past it.
ASTNode* xsltWhen(ASTNode* first, ASTNode* when) {
  XQIf* last = static_cast<XQIf*>(first);
  while (last->getWhenFalse() != nullptr) last = static_cast<XQIf*>(last->getWhenFalse());
  // The walk casts every non-null false branch to a conditional, so nothing else may be hung here
  // before the last xsl:when is in place.
  last->setWhenFalse(when);
  return first;
}

ASTNode* xsltChoose(ASTNode* whens, XQSequence* otherwise) {
  // The closing branch is a sequence and not a conditional, so this must be the last link; a
  // further xsltWhen would cast it wrongly.
  xsltWhen(whens, otherwise);
  return whens;
}

ASTNode* xsltAnalyzeString(XQParserArgs* args, XSLTAttributes* attributes, XQSequence* matching,
                           XQSequence* nonMatching) {
  if (attributes->select == nullptr)
    raise(args, attributes->at, "The xsl:analyze-string instruction does not have a {}select attribute");
  if (attributes->regex == nullptr)
    raise(args, attributes->at, "The xsl:analyze-string instruction does not have a {}regex attribute");
  // One of the two children is enough; only their joint absence is an error.
  if (matching == nullptr && nonMatching == nullptr) {
    raise(args, attributes->at,
          "The xsl:analyze-string instruction doesn't contain an xsl:matching-substring or "
          "xsl:non-matching-substring child [err:XTSE1130]");
  }
  XQAnalyzeString* analyze = make<XQAnalyzeString>(args, attributes->at, memory(args));
  analyze->setExpression(attributes->select);
  analyze->setRegex(attributes->regex);
  // Flags are optional and unchecked here, so an unwritten attribute reaches the node as null.
  analyze->setFlags(attributes->flags);
  // A missing child is replaced by an empty sequence, so that the corresponding parts of the input
  // contribute nothing to the result.
  analyze->setMatch(matching != nullptr ? matching : xsltSequence(args, attributes->at));
  analyze->setNonMatch(nonMatching != nullptr ? nonMatching : xsltSequence(args, attributes->at));
  return analyze;
}

ASTNode* xsltVariable(XQParserArgs* args, XSLTAttributes* attributes, XQSequence* content) {
  // The value is built apart from the scope created below, so the variable is not visible inside
  // its own value.
  ASTNode* value = variableValueXSLT(attributes->at, args, attributes->select, content, attributes->type);
  if (value == nullptr) {
    raise(args, attributes->at,
          "The xsl:variable instruction has both a select attribute and a sequence constructor [err:XTSE0620]");
  }
  requireName(args, attributes, "The xsl:variable instruction does not have a {}name attribute");
  XPath2MemoryManager* mm = memory(args);
  // The let clause needs a preceding tuple to extend; this one is the start of the chain.
  ContextTuple* start = make<ContextTuple>(args, attributes->at, mm);
  LetTuple* let = make<LetTuple>(args, attributes->at, start, mm->getPooledString(attributes->uri),
                                 mm->getPooledString(attributes->localName), value, mm);
  // Starts out empty and is filled by xsltAppend with the siblings that follow. If none do, the
  // variable contributes nothing to the result.
  XQSequence* scope = xsltSequence(args, attributes->at);
  ASTNode* result = make<XQReturn>(args, attributes->at, let, scope, mm);
  // Links the return node to its still open scope. Without this entry, xsltAppend would put the
  // next siblings beside the node, where the variable is not visible.
  args->variableScopes.emplace(result, scope);
  return result;
}

ASTNode* xsltComment(XQParserArgs* args, XSLTAttributes* attributes, XQSequence* content) {
  // Called for its error alone. A comment with neither select nor content is allowed, as the null
  // result is not tested.
  selectOrContent(args, attributes, content,
                  "The xsl:comment instruction has both a select attribute and a sequence constructor [err:XTSE0940]");
  return make<XQCommentConstructor>(args, attributes->at, simpleContent(args, attributes, content), memory(args),
                                    /*isXSLT=*/true);
}

ASTNode* xsltPI(XQParserArgs* args, XSLTAttributes* attributes, XQSequence* content) {
  // The name is checked before the select and content, so a missing name is the first error
  // reported.
  requireNameValue(args, attributes, "The xsl:processing-instruction instruction does not have a {}name attribute");
  selectOrContent(args, attributes, content,
                  "The xsl:processing-instruction instruction has both a select attribute and a sequence constructor "
                  "[err:XTSE0880]");
  return make<XQPIConstructor>(args, attributes->at, attributes->nameValue, simpleContent(args, attributes, content),
                               memory(args), /*isXSLT=*/true);
}

ASTNode* xsltDocument(XQParserArgs* args, const yyltype& at, XQSequence* content) {
  return make<XQDocumentConstructor>(args, at, content, memory(args));
}

ASTNode* xsltAttribute(XQParserArgs* args, XSLTAttributes* attributes, XQSequence* content) {
  requireNameValue(args, attributes, "The xsl:attribute instruction does not have a {}name attribute");
  selectOrContent(args, attributes, content,
                  "The xsl:attribute instruction has both a select attribute and a sequence constructor [err:XTSE0840]");
  // The name may be combined with a namespace, and the whole value is one simple content
  // expression in a list of its own.
  return make<XQAttributeConstructor>(args, attributes->at, constructedName(args, attributes),
                                      listOf(args, simpleContent(args, attributes, content)), memory(args));
}

ASTNode* xsltNamespace(XQParserArgs* args, XSLTAttributes* attributes, XQSequence* content) {
  requireNameValue(args, attributes, "The xsl:namespace instruction does not have a {}name attribute");
  selectOrContent(args, attributes, content,
                  "The xsl:namespace instruction has both a select attribute and a sequence constructor [err:XTSE0840]");
  // The name expression is used directly and not through constructedName, since the name of a
  // namespace node is just its prefix.
  return make<XQNamespaceConstructor>(args, attributes->at, attributes->nameValue,
                                      listOf(args, simpleContent(args, attributes, content)), memory(args));
}

ASTNode* xsltElement(XQParserArgs* args, XSLTAttributes* attributes, XQSequence* content) {
  requireNameValue(args, attributes, "The xsl:element instruction does not have a {}name attribute");
  // The attribute list is null because this element's attributes come out of its content, for
  // example from xsl:attribute, and not from its own tag.
  return make<XQElementConstructor>(args, attributes->at, constructedName(args, attributes), nullptr,
                                    listOf(args, content), memory(args));
}

ASTNode* xsltCopyOf(XQParserArgs* args, XSLTAttributes* attributes) {
  // There is no default as in xsltApplyTemplates: a missing select is an error.
  if (attributes->select == nullptr)
    raise(args, attributes->at, "The xsl:copy-of instruction does not have a {}select attribute");
  return make<XQCopyOf>(args, attributes->at, attributes->select, attributes->copyNamespaces, memory(args));
}

ASTNode* xsltCopy(XQParserArgs* args, XSLTAttributes* attributes, XQSequence* content) {
  XPath2MemoryManager* mm = memory(args);
  VectorOfASTNodes children{VantorAllocator<ASTNode*>(mm)};
  // The content forms one child expression, as in the element constructors.
  children.push_back(content);
  // The item to copy is the context item, given as an explicit expression. Both namespace settings
  // come from the record.
  return make<XQCopy>(args, attributes->at, make<XQContextItem>(args, attributes->at, mm), children,
                      attributes->copyNamespaces, attributes->inheritNamespaces, mm);
}

ASTNode* xsltForEach(XQParserArgs* args, XSLTAttributes* attributes, XQSequence* content) {
  if (attributes->select == nullptr)
    raise(args, attributes->at, "The xsl:for-each instruction does not have a {}select attribute");
  // The content is evaluated for each item of the select, with that item as the context item.
  return make<XQMap>(args, attributes->at, attributes->select, content, memory(args));
}

}  // namespace XQBuild
