// The query-plan writer: element framing, indentation, the element names of
// every kind, clause and selection type, and the per-kind attributes.
#include <vantor/optimizer/ASTToXML.hpp>

#include <vantor/ast/ASTNode.hpp>
#include <vantor/ast/CountTuple.hpp>
#include <vantor/ast/ForTuple.hpp>
#include <vantor/ast/LetTuple.hpp>
#include <vantor/ast/OrderByTuple.hpp>
#include <vantor/ast/XQApplyTemplates.hpp>
#include <vantor/ast/XQCallTemplate.hpp>
#include <vantor/ast/XQCastAs.hpp>
#include <vantor/ast/XQCastableAs.hpp>
#include <vantor/ast/XQCopyOf.hpp>
#include <vantor/ast/XQDOMConstructor.hpp>
#include <vantor/ast/XQDirectName.hpp>
#include <vantor/ast/XQDocumentOrder.hpp>
#include <vantor/ast/XQFunctionCoercion.hpp>
#include <vantor/ast/XQFunctionConversion.hpp>
#include <vantor/ast/XQFunctionRef.hpp>
#include <vantor/ast/XQInlineFunction.hpp>
#include <vantor/ast/XQLiteral.hpp>
#include <vantor/ast/XQJoinIndex.hpp>
#include <vantor/ast/XQMap.hpp>
#include <vantor/ast/XQNumericLiteral.hpp>
#include <vantor/ast/XQOrderingChange.hpp>
#include <vantor/ast/XQPartialApply.hpp>
#include <vantor/ast/XQPromoteAnyURI.hpp>
#include <vantor/ast/XQPromoteNumeric.hpp>
#include <vantor/ast/XQPromoteUntyped.hpp>
#include <vantor/ast/XQQNameLiteral.hpp>
#include <vantor/ast/XQQuantified.hpp>
#include <vantor/ast/XQStep.hpp>
#include <vantor/ast/XQTemplateArgument.hpp>
#include <vantor/ast/XQTreatAs.hpp>
#include <vantor/ast/XQTypeswitch.hpp>
#include <vantor/ast/XQValidate.hpp>
#include <vantor/ast/XQVariable.hpp>
#include <vantor/axis/NodeTest.hpp>
#include <vantor/context/Collation.hpp>
#include <vantor/events/EventHandler.hpp>
#include <vantor/events/EventSerializer.hpp>
#include <vantor/fulltext/FTContains.hpp>
#include <vantor/fulltext/FTContent.hpp>
#include <vantor/fulltext/FTDistance.hpp>
#include <vantor/fulltext/FTDistanceLiteral.hpp>
#include <vantor/fulltext/FTScope.hpp>
#include <vantor/fulltext/FTSelection.hpp>
#include <vantor/fulltext/FTWindow.hpp>
#include <vantor/fulltext/FTWindowLiteral.hpp>
#include <vantor/fulltext/FTWord.hpp>
#include <vantor/fulltext/FTWords.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/functions/XQFunction.hpp>
#include <vantor/functions/XQFunctionCall.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/functions/XQUserFunctionInstance.hpp>
#include <vantor/operators/GeneralComp.hpp>
#include <vantor/operators/OrderComparison.hpp>
#include <vantor/operators/XQOperator.hpp>
#include <vantor/schema/SequenceType.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/update/UTransform.hpp>
#include <vantor/utils/MAPM.hpp>
#include <vantor/utils/XPath2Utils.hpp>
#include <vantor/utils/XStr.hpp>

#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include <string>
#include <vector>

// Walks a query, an expression or a tuple clause and sends it as indented XML to an EventHandler;
// the print overloads collect that output as UTF-8 text. Each run first resets the shared state,
// and then the node, clause and selection visits open an element, let the base visitor go on to
// the override for the kind, and close the element again. An override must send its attributes
// before it visits a child, because they belong to the start tag that is still open. Two shared
// fields control the layout: indentLevel_ is the depth of the next tag, and atLineStart_ tells
// whether the last line has been ended. Long operand chains take a separate path that loops over
// the links instead of recursing.
XERCES_CPP_NAMESPACE_USE

