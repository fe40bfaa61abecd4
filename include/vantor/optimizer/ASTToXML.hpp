// The query-plan writer: any tree as indented XML, one element per
// expression, clause and full-text selection; also the test tool of the tree.
#pragma once

#include <vantor/optimizer/ASTVisitor.hpp>

#include <xercesc/framework/XMLBuffer.hpp>

#include <functional>
#include <string>

class DynamicContext;
class EventHandler;
class FunctionSignature;
class NodeTest;
class SequenceType;
class XQTemplateArgument;

/// Never part of the pass chain: it changes nothing in the tree and pushes
/// events instead. Every element stands on a line of its own, indented two
/// spaces a level; attribute values are written raw (the serialiser escapes
/// them). The handler, context and tree are not owned. Its output is the
/// reference form of a tree, so it stays stable.
class ASTToXML : public ASTVisitor {
public:
  ASTToXML();
  ~ASTToXML() override;

  /// Writes the plan of `node` into `handler`. No document events and no
  /// `endEvent` are sent: the caller does what its handler needs. Errors of
  /// the handler pass through.
  void run(const ASTNode* node, EventHandler* handler, const DynamicContext* context);
  /// The plan of `node` as UTF-8 XML text.
  std::string print(const ASTNode* node, const DynamicContext* context);
  /// A whole query: the root "XQuery", or "Module" for a library module.
  void run(const XQQuery* query, EventHandler* handler, const DynamicContext* context);
  std::string print(const XQQuery* query, const DynamicContext* context);
  /// The plan of the chain that ends in `clause`, written inside out.
  void run(const TupleNode* clause, EventHandler* handler, const DynamicContext* context);
  std::string print(const TupleNode* clause, const DynamicContext* context);

  /// The query's element around the base walk: its modules, then its body.
  void optimize(XQQuery* query) override;
  using ASTVisitor::optimize;
  /// Frames the node's element (its name from `getElementName`), with the
  /// kind's visit writing its attributes and children; an empty name writes
  /// the visit alone, a null node the element "Null".
  ASTNode* optimizeNode(ASTNode* node) override;
  /// A kind without a visit: its children are unknown, so the element
  /// "Unknown" stands alone.
  ASTNode* optimizeUnknown(ASTNode* node) override;

  ASTNode* optimizeLiteral(XQLiteral* item) override;
  /// The value in exponent form, as many digits after the point as the
  /// number has significant digits: 42 reads 4.20E1, zero 0.0E0.
  ASTNode* optimizeNumericLiteral(XQNumericLiteral* item) override;
  ASTNode* optimizeQNameLiteral(XQQNameLiteral* item) override;
  ASTNode* optimizeFunction(XQFunction* item) override;
  ASTNode* optimizeVariable(XQVariable* item) override;
  /// The operand, one "Case" per case, then "Default".
  ASTNode* optimizeTypeswitch(XQTypeswitch* item) override;

