// Expression trees built by hand for the unit tests.
#include "support/TreeBuilder.hpp"

#include "support/TestItems.hpp"
#include "support/TestSupport.hpp"
#include "support/TestTyper.hpp"

#include <vantor/ast/ASTNode.hpp>
#include <vantor/axis/NodeTest.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/runtime/Sequence.hpp>

#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <utility>

namespace vt {

namespace {

// Builds expression nodes, sequence types and test doubles in the static context's memory manager,
// for tests that want a tree without parsing a query. The factory methods take the current
// position, which at() sets, and return nodes that have not been through any pass. resolve() and
// type() run the passes, compile() runs both in order, and texts() or typedTexts() evaluate the
// outcome. A pass may put another node in place of the one given, so callers go on with the
// returned pointer.
const XMLCh testFile[] = u"test.xq";
// Type names are paired with this namespace, so callers give bare local names such as "integer".
const XMLCh* const xs = XERCES_CPP_NAMESPACE::SchemaSymbols::fgURI_SCHEMAFORSCHEMA;

}  // namespace

// The context is kept by pointer and supplies the memory for the nodes, so it must outlive the
// builder.
TreeBuilder::TreeBuilder(StaticContext* context) : context_(context), location_(testFile, 1, 1) {}

TreeBuilder::~TreeBuilder() {
  // Calls the destructors only, since the memory belongs to the memory manager. The doubles hold
  // callables that capture strings, vectors and items, and these need destroying. A double must
  // therefore not be used once its builder is gone.
  for (TestExpression* node : doubles_) node->~TestExpression();
}

XPath2MemoryManager* TreeBuilder::mm() const {
  return context_->getMemoryManager();
}

// Call this before the factory method whose node should carry the position; it stays in force
// until the next call.
void TreeBuilder::at(unsigned int line, unsigned int column) {
  location_.setLocationInfo(testFile, line, column);
}

XQLiteral* TreeBuilder::literal(const char* typeName, const char* text) {
  // Pooling turns the char text into XMLCh text held by the memory manager, so the caller's buffer
  // may go after the call.
  const XMLCh* name = mm()->getPooledString(typeName);
  // Only there to receive the call's second answer; the literal needs the type index alone.
  bool isPrimitive = false;
  const AnyAtomicType::AtomicObjectType primitive =
      context_->getItemFactory()->getPrimitiveTypeIndex(xs, name, isPrimitive);
  return located(new (mm()) XQLiteral(xs, name, mm()->getPooledString(text), primitive, mm()));
}

XQLiteral* TreeBuilder::boolean(bool value) {
  // create() takes the position itself, so this node does not go through located().
  return XQLiteral::create(value, mm(), &location_);
}

// The three name strings are handed on as they are, without the pooling that the char parameters
// of other methods get.
XQQNameLiteral* TreeBuilder::qname(const XMLCh* uri, const XMLCh* prefix, const XMLCh* localName) {
  return located(new (mm())
                     XQQNameLiteral(xs, XERCES_CPP_NAMESPACE::SchemaSymbols::fgDT_QNAME, uri, prefix, localName, mm()));
}

XQSequence* TreeBuilder::sequence(const std::vector<ASTNode*>& members) {
  XQSequence* node = located(new (mm()) XQSequence(mm()));
  for (ASTNode* member : members) node->addItem(member);
  return node;
}

XQVariable* TreeBuilder::variable(const char* qname) {
  return located(new (mm()) XQVariable(mm()->getPooledString(qname), mm()));
}

XQContextItem* TreeBuilder::contextItem() {
  return located(new (mm()) XQContextItem(mm()));
}

XQIf* TreeBuilder::conditional(ASTNode* test, ASTNode* whenTrue, ASTNode* whenFalse) {
  return located(new (mm()) XQIf(test, whenTrue, whenFalse, mm()));
}

XQOrderingChange* TreeBuilder::ordering(StaticContext::NodeSetOrdering ordering, ASTNode* expr) {
  return located(new (mm()) XQOrderingChange(ordering, expr, mm()));
}

XQEffectiveBooleanValue* TreeBuilder::ebv(ASTNode* expr) {
  return located(new (mm()) XQEffectiveBooleanValue(expr, mm()));
}

XQFunctionCall* TreeBuilder::call(const char* qname, const std::vector<ASTNode*>& args) {
  // A local list, gone when this method returns; it serves the constructor call only.
  const VectorOfASTNodes list(args.begin(), args.end(), VantorAllocator<ASTNode*>(mm()));
  return located(new (mm()) XQFunctionCall(mm()->getPooledString(qname), &list, mm()));
}

XQStep* TreeBuilder::step(XQStep::Axis axis, const char* name, const XMLCh* kind) {
  NodeTest* test = new (mm()) NodeTest();
  // Without a name the step is a kind test, and a null kind then means any node, as in node().
  // With a name, kind may still narrow the node type.
  const bool kindTest = name == nullptr;
  if (kindTest) {
    if (kind == nullptr) {
      test->setTypeWildcard();
    } else {
      test->setNodeType(kind);
    }
    test->setNameWildcard();
    test->setNamespaceWildcard();
  } else {
    const std::string text(name);
    // Splits at the first colon: "p:item" gives prefix "p" and local name "item", "*:item" gives a
    // namespace wildcard, and "p:*" a name wildcard under prefix "p".
    const std::size_t colon = text.find(':');
    const std::string prefix = colon == std::string::npos ? "" : text.substr(0, colon);
    const std::string local = colon == std::string::npos ? text : text.substr(colon + 1);
    if (prefix == "*")
      test->setNamespaceWildcard();
    else if (!prefix.empty())
      test->setNodePrefix(mm()->getPooledString(prefix.c_str()));
    if (local == "*")
      test->setNameWildcard();
    else
      test->setNodeName(mm()->getPooledString(local.c_str()));
    // A bare "*" matches names in any namespace. A plain "item" gets neither a prefix nor a
    // namespace wildcard, so its namespace stays open here.
    if (prefix.empty() && local == "*") test->setNamespaceWildcard();
    test->setNodeType(kind);
  }
  // A name test given no kind falls back to the principal node kind of its axis: "id" on the
  // attribute axis tests attributes, while on the child axis it tests elements. The type wildcard
  // set above for a null kind is left alone.
  if (!test->isNodeTypeSet() && !test->getTypeWildcard())
    test->setNodeType(axis == XQStep::ATTRIBUTE   ? Node::attribute_string
                      : axis == XQStep::NAMESPACE ? Node::namespace_string
                                                  : Node::element_string);
  return located(new (mm()) XQStep(axis, test, mm()));
}

XQNav* TreeBuilder::path(const std::vector<ASTNode*>& steps) {
  XQNav* node = located(new (mm()) XQNav(mm()));
  // Steps are added in the order given, the leftmost step of the path first.
  for (ASTNode* step : steps) node->addStep(step);
  return node;
}

XQPredicate* TreeBuilder::predicate(ASTNode* expr, ASTNode* pred, bool reverse) {
  return located(new (mm()) XQPredicate(expr, pred, reverse, mm()));
}

XQAtomize* TreeBuilder::atomize(ASTNode* expr) {
  return located(new (mm()) XQAtomize(expr, mm()));
}

XQPromoteUntyped* TreeBuilder::promoteUntyped(ASTNode* expr, const char* typeName) {
  return located(new (mm()) XQPromoteUntyped(expr, xs, mm()->getPooledString(typeName), mm()));
}

XQPromoteNumeric* TreeBuilder::promoteNumeric(ASTNode* expr, const char* typeName) {
  return located(new (mm()) XQPromoteNumeric(expr, xs, mm()->getPooledString(typeName), mm()));
}

XQPromoteAnyURI* TreeBuilder::promoteAnyURI(ASTNode* expr, const char* typeName) {
  return located(new (mm()) XQPromoteAnyURI(expr, xs, mm()->getPooledString(typeName), mm()));
}

XQCastAs* TreeBuilder::castAs(ASTNode* expr, const char* typeName, SequenceType::OccurrenceIndicator occurrence) {
  return located(new (mm()) XQCastAs(expr, atomicType(typeName, occurrence), mm()));
}

XQCastableAs* TreeBuilder::castableAs(ASTNode* expr, const char* typeName,
                                      SequenceType::OccurrenceIndicator occurrence) {
  return located(new (mm()) XQCastableAs(expr, atomicType(typeName, occurrence), mm()));
}

VectorOfASTNodes* TreeBuilder::arenaList(const std::vector<ASTNode*>& nodes) {
  // The vector object itself is placed in the memory manager, so it outlives this call, unlike the
  // local lists from nodeList().
  return new (mm()->allocate(sizeof(VectorOfASTNodes)))
      VectorOfASTNodes(nodes.begin(), nodes.end(), VantorAllocator<ASTNode*>(mm()));
}

XQInlineFunction* TreeBuilder::inlineFunction(const std::vector<const char*>& params, ASTNode* body,
                                              SequenceType* returnType) {
  // Stays null for a function without parameters; the signature then gets no list at all instead
  // of an empty one.
  VectorOfArgumentSpecs* specs = nullptr;
  if (!params.empty()) {
    specs =
        new (mm()->allocate(sizeof(VectorOfArgumentSpecs))) VectorOfArgumentSpecs(VantorAllocator<ArgumentSpec*>(mm()));
    for (const char* param : params) {
      // Parameters are typed item()*, so a call's arguments are not restricted by type.
      ArgumentSpec* spec =
          new (mm()) ArgumentSpec(mm()->getPooledString(param),
                                  kindType(SequenceType::ItemType::ANY_ITEM_TEST, SequenceType::OCCURS_ANY), mm());
      spec->setLocationInfo(&location_);
      specs->push_back(spec);
    }
  }
  // Without a given return type the result is item()* as well.
  if (returnType == nullptr) returnType = kindType(SequenceType::ItemType::ANY_ITEM_TEST, SequenceType::OCCURS_ANY);
  XQUserFunction* function =
      new (mm()) XQUserFunction(nullptr, new (mm()) FunctionSignature(specs, returnType, mm()), body, false, mm());
  // The user function is wrapped and not returned, so it gets its position here; located() below
  // sees only the outer node.
  function->setLocationInfo(&location_);
  return located(new (mm()) XQInlineFunction(function, mm()));
}

XQFunctionRef* TreeBuilder::functionRef(const char* qname, unsigned int arity) {
  return located(new (mm()) XQFunctionRef(mm()->getPooledString(qname), arity, mm()));
}

XQFunctionDeref* TreeBuilder::dynamicCall(ASTNode* function, const std::vector<ASTNode*>& args) {
  return located(new (mm()) XQFunctionDeref(function, arenaList(args), mm()));
}

XQPartialApply* TreeBuilder::partialApply(ASTNode* function, const std::vector<ASTNode*>& args) {
  return located(new (mm()) XQPartialApply(function, arenaList(args), mm()));
}

XQTreatAs* TreeBuilder::treatAs(ASTNode* expr, SequenceType* type, const XMLCh* errorCode) {
  return located(new (mm()) XQTreatAs(expr, type, mm(), errorCode));
}

namespace {

// Returns the vector by value: it goes with the caller's scope, though its storage comes from the
// memory manager.
VectorOfASTNodes nodeList(const std::vector<ASTNode*>& nodes, XPath2MemoryManager* mm) {
  return VectorOfASTNodes(nodes.begin(), nodes.end(), VantorAllocator<ASTNode*>(mm));
}

}  // namespace

XQDirectName* TreeBuilder::directName(const char* qname, bool element) {
  // The flag tells element names from attribute names. That matters for names without a prefix,
  // because in XQuery the default element namespace does not apply to attributes.
  return located(new (mm()) XQDirectName(mm()->getPooledString(qname), element, mm()));
}

XQElementConstructor* TreeBuilder::element(const char* qname, const std::vector<ASTNode*>& attributes,
                                           const std::vector<ASTNode*>& content) {
  const VectorOfASTNodes attributeList = nodeList(attributes, mm());
  const VectorOfASTNodes contentList = nodeList(content, mm());
  return located(new (mm()) XQElementConstructor(directName(qname), &attributeList, &contentList, mm()));
}

XQElementConstructor* TreeBuilder::computedElement(ASTNode* name, const std::vector<ASTNode*>& content) {
  // Attributes of a computed element come out of its content expressions, so this list is empty,
  // but it is still passed as a list and not as null.
  const VectorOfASTNodes attributeList = nodeList({}, mm());
  const VectorOfASTNodes contentList = nodeList(content, mm());
  return located(new (mm()) XQElementConstructor(name, &attributeList, &contentList, mm()));
}

XQAttributeConstructor* TreeBuilder::attribute(const char* qname, const std::vector<ASTNode*>& parts) {
  const VectorOfASTNodes partList = nodeList(parts, mm());
  return located(new (mm()) XQAttributeConstructor(directName(qname, false), &partList, mm()));
}

XQAttributeConstructor* TreeBuilder::computedAttribute(ASTNode* name, ASTNode* content) {
  // The constructor takes a list of value parts, so the single content expression becomes a list
  // of one.
  const VectorOfASTNodes partList = nodeList({content}, mm());
  return located(new (mm()) XQAttributeConstructor(name, &partList, mm()));
}

XQNamespaceConstructor* TreeBuilder::namespaceNode(ASTNode* prefix, ASTNode* uri) {
  // The URI plays the part of the value here and is wrapped in a list of one, as for a computed
  // attribute.
  const VectorOfASTNodes partList = nodeList({uri}, mm());
  return located(new (mm()) XQNamespaceConstructor(prefix, &partList, mm()));
}

XQTextConstructor* TreeBuilder::text(ASTNode* content) {
  return located(new (mm()) XQTextConstructor(content, mm()));
}

XQCommentConstructor* TreeBuilder::comment(ASTNode* content, bool isXSLT) {
  return located(new (mm()) XQCommentConstructor(content, mm(), isXSLT));
}

XQPIConstructor* TreeBuilder::pi(ASTNode* target, ASTNode* content) {
  return located(new (mm()) XQPIConstructor(target, content, mm()));
}

XQDocumentConstructor* TreeBuilder::document(ASTNode* content) {
  return located(new (mm()) XQDocumentConstructor(content, mm()));
}

SequenceType* TreeBuilder::atomicType(const char* typeName, SequenceType::OccurrenceIndicator occurrence) {
  SequenceType* type = new (mm()) SequenceType(xs, mm()->getPooledString(typeName), occurrence, mm());
  type->setLocationInfo(&location_);
  return type;
}

SequenceType* TreeBuilder::kindType(SequenceType::ItemType::ItemTestType test,
                                    SequenceType::OccurrenceIndicator occurrence) {
  SequenceType* type = new (mm()) SequenceType(new (mm()) SequenceType::ItemType(test), occurrence);
  type->setLocationInfo(&location_);
  return type;
}

SequenceType* TreeBuilder::functionType(const std::vector<SequenceType*>& params, SequenceType* returnType,
                                        SequenceType::OccurrenceIndicator occurrence) {
  SequenceType::ItemType* test = nullptr;
  // A null return type asks for function(*), and params is then ignored. With a return type, empty
  // params describe a function that takes no arguments.
  if (returnType == nullptr) {
    test = new (mm()) SequenceType::ItemType(SequenceType::ItemType::FUNCTION_TEST);
  } else {
    // Built in the memory manager because the item type is handed the pointer, and a local vector
    // would be gone on return.
    VectorOfSequenceTypes* types = new (mm()->allocate(sizeof(VectorOfSequenceTypes)))
        VectorOfSequenceTypes(params.begin(), params.end(), VantorAllocator<SequenceType*>(mm()));
    test = new (mm()) SequenceType::ItemType(types, returnType);
  }
  SequenceType* type = new (mm()) SequenceType(test, occurrence);
  type->setLocationInfo(&location_);
  return type;
}

SequenceType* TreeBuilder::emptyType() {
  // The default constructor stands for empty-sequence(), which has neither an item type nor an
  // occurrence.
  SequenceType* type = new (mm()) SequenceType();
  type->setLocationInfo(&location_);
  return type;
}

TestExpression* TreeBuilder::expression(TestExpression::ResultFn result, const StaticType& type) {
  TestExpression* node = new (mm()) TestExpression(mm(), std::move(result));
  // Registered at once, so that the builder's destructor reaches the double whatever happens to
  // the tree it is put in.
  doubles_.push_back(node);
  // The typing pass treats doubles as leaves and leaves their analysis alone, so the type set here
  // is the one that parent nodes see.
  node->analysis().getStaticType() = type;
  return located(node);
}

TestExpression* TreeBuilder::items(const std::vector<Item::Ptr>& values, int* evaluations, const StaticType& type) {
  XPath2MemoryManager* memory = mm();
  // The callable keeps its own copy of the values, but evaluations is only a pointer, so the
  // counter must live as long as the double may be evaluated.
  return expression(
      [values, evaluations, memory](DynamicContext*) {
        // Counts calls for a result, not items read: a result that is never read still adds one,
        // and evaluating the double twice adds two.
        if (evaluations != nullptr) ++*evaluations;
        Sequence sequence(memory);
        for (const Item::Ptr& value : values) sequence.addItem(value);
        return Result(sequence);
      },
      type);
}

TestExpression* TreeBuilder::throwing(const char* code) {
  const std::string reason = std::string("test error [err:") + code + "]";
  // Widens char by char, which is right for ASCII codes only. For "FOER0000" the text becomes
  // "test error [err:FOER0000]", from which errorCode() reads "FOER0000".
  const std::u16string text(reason.begin(), reason.end());
  // Copied, so a later at() does not move the position that the error reports.
  const LocationInfo where = location_;
  return expression(
      [text, where](DynamicContext*) -> Result {
        VANTOR_RAISE(DynamicErrorException, u"TestExpression::createResult", text.c_str(), &where);
      },
      StaticType(StaticType::ITEM_TYPE, 0, StaticType::UNLIMITED));
}

TestExpression* TreeBuilder::updating(const std::vector<int>& deleted) {
  // Evaluated as an ordinary expression, the double returns no items; its effect lies in the
  // update list alone.
  TestExpression* node = items({});
  node->analysis().updating(true);
  const LocationInfo where = location_;
  // The nodes to delete are made anew on each call, one for each number and in the given order,
  // with repeated numbers kept. The position passed along is the callable's own copy, not
  // location_.
  node->setUpdates([deleted, where](DynamicContext*) {
    PendingUpdateList list;
    for (int order : deleted)
      list.addUpdate(
          PendingUpdate(PendingUpdate::DELETE, Node::Ptr(new TestNode(Node::element_string, order)), &where));
    return list;
  });
  return node;
}

TestExpression* TreeBuilder::orderingProbe(StaticContext::NodeSetOrdering* seen) {
  TestExpression* node = items({});
  // Runs during static resolution, so *seen is written only once resolve() or compile() has
  // reached this node; until then it keeps the caller's value.
  node->setResolveHook([seen](StaticContext* context) { *seen = context->getNodeSetOrdering(); });
  return node;
}

TestExpression* TreeBuilder::ofType(const StaticType& type) {
  // For tests that stop after typing: evaluating such a node raises an internal error instead of
  // quietly giving an empty result.
  return expression(
      [](DynamicContext*) -> Result {
        vantorRaiseInternal(u"an expression that only has a static type was evaluated", __FILE__, __LINE__);
      },
      type);
}

ASTNode* TreeBuilder::resolve(ASTNode* node) {
  return node->staticResolution(context_);
}

ASTNode* TreeBuilder::type(ASTNode* node) {
  // Each call sets up a new TestTyper, so nothing held in the typer carries over from one tree to
  // the next.
  return typeTree(node, context_);
}

ASTNode* TreeBuilder::compile(ASTNode* node) {
  // Resolution comes first, and the typer gets the node it returns, which may not be the one
  // passed in.
  return type(resolve(node));
}

std::vector<std::string> TreeBuilder::texts(const ASTNode* node, DynamicContext* context) {
  // Reads the result to its end, which a null item marks, so an empty sequence gives an empty
  // vector. An error raised on the way leaves this method, and the texts gathered so far are lost.
  std::vector<std::string> out;
  Result result = node->createResult(context, 0);
  while (const Item::Ptr item = result->next(context)) out.push_back(utf8(item->asString(context)));
  return out;
}

std::vector<std::string> TreeBuilder::typedTexts(const ASTNode* node, DynamicContext* context) {
  std::vector<std::string> out;
  Result result = node->createResult(context, 0);
  // Puts the type name before each value, as in "integer:5", so that equal texts of different
  // types can be told apart. The type's namespace is not shown.
  while (const Item::Ptr item = result->next(context))
    out.push_back(utf8(item->getTypeName()) + ":" + utf8(item->asString(context)));
  return out;
}

}  // namespace vt