namespace {

// Indexed by the node's getType(), so the entries must stand in the order of the kinds. An empty
// name means that the node gets no element of its own, while the null entry must not reach a
// buffer: getElementName deals with operators before it looks here.
const XMLCh* const kindNames[] = {
    u"Literal", u"NumericLiteral", u"QNameLiteral", u"Sequence", u"Function", u"Nav", u"Variable", u"Step", u"If",
    u"CastableAs", u"CastAs", u"TreatAs",
    nullptr,  // OPERATOR: the operator's own name
    u"ContextItem", u"NodeConstructor", u"Some", u"Typeswitch", u"Validate", u"FunctionCall", u"UserFunction",
    u"Ordered", u"FunctionCoercion", u"PromoteUntyped", u"PromoteNumeric", u"PromoteAnyURI", u"DocumentOrder",
    u"Predicate", u"Atomize", u"EffectiveBooleanValue", u"FTContains", u"UDelete", u"URename", u"UReplace",
    u"UReplaceValueOf", u"UTransform", u"UInsertAsFirst", u"UInsertAsLast", u"UInsertInto", u"UInsertAfter",
    u"UInsertBefore", u"UApplyUpdates", u"NameExpression", u"ContentSequence", u"DirectName", u"Return",
    u"NamespaceBinding", u"FunctionConversion", u"SimpleContent", u"AnalyzeString", u"CallTemplate",
    u"ApplyTemplates", u"InlineFunction", u"FunctionRef", u"FunctionDeref", u"PartialApply", u"CopyOf", u"Copy",
    u"Map",
    u"",  // DEBUG_HOOK: writes the wrapped expression alone
    u"JoinIndex", u"JoinProbe",
};

// Each line of the kind list expands to +1, so the sum is the number of kinds: three lines give 0
// +1 +1 +1 = 3.
constexpr int kindCount = 0
#define VANTOR_AST_KIND(kind, cls) +1
#include <vantor/ast/ASTNodeKinds.def>
#undef VANTOR_AST_KIND
    ;
// Catches a kind added without a name, or the reverse. It compares counts alone, so two swapped
// names would still compile and label the wrong nodes.
static_assert(sizeof(kindNames) / sizeof(kindNames[0]) == kindCount, "one element name per node kind");

// Indexed by the clause's getType(). Nothing checks the length at compile time; a clause type past
// the end is written as Unknown.
const XMLCh* const clauseNames[] = {
    u"ContextTuple", u"ForTuple", u"LetTuple", u"WhereTuple", u"OrderByTuple", u"CountTuple",
    u"",  // the clause debug hook writes the clause it wraps alone
};

// The element name is the class name itself: the macro turns it into a string and joins it to the
// u"" prefix, so an entry for FTWord becomes u"FTWord". Order and length follow the selection list
// by construction.
const XMLCh* const selectionNames[] = {
#define VANTOR_FT_SELECTION(type, cls) u"" #cls,
#include <vantor/ast/FTSelectionTypes.def>
#undef VANTOR_FT_SELECTION
};

// Indexed by the option of FTWords. For an option outside this table the attribute is left out.
const XMLCh* const anyallNames[] = {u"any", u"any word", u"all", u"all words", u"phrase"};
// Indexed by the range type; index 3, "from to", is the one that takes two bounds.
const XMLCh* const rangeTypeNames[] = {u"exactly", u"at least", u"at most", u"from to"};
const XMLCh* const unitNames[] = {u"words", u"sentences", u"paragraphs"};
// This table and the content table below are looked up with a null fallback, so a value outside
// them drops the attribute, whereas range types and units fall back to "unknown".
const XMLCh* const scopeNames[] = {u"same", u"different"};
const XMLCh* const contentNames[] = {u"at start", u"at end", u"entire content"};

// N is deduced from the array, so the bound follows the table when entries are added. With the
// four range types, index 3 gives "from to", while 4 and -1 both give `outside`. An entry that is
// itself null or empty is returned as it is.
template <std::size_t N>
const XMLCh* lookUp(const XMLCh* const (&names)[N], int index, const XMLCh* outside) {
  return index >= 0 && static_cast<std::size_t>(index) < N ? names[index] : outside;
}

// Indexed by the axis number of a step, so the order here must match the axis enumeration.
const XMLCh* const axisNames[] = {
    u"ancestor",         u"ancestor-or-self", u"attribute", u"child",     u"descendant",
    u"descendant-or-self", u"following",      u"following-sibling", u"namespace", u"parent",
    u"preceding",        u"preceding-sibling", u"self",
};

// Shared by general comparisons and join indexes, whose operation numbers must both follow this
// order.
const XMLCh* const comparisonNames[] = {u"EQ", u"NE", u"LT", u"LE", u"GT", u"GE"};

// The block by which the indentation buffer grows.
const XMLCh fiftySpaces[] = u"                                                  ";

/// Puts the nesting level back however the children end.
class LevelGuard {
public:
  // Keeps the old level before raising it: entered at 2, the children are written at 3 and the
  // level is 2 again afterwards.
  explicit LevelGuard(unsigned int& level) : level_(level), saved_(level) { ++level_; }
  // Assigns the saved value rather than counting down, so it also undoes direct assignments to the
  // level, as optimizeChain makes them, and it runs when a child throws.
  ~LevelGuard() { level_ = saved_; }
  // A copy would put the level back a second time, possibly after other code has moved it on.
  LevelGuard(const LevelGuard&) = delete;
  LevelGuard& operator=(const LevelGuard&) = delete;

private:
  unsigned int& level_;
  unsigned int saved_;
};

}  // namespace

ASTToXML::ASTToXML() : ASTVisitor(nullptr), spaces_(1023, XMLPlatformUtils::fgMemoryManager) {}

ASTToXML::~ASTToXML() = default;

const XMLCh* ASTToXML::kindElementName(int kind) {
  // Gives null for the operator kind, whose name depends on the node; getElementName is the
  // complete lookup.
  return lookUp(kindNames, kind, u"Unknown");
}

const XMLCh* ASTToXML::clauseElementName(int kind) {
  return lookUp(clauseNames, kind, u"Unknown");
}

const XMLCh* ASTToXML::selectionElementName(int type) {
  return lookUp(selectionNames, type, u"FTUnknown");
}

namespace {

/// Writes what `run` sends into a UTF-8 text.
template <class Run>
std::string printWith(Run run) {
  // Declared before the serializer that writes into it, so it is destroyed after it.
  MemBufFormatTarget target(1023, XMLPlatformUtils::fgMemoryManager);
  EventSerializer serializer("UTF-8", "1.0", &target, XMLPlatformUtils::fgMemoryManager);
  run(&serializer);
  // Ends the event stream before the buffer is read, so that whatever the serializer sends at the
  // end is part of the text.
  serializer.endEvent();
  // The length is passed along because the raw buffer is taken as counted bytes, not as a
  // terminated string.
  return std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
}

}  // namespace