  /// Frames the clause's element; each clause holds its parent clause
  /// first, so a chain is written inside out.
  TupleNode* optimizeTupleNode(TupleNode* clause) override;
  TupleNode* optimizeForTuple(ForTuple* clause) override;
  TupleNode* optimizeLetTuple(LetTuple* clause) override;
  TupleNode* optimizeOrderByTuple(OrderByTuple* clause) override;
  TupleNode* optimizeCountTuple(CountTuple* clause) override;
  ASTNode* optimizeFunctionCall(XQFunctionCall* item) override;
  ASTNode* optimizeCastableAs(XQCastableAs* item) override;
  ASTNode* optimizeCastAs(XQCastAs* item) override;
  ASTNode* optimizeTreatAs(XQTreatAs* item) override;
  /// "type": the kind of node the constructor makes.
  ASTNode* optimizeDOMConstructor(XQDOMConstructor* item) override;
  /// "mode": "strict", or "lax" for any other mode.
  ASTNode* optimizeValidate(XQValidate* item) override;
  /// "name": the lexical QName as written.
  ASTNode* optimizeDirectName(XQDirectName* item) override;
  ASTNode* optimizeCopyOf(XQCopyOf* item) override;
  /// One "Copy" per binding, then the modify and return clauses.
  ASTNode* optimizeUTransform(UTransform* item) override;
  /// "axis", then the node test's attributes.
  ASTNode* optimizeStep(XQStep* item) override;
  /// "comparison" of a general comparison, "before" of an order comparison.
  ASTNode* optimizeOperator(XQOperator* item) override;
  ASTNode* optimizePromoteUntyped(XQPromoteUntyped* item) override;
  ASTNode* optimizePromoteNumeric(XQPromoteNumeric* item) override;
  ASTNode* optimizePromoteAnyURI(XQPromoteAnyURI* item) override;
  /// The operand, then "SequenceType"; the conversion function is not written.
  ASTNode* optimizeFunctionCoercion(XQFunctionCoercion* item) override;
  ASTNode* optimizeFunctionConversion(XQFunctionConversion* item) override;
  /// "name" when named, "signature"; the definition when there is one, else the instance.
  ASTNode* optimizeInlineFunction(XQInlineFunction* item) override;
  /// "name" as written and "arity".
  ASTNode* optimizeFunctionRef(XQFunctionRef* item) override;
  /// The function expression, then each argument or an "ArgumentPlaceholder".
  ASTNode* optimizePartialApply(XQPartialApply* item) override;
  /// The searched expression, the selection ("Null" once optimised to
  /// nothing), then the ignore expression.
  ASTNode* optimizeFTContains(FTContains* item) override;
  /// Frames the selection's element (`selectionElementName`), with the
  /// type's visit writing its attributes, then the argument selections and
  /// expressions.
  FTSelection* optimizeFTSelection(FTSelection* selection) override;
  /// "option": the any/all option as the query writes it.
  FTSelection* optimizeFTWords(FTWords* selection) override;
  /// "value": the word.
  FTSelection* optimizeFTWord(FTWord* selection) override;
  /// "type" and "units".
  FTSelection* optimizeFTDistance(FTDistance* selection) override;
  /// "type", "units", "distance", and "distance2" for a "from to" range.
  FTSelection* optimizeFTDistanceLiteral(FTDistanceLiteral* selection) override;
  /// "type" ("same" or "different") and "units".
  FTSelection* optimizeFTScope(FTScope* selection) override;
  /// "type": "at start", "at end" or "entire content".
  FTSelection* optimizeFTContent(FTContent* selection) override;
  /// "units".
  FTSelection* optimizeFTWindow(FTWindow* selection) override;
  /// "units" and "distance".
  FTSelection* optimizeFTWindowLiteral(FTWindowLiteral* selection) override;
  /// A call of a function or template: "name" and one "Binding" per
  /// argument, named after its parameter; the called body is never written.
  ASTNode* optimizeUserFunction(XQUserFunctionInstance* item) override;
  /// "name" when the call has one; the name expression, then the arguments.
  ASTNode* optimizeCallTemplate(XQCallTemplate* item) override;
  /// The select expression, then the arguments.
  ASTNode* optimizeApplyTemplates(XQApplyTemplates* item) override;
  /// "name" of the bound variable, when there is one.
  ASTNode* optimizeMap(XQMap* item) override;
  ASTNode* optimizeJoinIndex(XQJoinIndex* item) override;
  /// "FunctionDefinition" or "TemplateDefinition" with "name" and
  /// "signature": the match patterns in "Pattern", then the body.
  XQUserFunction* optimizeFunctionDef(XQUserFunction* function) override;

  /// Appends the element name of `node`; nothing means no element of its own.
  virtual void getElementName(ASTNode* node, XERCES_CPP_NAMESPACE::XMLBuffer& buffer);