// Every run overload starts here, which lets one writer be used several times: a level or line
// state left by a run that ended in an exception does not carry over. The spaces buffer is kept,
// since its content is the same for any run.
void ASTToXML::begin(EventHandler* handler, const DynamicContext* context) {
  handler_ = handler;
  context_ = context;
  indentLevel_ = 0;
  // Counts the empty output as a fresh line, so no blank line precedes the root element.
  atLineStart_ = true;
}

void ASTToXML::run(const ASTNode* node, EventHandler* handler, const DynamicContext* context) {
  begin(handler, context);
  // The writer changes nothing: every visit returns the node it was given.
  optimize(const_cast<ASTNode*>(node));
}

std::string ASTToXML::print(const ASTNode* node, const DynamicContext* context) {
  return printWith([&](EventHandler* handler) { run(node, handler, context); });
}

void ASTToXML::run(const XQQuery* query, EventHandler* handler, const DynamicContext* context) {
  begin(handler, context);
  optimize(const_cast<XQQuery*>(query));
}

std::string ASTToXML::print(const XQQuery* query, const DynamicContext* context) {
  return printWith([&](EventHandler* handler) { run(query, handler, context); });
}

void ASTToXML::run(const TupleNode* clause, EventHandler* handler, const DynamicContext* context) {
  begin(handler, context);
  // Goes straight to the clause visit, so the clause must not be null; its type is read at once.
  optimizeTupleNode(const_cast<TupleNode*>(clause));
}

std::string ASTToXML::print(const TupleNode* clause, const DynamicContext* context) {
  return printWith([&](EventHandler* handler) { run(clause, handler, context); });
}

void ASTToXML::optimize(XQQuery* query) {
  // The root element tells a library module from a main query. The namespace is sent first, while
  // the start tag is open, and the base visitor then walks the parts of the query.
  element(query->getIsLibraryModule() ? u"Module" : u"XQuery", [&] {
    if (query->getModuleTargetNamespace() != nullptr) attribute(u"targetNamespace", query->getModuleTargetNamespace());
    ASTVisitor::optimize(query);
  });
}

// Frames one expression: name, start tag, contents one level deeper, end tag. The base visitor
// picks the override for the kind, which supplies the attributes and children.
ASTNode* ASTToXML::optimizeNode(ASTNode* node) {
  if (node == nullptr) {
    // An absent operand stays visible in the plan as a Null element, so the positions of its
    // siblings can still be read.
    element(u"Null");
    return node;
  }
  XMLBuffer name(1023, XMLPlatformUtils::fgMemoryManager);
  getElementName(node, name);
  // A node without a name adds neither tags nor a level; what it wraps is written as if it stood
  // in its place.
  if (name.isEmpty()) return ASTVisitor::optimizeNode(node);
  // Framed here rather than through `element`, which costs stack frames on
  // every level of a deep tree.
  startElement(name.getRawBuffer());
  {
    // The inner block ends before endElement, so the level is back at the element's own depth when
    // the end tag is indented.
    LevelGuard level(indentLevel_);
    // The start tag has just been written, so the first child has to break the line. If no child
    // comes, this stays false and the end tag follows directly on the same line.
    atLineStart_ = false;
    ASTVisitor::optimizeNode(node);
  }
  endElement(name.getRawBuffer());
  return node;
}

// Writes a run of nested operands with a vector instead of the call stack, so its depth does not
// cost stack frames. The links do not pass through optimizeNode or their per-kind overrides;
// chainLinkHead and chainLinkTail must therefore write what those would have written around the
// chain operand.
ASTNode* ASTToXML::optimizeChain(ASTNode* top) {
  // Written in document order: every link's start and attributes on the
  // way down, the bottom, then every link's other children and end.
  struct Link {
    ASTNode* node;
    std::u16string name;
    unsigned int level;  // of the link's own element
  };
  std::vector<Link> links;
  unsigned int level = indentLevel_;
  ASTNode* bottom = top;
  // Collects the links from the top down and stops at the first node that is not one, or at null;
  // that node is the bottom and gets an ordinary visit.
  while (bottom != nullptr && isChainLink(bottom)) {
    XMLBuffer name(1023, XMLPlatformUtils::fgMemoryManager);
    getElementName(bottom, name);
    links.push_back({bottom, name.getRawBuffer(), level});
    // Only a named link takes up a level. With the top at level 2 and two named links, the links
    // stand at 2 and 3 and the bottom at 4; if the second has no name, the bottom stands at 3.
    if (!name.isEmpty()) ++level;
    bottom = chainOperand(bottom);
  }
  // The loops below assign the level directly; this guard restores the caller's level at the end
  // or on an exception.
  const LevelGuard restore(indentLevel_);
  for (const Link& link : links) {
    indentLevel_ = link.level;
    if (!link.name.empty()) {
      startElement(link.name.c_str());
      // After the last link the level is already that of the bottom, so optimizeNode below needs
      // no adjustment.
      ++indentLevel_;
      atLineStart_ = false;
    }
    chainLinkHead(link.node);
  }
  // A null bottom is passed on as well and comes out as a Null element.
  optimizeNode(bottom);
  // Innermost link first, since its end tag must come before that of the link around it.
  for (auto link = links.rbegin(); link != links.rend(); ++link) {
    // The other children stand where the chain operand stood, one deeper than a named link: for a
    // link at level 3 they are written at 4, and then the level returns to 3 for the end tag.
    indentLevel_ = link->level + (link->name.empty() ? 0 : 1);
    chainLinkTail(link->node);
    indentLevel_ = link->level;
    if (!link->name.empty()) endElement(link->name.c_str());
  }
  return top;
}

// Attributes of a chain link, sent right after its start tag. Whatever is added to the attributes
// of an operator or an untyped promotion must be added here too, or the same node would look
// different inside a chain.
void ASTToXML::chainLinkHead(ASTNode* link) {
  if (XQOperator* op = astCastIf<XQOperator>(link)) {
    operatorAttributes(op);
  } else if (XQPromoteUntyped* promote = astCastIf<XQPromoteUntyped>(link)) {
    typeAttribute(u"type", promote->getTypeURI(), promote->getTypeName());
  }
}

// Contents that follow the chain operand, sent just before the link's end tag.
void ASTToXML::chainLinkTail(ASTNode* link) {
  if (XQOperator* op = astCastIf<XQOperator>(link)) {
    // Starts at 1 because argument 0 has already been written as the next link or as the bottom:
    // for a + b, a comes from the chain and b from here.
    for (unsigned int i = 1; i < op->getNumArgs(); ++i) optimize(op->getArgument(i));
  } else if (XQTreatAs* treat = astCastIf<XQTreatAs>(link)) {
    // The type follows the operand here, as in the override for a treat outside a chain.
    optimizeSequenceType(treat->getSequenceType());
  }
}

// Adds nothing inside the element, which getElementName has already named Unknown.
ASTNode* ASTToXML::optimizeUnknown(ASTNode* node) {
  return node;
}

// Chooses the name from the node's state where one kind stands for several constructs, and from
// the table otherwise. An empty buffer on return tells the caller to write no element.
void ASTToXML::getElementName(ASTNode* node, XMLBuffer& buffer) {
  // Must come first: the casts and the table lookup below are meant for nodes of a known kind.
  if (!isVisitedKind(node)) {
    buffer.append(u"Unknown");
    return;
  }
  // Both quantifiers share one kind, so the table entry "Some" alone could not tell them apart.
  if (const XQQuantified* quantified = astCastIf<XQQuantified>(node)) {
    buffer.append(quantified->getQuantifierType() == XQQuantified::EVERY ? u"Every" : u"Some");
    return;
  }
  if (const XQOrderingChange* ordering = astCastIf<XQOrderingChange>(node)) {
    buffer.append(ordering->getOrderingValue() == StaticContext::NODES_UNORDERED ? u"Unordered" : u"Ordered");
    return;
  }
  if (const XQOperator* op = astCastIf<XQOperator>(node)) {
    buffer.append(op->getOperatorName());
    return;
  }
  if (const XQDocumentOrder* order = astCastIf<XQDocumentOrder>(node)) {
    buffer.append(order->getUnordered() ? u"UniqueNodes" : u"DocumentOrder");
    return;
  }
  if (const XQUserFunctionInstance* call = astCastIf<XQUserFunctionInstance>(node)) {
    // An instance of an ordinary function falls through to the table; one of a template gets a
    // name of its own.
    if (call->getFunction()->isTemplate()) {
      buffer.append(u"Template");
      return;
    }
  }
  buffer.append(kindElementName(node->getType()));
}

const XMLCh* ASTToXML::getAxisName(int axis) {
  return lookUp(axisNames, axis, u"unknown");
}

ASTNode* ASTToXML::optimizeStep(XQStep* item) {
  // The axis and the node test are written as attributes of the step, with no child elements.
  attribute(u"axis", getAxisName(item->getAxis()));
  optimizeNodeTest(item->getNodeTest());
  return item;
}

// Adds attributes to the step element that is open. A null test adds none, so the step then shows
// its axis alone.
void ASTToXML::optimizeNodeTest(const NodeTest* test) {
  if (test == nullptr) return;
  // An item type describes the whole test in one text, so the name parts below are skipped.
  if (const SequenceType::ItemType* type = test->getItemType()) {
    XMLBuffer text(1023, XMLPlatformUtils::fgMemoryManager);
    type->toBuffer(text, /*addBrackets=*/false);
    attribute(u"type", text.getRawBuffer());
    return;
  }
  // A wildcard is written as "*", and a part that is not set is left out. For the test *:item this
  // gives uri="*" and localname="item".
  if (test->getNamespaceWildcard()) {
    attribute(u"uri", u"*");
  } else {
    // Prefix and URI are independent here: a test that carries both gets both attributes.
    if (test->isNodePrefixSet()) attribute(u"prefix", test->getNodePrefix());
    if (test->getNodeUri() != nullptr) attribute(u"uri", test->getNodeUri());
  }
  if (test->getNameWildcard())
    attribute(u"localname", u"*");
  else if (test->getNodeName() != nullptr)
    attribute(u"localname", test->getNodeName());
  if (test->getTypeWildcard())
    attribute(u"nodeType", u"*");
  else if (test->getNodeType() != nullptr)
    attribute(u"nodeType", test->getNodeType());
}

ASTNode* ASTToXML::optimizeOperator(XQOperator* item) {
  operatorAttributes(item);
  return ASTVisitor::optimizeOperator(item);
}

// Shared by the ordinary visit and chainLinkHead, so an operator gets the same attributes on both
// paths.
void ASTToXML::operatorAttributes(const XQOperator* item) {
  // Compares the addresses of the names, not their text, and the cast depends on it: an operator
  // class that returns GeneralComp::name must be a GeneralComp.
  if (item->getOperatorName() == GeneralComp::name)
    attribute(u"comparison", lookUp(comparisonNames, static_cast<const GeneralComp*>(item)->getOperation(), u""));
  else if (item->getOperatorName() == OrderComparison::name)
    attribute(u"before", static_cast<const OrderComparison*>(item)->getTestBefore() ? u"true" : u"false");
}