  /// The element name of a node kind ("Unknown" outside the list of kinds);
  /// null for OPERATOR, whose nodes name themselves, and empty for the debug
  /// hook, which writes no element. Kinds with two forms give the first:
  /// "Some", "UserFunction", "Ordered", "DocumentOrder".
  static const XMLCh* kindElementName(int kind);
  /// The element name of a clause kind ("Unknown" outside the list; empty
  /// for the clause debug hook).
  static const XMLCh* clauseElementName(int kind);
  /// The element name of a full-text selection type ("FTUnknown" outside the list).
  static const XMLCh* selectionElementName(int type);

protected:
  /// An attribute of the element being written.
  void attribute(const XMLCh* name, const XMLCh* value);
  /// An element whose attributes, then children, `body` writes.
  void element(const XMLCh* name, const std::function<void()>& body);
  /// An element without attributes or children.
  void element(const XMLCh* name);
  /// The name text of a lexical QName, prefix, URI and local name: {uri}local,
  /// prefix:local when only the prefix is known, or the lexical QName.
  static void qname(const XMLCh* qname, const XMLCh* prefix, const XMLCh* uri, const XMLCh* name,
                    XERCES_CPP_NAMESPACE::XMLBuffer& buffer);
  /// The element "SequenceType" with the type's text in query syntax.
  void optimizeSequenceType(const SequenceType* type);
  /// The attribute "signature" with the signature's declaration text.
  void optimizeFunctionSignature(const FunctionSignature* signature);
  /// The attributes of a node test: "type" for an item type, else "uri" or
  /// "prefix", "localname" and "nodeType", "*" for a wildcard.
  void optimizeNodeTest(const NodeTest* test);
  /// The XQuery name of an axis.
  static const XMLCh* getAxisName(int axis);
  /// "exactly", "at least", "at most", "from to"; "unknown" otherwise.
  static const XMLCh* getFTRangeTypeName(int type);
  /// "words", "sentences", "paragraphs"; "unknown" otherwise.
  static const XMLCh* getFTUnitName(int unit);
  /// The operand, then the "SequenceType" of a cast, castable or treat.
  template <class T>
  ASTNode* operandThenSequenceType(T* item) {
    walkOperand(item);
    optimizeSequenceType(item->getSequenceType());
    return item;
  }
  /// The "type" attribute of a promotion, then its operand.
  template <class T>
  ASTNode* typeThenOperand(T* item) {
    typeAttribute(u"type", item->getTypeURI(), item->getTypeName());
    return walkOperand(item);
  }
  /// "Binding" named by the name text of a with-param, around its value.
  void optimizeTemplateArgument(XQTemplateArgument* argument);
  /// The attribute "name" with the name text of a prefix, URI and local name.
  void nameAttribute(const XMLCh* prefix, const XMLCh* uri, const XMLCh* local);
  /// An attribute with the name text of a bound variable: {uri}local once
  /// resolved, else as written (empty when there is no variable).
  void variableAttribute(const XMLCh* name, const XMLCh* lexical, const XMLCh* uri, const XMLCh* local);
  /// An attribute with the text {uri}local (a type or a function name).
  void typeAttribute(const XMLCh* name, const XMLCh* uri, const XMLCh* local);
  void indent();
  void newline();
  /// A chain is written in a loop, each link in two parts: its attributes
  /// before the operand below it, its other children after.
  ASTNode* optimizeChain(ASTNode* top) override;
  void chainLinkHead(ASTNode* link);
  void chainLinkTail(ASTNode* link);
  /// "comparison" of a general comparison, "before" of an order comparison.
  void operatorAttributes(const XQOperator* item);

  EventHandler* handler_ = nullptr;
  const DynamicContext* context_ = nullptr;

private:
  /// Takes the handler and context of a new plan, at the top level.
  void begin(EventHandler* handler, const DynamicContext* context);
  void startElement(const XMLCh* name);
  void endElement(const XMLCh* name);

  unsigned int indentLevel_ = 0;
  XERCES_CPP_NAMESPACE::XMLBuffer spaces_;
  bool atLineStart_ = false;
};