ASTNode* ASTToXML::optimizeLiteral(XQLiteral* item) {
  attribute(u"value", item->getValue());
  typeAttribute(u"type", item->getTypeURI(), item->getTypeName());
  return item;
}

ASTNode* ASTToXML::optimizeNumericLiteral(XQNumericLiteral* item) {
  const MAPM value = item->getValue();
  // Asks for as many digits as the value has significant ones, so a long literal is not cut to a
  // fixed precision.
  const XStr text(value.toString(static_cast<int>(value.significant_digits())).c_str());
  attribute(u"value", text.str());
  typeAttribute(u"type", item->getTypeURI(), item->getTypeName());
  return item;
}

ASTNode* ASTToXML::optimizeQNameLiteral(XQQNameLiteral* item) {
  attribute(u"uri", item->getURI());
  attribute(u"prefix", item->getPrefix());
  attribute(u"localname", item->getLocalName());
  typeAttribute(u"type", item->getTypeURI(), item->getTypeName());
  return item;
}

ASTNode* ASTToXML::optimizeFunction(XQFunction* item) {
  typeAttribute(u"name", item->getFunctionURI(), item->getFunctionName());
  return ASTVisitor::optimizeFunction(item);
}

ASTNode* ASTToXML::optimizeFunctionCall(XQFunctionCall* item) {
  // While the URI is null and a prefix is set, the name is written as prefix:name, otherwise as
  // {uri}name.
  nameAttribute(item->getPrefix(), item->getURI(), item->getName());
  return ASTVisitor::optimizeFunctionCall(item);
}

ASTNode* ASTToXML::optimizeDOMConstructor(XQDOMConstructor* item) {
  attribute(u"type", item->getNodeType());
  return ASTVisitor::optimizeDOMConstructor(item);
}

ASTNode* ASTToXML::optimizeValidate(XQValidate* item) {
  attribute(u"mode", item->getMode() == DocumentCacheEnums::VALIDATION_STRICT ? u"strict" : u"lax");
  return ASTVisitor::optimizeValidate(item);
}

ASTNode* ASTToXML::optimizeDirectName(XQDirectName* item) {
  attribute(u"name", item->getQName());
  return item;
}

ASTNode* ASTToXML::optimizeCopyOf(XQCopyOf* item) {
  attribute(u"copy-namespaces", item->getCopyNamespaces() ? u"true" : u"false");
  return ASTVisitor::optimizeCopyOf(item);
}

ASTNode* ASTToXML::optimizeUTransform(UTransform* item) {
  // The bindings come first, each in a Copy element that holds its variable and source expression,
  // then the modify and return expressions.
  if (VectorOfCopyBinding* bindings = item->getBindings()) {
    for (CopyBinding* binding : *bindings) {
      element(u"Copy", [&] {
        variableAttribute(u"name", binding->getQName(), binding->getURI(), binding->getName());
        binding->setExpression(optimize(binding->getExpression()));
      });
    }
  }
  item->setModifyExpr(optimize(item->getModifyExpr()));
  item->setReturnExpr(optimize(item->getReturnExpr()));
  return item;
}

ASTNode* ASTToXML::optimizeVariable(XQVariable* item) {
  nameAttribute(item->getPrefix(), item->getURI(), item->getName());
  return item;
}

ASTNode* ASTToXML::optimizeTypeswitch(XQTypeswitch* item) {
  item->setExpression(optimize(item->getExpression()));
  // Shared by the cases and the default. The name attribute is written in either case, empty when
  // the variable is unused.
  auto writeCase = [&](const XMLCh* name, XQTypeswitch::Case* c) {
    element(name, [&] {
      // Typing forgets a variable the case never reads, keeping its name.
      if (c->isVariableUsed())
        variableAttribute(u"name", c->getQName(), c->getURI(), c->getName());
      else
        attribute(u"name", u"");
      // A case without a type simply has no SequenceType child.
      if (c->getSequenceType() != nullptr) optimizeSequenceType(c->getSequenceType());
      c->setExpression(optimize(c->getExpression()));
    });
  };
  for (XQTypeswitch::Case* c : item->getCases()) writeCase(u"Case", c);
  writeCase(u"Default", item->getDefaultCase());
  return item;
}

TupleNode* ASTToXML::optimizeTupleNode(TupleNode* clause) {
  const XMLCh* name = clauseElementName(clause->getType());
  // The debug hook has an empty name: the clause it wraps is written at the same level, with no
  // element around it.
  if (*name == 0) return ASTVisitor::optimizeTupleNode(clause);
  element(name, [&] { ASTVisitor::optimizeTupleNode(clause); });
  return clause;
}

TupleNode* ASTToXML::optimizeForTuple(ForTuple* clause) {
  variableAttribute(u"name", clause->getVarQName(), clause->getVarURI(), clause->getVarName());
  // Written for each for clause; when both forms of the position name are null the value is empty.
  variableAttribute(u"position", clause->getPosQName(), clause->getPosURI(), clause->getPosName());
  return ASTVisitor::optimizeForTuple(clause);
}

TupleNode* ASTToXML::optimizeLetTuple(LetTuple* clause) {
  variableAttribute(u"name", clause->getVarQName(), clause->getVarURI(), clause->getVarName());
  return ASTVisitor::optimizeLetTuple(clause);
}

TupleNode* ASTToXML::optimizeOrderByTuple(OrderByTuple* clause) {
  // Each property is one bit, and a clear bit means the other value: modifiers of 0 give
  // ascending, greatest and stable="true". The UNSTABLE bit is reversed on output, so setting it
  // writes stable="false".
  const int modifiers = clause->getModifiers();
  attribute(u"direction", (modifiers & OrderByTuple::DESCENDING) != 0 ? u"descending" : u"ascending");
  attribute(u"empty", (modifiers & OrderByTuple::EMPTY_LEAST) != 0 ? u"least" : u"greatest");
  attribute(u"stable", (modifiers & OrderByTuple::UNSTABLE) != 0 ? u"false" : u"true");
  attribute(u"collation", clause->getCollation()->getCollationName());
  return ASTVisitor::optimizeOrderByTuple(clause);
}

TupleNode* ASTToXML::optimizeCountTuple(CountTuple* clause) {
  variableAttribute(u"name", clause->getVarQName(), clause->getVarURI(), clause->getVarName());
  return ASTVisitor::optimizeCountTuple(clause);
}

ASTNode* ASTToXML::optimizeCastableAs(XQCastableAs* item) {
  return operandThenSequenceType(item);
}

ASTNode* ASTToXML::optimizeCastAs(XQCastAs* item) {
  return operandThenSequenceType(item);
}

ASTNode* ASTToXML::optimizeTreatAs(XQTreatAs* item) {
  return operandThenSequenceType(item);
}

ASTNode* ASTToXML::optimizePromoteUntyped(XQPromoteUntyped* item) {
  return typeThenOperand(item);
}

ASTNode* ASTToXML::optimizePromoteNumeric(XQPromoteNumeric* item) {
  return typeThenOperand(item);
}

ASTNode* ASTToXML::optimizePromoteAnyURI(XQPromoteAnyURI* item) {
  return typeThenOperand(item);
}

ASTNode* ASTToXML::optimizeFunctionCoercion(XQFunctionCoercion* item) {
  return operandThenSequenceType(item);
}

ASTNode* ASTToXML::optimizeFunctionConversion(XQFunctionConversion* item) {
  return operandThenSequenceType(item);
}

ASTNode* ASTToXML::optimizeInlineFunction(XQInlineFunction* item) {
  if (item->getName() != nullptr) nameAttribute(item->getPrefix(), item->getURI(), item->getName());
  // The signature is an attribute and so has to precede the definition or instance, which opens a
  // child element.
  optimizeFunctionSignature(item->getSignature());
  // The definition is preferred; the instance is written when there is no user function, and with
  // neither the element has no children.
  if (item->getUserFunction() != nullptr)
    optimizeFunctionDef(item->getUserFunction());
  else if (item->getInstance() != nullptr)
    optimize(item->getInstance());
  return item;
}

ASTNode* ASTToXML::optimizeFunctionRef(XQFunctionRef* item) {
  attribute(u"name", item->getQName());
  // The arity is sent as decimal text, because attribute values are strings.
  XMLBuffer arity(15, XMLPlatformUtils::fgMemoryManager);
  XPath2Utils::numToBuf(item->getNumArgs(), arity);
  attribute(u"arity", arity.getRawBuffer());
  return item;
}

ASTNode* ASTToXML::optimizePartialApply(XQPartialApply* item) {
  optimize(item->getExpression());
  if (item->getArguments() == nullptr) return item;
  for (ASTNode* arg : *item->getArguments()) {
    // A null argument marks a place left open, so it gets an element of its own rather than Null.
    // For f(1, ?) the callee comes first, then the literal, then ArgumentPlaceholder.
    if (arg == nullptr)
      element(u"ArgumentPlaceholder");
    else
      optimize(arg);
  }
  return item;
}

// Function and template calls (the callee's name and one Binding per
// argument), and the for-each mapping.

ASTNode* ASTToXML::optimizeUserFunction(XQUserFunctionInstance* item) {
  // Names the callee and does not enter its body, so a function that calls itself does not make
  // the output endless.
  const XQUserFunction* function = item->getFunction();
  if (function->getName() != nullptr) typeAttribute(u"name", function->getURI(), function->getName());
  const VectorOfArgumentSpecs* parameters = function->getSignature()->getArgSpecs();
  VectorOfASTNodes& args = item->getArguments();
  for (std::size_t i = 0; i < args.size(); ++i) {
    element(u"Binding", [&] {
      // Arguments are matched to parameters by position. One beyond the parameter list, or a
      // callee without a list, still gets its Binding, just without a name.
      if (parameters != nullptr && i < parameters->size())
        nameAttribute(nullptr, (*parameters)[i]->getURI(), (*parameters)[i]->getName());
      args[i] = optimize(args[i]);
    });
  }
  return item;
}

void ASTToXML::optimizeTemplateArgument(XQTemplateArgument* argument) {
  element(u"Binding", [&] {
    variableAttribute(u"name", argument->getQName(), argument->getURI(), argument->getName());
    // An argument without a value leaves an empty Binding that shows its name.
    if (argument->getValue() != nullptr) argument->setValue(optimize(argument->getValue()));
  });
}

ASTNode* ASTToXML::optimizeCallTemplate(XQCallTemplate* item) {
  // A call whose template name is computed has no fixed name; it gets no attribute here and shows
  // its name expression as a child.
  if (item->getQName() != nullptr || item->getName() != nullptr)
    variableAttribute(u"name", item->getQName(), item->getURI(), item->getName());
  if (item->getNameExpression() != nullptr) item->setNameExpression(optimize(item->getNameExpression()));
  if (item->getArguments() != nullptr)
    for (XQTemplateArgument* argument : *item->getArguments()) optimizeTemplateArgument(argument);
  return item;
}

ASTNode* ASTToXML::optimizeApplyTemplates(XQApplyTemplates* item) {
  item->setExpression(optimize(item->getExpression()));
  if (item->getArguments() != nullptr)
    for (XQTemplateArgument* argument : *item->getArguments()) optimizeTemplateArgument(argument);
  return item;
}

ASTNode* ASTToXML::optimizeJoinIndex(XQJoinIndex* item) {
  typeAttribute(u"name", item->getVarURI(), item->getVarName());
  attribute(u"comparison", lookUp(comparisonNames, item->getOperation(), u""));
  // Tells which side of the comparison is the key.
  attribute(u"key", item->isKeyFirst() ? u"first" : u"second");
  return ASTVisitor::optimizeJoinIndex(item);
}

ASTNode* ASTToXML::optimizeMap(XQMap* item) {
  if (item->getName() != nullptr) typeAttribute(u"name", item->getURI(), item->getName());
  return ASTVisitor::optimizeMap(item);
}

XQUserFunction* ASTToXML::optimizeFunctionDef(XQUserFunction* function) {
  element(function->isTemplate() ? u"TemplateDefinition" : u"FunctionDefinition", [&] {
    if (function->getQName() != nullptr || function->getName() != nullptr) {
      XMLBuffer text(1023, XMLPlatformUtils::fgMemoryManager);
      // A definition without a resolved name falls back to its lexical QName; one with neither
      // gets no name attribute.
      qname(function->getQName(), nullptr, function->getURI(), function->getName(), text);
      attribute(u"name", text.getRawBuffer());
    }
    optimizeFunctionSignature(function->getSignature());
    // Patterns are written for templates alone, in one Pattern element that keeps their order.
    if (function->isTemplate() && function->getPattern() != nullptr)
      element(u"Pattern", [&] {
        for (ASTNode* pattern : *function->getPattern()) optimize(pattern);
      });
    // A function with no body ends after its attributes and any Pattern.
    if (function->getFunctionBody() != nullptr) optimize(function->getFunctionBody());
  });
  return function;
}

// Full-text containment and selections.

const XMLCh* ASTToXML::getFTRangeTypeName(int type) {
  return lookUp(rangeTypeNames, type, u"unknown");
}

const XMLCh* ASTToXML::getFTUnitName(int unit) {
  return lookUp(unitNames, unit, u"unknown");
}

ASTNode* ASTToXML::optimizeFTContains(FTContains* item) {
  optimize(item->getArgument());
  if (item->getSelection() != nullptr)
    optimizeFTSelection(item->getSelection());
  else
    element(u"Null");
  if (item->getIgnore() != nullptr) optimize(item->getIgnore());
  return item;
}

// Framed in the same way as optimizeNode, without the unnamed case: a selection name is a class
// name or FTUnknown and so never empty. The selection must not be null.
FTSelection* ASTToXML::optimizeFTSelection(FTSelection* selection) {
  const XMLCh* name = selectionElementName(selection->getType());
  startElement(name);
  {
    LevelGuard level(indentLevel_);
    atLineStart_ = false;
    ASTVisitor::optimizeFTSelection(selection);
  }
  endElement(name);
  return selection;
}

namespace {

/// A whole number as the plan writes it.
std::u16string numberText(std::int64_t value) {
  const std::string digits = std::to_string(value);
  // Digits and the minus sign are ASCII, so widening them one by one gives valid UTF-16: -12
  // becomes u"-12".
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

FTSelection* ASTToXML::optimizeFTWords(FTWords* selection) {
  if (const XMLCh* option = lookUp(anyallNames, selection->getOption(), nullptr)) attribute(u"option", option);
  return ASTVisitor::optimizeFTWords(selection);
}

FTSelection* ASTToXML::optimizeFTWord(FTWord* selection) {
  attribute(u"value", selection->getWord());
  return selection;
}

FTSelection* ASTToXML::optimizeFTDistance(FTDistance* selection) {
  attribute(u"type", getFTRangeTypeName(selection->getRange().type));
  attribute(u"units", getFTUnitName(selection->getUnit()));
  return ASTVisitor::optimizeFTDistance(selection);
}

FTSelection* ASTToXML::optimizeFTDistanceLiteral(FTDistanceLiteral* selection) {
  attribute(u"type", getFTRangeTypeName(selection->getRangeType()));
  attribute(u"units", getFTUnitName(selection->getUnit()));
  // The temporary string lives until the end of this statement, which covers the call that reads
  // its characters.
  attribute(u"distance", numberText(selection->getDistance()).c_str());
  // The second bound belongs to "from to" alone: a range from 2 to 5 gives distance="2" and
  // distance2="5", while "at most" 5 gives just distance="5".
  if (selection->getRangeType() == FTRange::FROM_TO)
    attribute(u"distance2", numberText(selection->getDistance2()).c_str());
  return ASTVisitor::optimizeFTDistanceLiteral(selection);
}

FTSelection* ASTToXML::optimizeFTScope(FTScope* selection) {
  if (const XMLCh* type = lookUp(scopeNames, selection->getScopeType(), nullptr)) attribute(u"type", type);
  attribute(u"units", getFTUnitName(selection->getUnit()));
  return ASTVisitor::optimizeFTScope(selection);
}

FTSelection* ASTToXML::optimizeFTContent(FTContent* selection) {
  if (const XMLCh* type = lookUp(contentNames, selection->getContentType(), nullptr)) attribute(u"type", type);
  return ASTVisitor::optimizeFTContent(selection);
}

FTSelection* ASTToXML::optimizeFTWindow(FTWindow* selection) {
  attribute(u"units", getFTUnitName(selection->getUnit()));
  return ASTVisitor::optimizeFTWindow(selection);
}

FTSelection* ASTToXML::optimizeFTWindowLiteral(FTWindowLiteral* selection) {
  attribute(u"units", getFTUnitName(selection->getUnit()));
  attribute(u"distance", numberText(selection->getDistance()).c_str());
  return ASTVisitor::optimizeFTWindowLiteral(selection);
}

// Writes an attribute, not an element, so callers use it before they visit a child. A null
// signature adds nothing.
void ASTToXML::optimizeFunctionSignature(const FunctionSignature* signature) {
  if (signature == nullptr) return;
  XMLBuffer text(1023, XMLPlatformUtils::fgMemoryManager);
  signature->toBuffer(text, /*typesOnly=*/false);
  attribute(u"signature", text.getRawBuffer());
}

// The type gets an element of its own because it is written after the operand, when the parent's
// start tag can no longer take attributes.
void ASTToXML::optimizeSequenceType(const SequenceType* type) {
  XMLBuffer text(1023, XMLPlatformUtils::fgMemoryManager);
  type->toBuffer(text);
  element(u"SequenceType", [&] { attribute(u"type", text.getRawBuffer()); });
}

// The common framing for elements that are not written on the direct paths above. The body runs
// before this returns, so lambdas may capture the caller's locals by reference.
void ASTToXML::element(const XMLCh* name, const std::function<void()>& body) {
  startElement(name);
  {
    LevelGuard level(indentLevel_);
    atLineStart_ = false;
    body();
  }
  endElement(name);
}

void ASTToXML::startElement(const XMLCh* name) {
  // The parent's start tag is still on the current line, so the first child breaks it. After a
  // sibling the line has already been ended, and a second break would leave an empty line.
  if (!atLineStart_) newline();
  indent();
  handler_->startElementEvent(nullptr, nullptr, name);
}

void ASTToXML::endElement(const XMLCh* name) {
  // A child element ended its line: the end tag goes on a line of its own.
  if (atLineStart_) indent();
  handler_->endElementEvent(nullptr, nullptr, name, nullptr, nullptr);
  newline();
  // Tells the next sibling not to break the line, and the parent that its end tag needs
  // indentation.
  atLineStart_ = true;
}

void ASTToXML::element(const XMLCh* name) {
  element(name, [] {});
}

void ASTToXML::attribute(const XMLCh* name, const XMLCh* value) {
  // A null value is written as an empty attribute, so callers may pass on getters that return
  // null.
  handler_->attributeEvent(nullptr, nullptr, name, value != nullptr ? value : u"", nullptr, nullptr);
}

void ASTToXML::nameAttribute(const XMLCh* prefix, const XMLCh* uri, const XMLCh* local) {
  XMLBuffer text(1023, XMLPlatformUtils::fgMemoryManager);
  qname(nullptr, prefix, uri, local, text);
  attribute(u"name", text.getRawBuffer());
}

// Here `lexical` counts only while `local` is null, for a name that has not been resolved yet;
// otherwise the value is {uri}local.
void ASTToXML::variableAttribute(const XMLCh* name, const XMLCh* lexical, const XMLCh* uri, const XMLCh* local) {
  XMLBuffer text(1023, XMLPlatformUtils::fgMemoryManager);
  qname(lexical, nullptr, uri, local, text);
  attribute(name, text.getRawBuffer());
}

void ASTToXML::typeAttribute(const XMLCh* name, const XMLCh* uri, const XMLCh* local) {
  XMLBuffer text(1023, XMLPlatformUtils::fgMemoryManager);
  qname(nullptr, nullptr, uri, local, text);
  attribute(name, text.getRawBuffer());
}

// Appends the best form of a name that is known. With prefix p, no URI and name f it gives p:f;
// with the URI urn:a it gives {urn:a}f, whatever the prefix; with neither it gives {}f. The empty
// braces show that the name has no namespace.
void ASTToXML::qname(const XMLCh* qname, const XMLCh* prefix, const XMLCh* uri, const XMLCh* name,
                     XMLBuffer& buffer) {
  if (name == nullptr) {
    // The lexical form is used just when there is no local name; if it is null too, nothing is
    // appended and the attribute comes out empty.
    if (qname != nullptr) buffer.append(qname);
    return;
  }
  if (prefix != nullptr && *prefix != 0 && uri == nullptr) {
    buffer.append(prefix);
    buffer.append(u':');
    buffer.append(name);
    return;
  }
  buffer.append(u'{');
  if (uri != nullptr) buffer.append(uri);
  buffer.append(u'}');
  buffer.append(name);
}

void ASTToXML::indent() {
  // Two spaces for each level: level 3 sends the first 6 characters of the buffer. The buffer
  // grows when a deeper level needs it and is never cut, so later lines reuse it.
  const XMLSize_t width = 2 * static_cast<XMLSize_t>(indentLevel_);
  while (spaces_.getLen() < width) spaces_.append(fiftySpaces);
  // The root level sends no text event at all.
  if (indentLevel_ != 0) handler_->textEvent(spaces_.getRawBuffer(), static_cast<unsigned int>(width));
}

// Leaves atLineStart_ as it is; the callers set it to match what they write next.
void ASTToXML::newline() {
  handler_->textEvent(u"\n");
}
