// Document projection analysis: a walk that pushes, for every expression,
// the projection-tree nodes its value may hold, growing the trees as paths
// step away from them.
#include <vantor/optimizer/QueryPathTreeGenerator.hpp>

#include <vantor/ast/ForTuple.hpp>
#include <vantor/ast/LetTuple.hpp>
#include <vantor/ast/OrderByTuple.hpp>
#include <vantor/ast/StaticType.hpp>
#include <vantor/ast/WhereTuple.hpp>
#include <vantor/ast/XQAtomize.hpp>
#include <vantor/ast/XQContentSequence.hpp>
#include <vantor/ast/XQContextItem.hpp>
#include <vantor/ast/XQCopy.hpp>
#include <vantor/ast/XQCopyOf.hpp>
#include <vantor/ast/XQDOMConstructor.hpp>
#include <vantor/ast/XQDirectName.hpp>
#include <vantor/ast/XQEffectiveBooleanValue.hpp>
#include <vantor/ast/XQGlobalVariable.hpp>
#include <vantor/ast/XQIf.hpp>
#include <vantor/ast/XQLiteral.hpp>
#include <vantor/ast/XQNav.hpp>
#include <vantor/ast/XQNumericLiteral.hpp>
#include <vantor/ast/XQPredicate.hpp>
#include <vantor/ast/XQQNameLiteral.hpp>
#include <vantor/ast/XQQuantified.hpp>
#include <vantor/ast/XQReturn.hpp>
#include <vantor/ast/XQSequence.hpp>
#include <vantor/ast/XQSimpleContent.hpp>
#include <vantor/ast/XQStep.hpp>
#include <vantor/ast/XQTypeswitch.hpp>
#include <vantor/ast/XQValidate.hpp>
#include <vantor/ast/XQVariable.hpp>
#include <vantor/axis/NodeTest.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/fulltext/FTContains.hpp>
#include <vantor/fulltext/FTSelection.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/functions/VantorFunction.hpp>
#include <vantor/functions/XQFunction.hpp>
#include <vantor/functions/XQFunctionCall.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/functions/XQUserFunctionInstance.hpp>
#include <vantor/functions/diagnostics/FunctionError.hpp>
#include <vantor/functions/diagnostics/FunctionTrace.hpp>
#include <vantor/functions/document/FunctionCollection.hpp>
#include <vantor/functions/document/FunctionDoc.hpp>
#include <vantor/functions/document/FunctionDocument.hpp>
#include <vantor/functions/document/FunctionParseXML.hpp>
#include <vantor/functions/document/QueryPathTreeHolder.hpp>
#include <vantor/functions/extension/FunctionExplain.hpp>
#include <vantor/functions/functionitem/FunctionFunctionArity.hpp>
#include <vantor/functions/functionitem/FunctionFunctionName.hpp>
#include <vantor/functions/json/FunctionParseJSON.hpp>
#include <vantor/functions/node/FunctionBaseURI.hpp>
#include <vantor/functions/node/FunctionDocumentURI.hpp>
#include <vantor/functions/node/FunctionId.hpp>
#include <vantor/functions/node/FunctionIdref.hpp>
#include <vantor/functions/node/FunctionLang.hpp>
#include <vantor/functions/node/FunctionLocalname.hpp>
#include <vantor/functions/node/FunctionName.hpp>
#include <vantor/functions/node/FunctionNamespaceUri.hpp>
#include <vantor/functions/node/FunctionNilled.hpp>
#include <vantor/functions/node/FunctionNodeName.hpp>
#include <vantor/functions/node/FunctionRoot.hpp>
#include <vantor/functions/numeric/FunctionNumber.hpp>
#include <vantor/functions/sequence/FunctionCount.hpp>
#include <vantor/functions/sequence/FunctionEmpty.hpp>
#include <vantor/functions/sequence/FunctionHead.hpp>
#include <vantor/functions/sequence/FunctionNot.hpp>
#include <vantor/functions/sequence/FunctionTail.hpp>
#include <vantor/functions/sequence/FunctionUnordered.hpp>
#include <vantor/functions/string/FunctionNormalizeSpace.hpp>
#include <vantor/functions/string/FunctionString.hpp>
#include <vantor/functions/string/FunctionStringLength.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/memory/XPath2MemoryManagerImpl.hpp>
#include <vantor/operators/Except.hpp>
#include <vantor/operators/Intersect.hpp>
#include <vantor/operators/Union.hpp>
#include <vantor/update/UDelete.hpp>
#include <vantor/update/UInsertAfter.hpp>
#include <vantor/update/UInsertAsFirst.hpp>
#include <vantor/update/UInsertAsLast.hpp>
#include <vantor/update/UInsertBefore.hpp>
#include <vantor/update/UInsertInto.hpp>
#include <vantor/update/URename.hpp>
#include <vantor/update/UReplace.hpp>
#include <vantor/update/UReplaceValueOf.hpp>
#include <vantor/update/UTransform.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/simple-api/XQQuery.hpp>

#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/util/XMLUri.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <algorithm>
#include <utility>

// Walks a query and records, in trees of QueryPathNode, which document nodes it can reach. A visit
// pushes one PathResult, the tree nodes its value may hold, and generate pops it; variables and
// the focus carry such results through varStore_. Axis rules grow the trees from the focus, marks
// ask for whole subtrees, and copies and constructors start trees apart from their source. Loading
// calls with the same constant URI share a root. Where values cannot be followed, projectionOff
// disables projection on the context.
XERCES_CPP_NAMESPACE_USE

namespace {

/// The focus is a variable like any other, with a name no query can write.
const XMLCh dot[] = u"::dot";

/// Axes without an edge type of their own make temporary step nodes of this type.
constexpr QueryPathNode::Type otherAxis = static_cast<QueryPathNode::Type>(-1);

/// Pushes a scope of the variable store for the life of a visit.
template <class Store>
class ScopeGuard {
public:
  // Guards live in C++ blocks, so scopes close in reverse order even when a walk throws.
  ScopeGuard(Store& store, typename Store::StoreScope::Type type) : store_(store) { store_.addScope(type); }
  ~ScopeGuard() { store_.removeScope(); }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;

private:
  Store& store_;
};

/// Keeps a user function's body in the set of bodies being walked while a call walks it.
class InProgressGuard {
public:
  // The body must not be in the set yet: a second insert would do nothing, and the end of the
  // inner guard would remove the outer one's entry. optimizeUserFunction tests for that first.
  InProgressGuard(std::set<const ASTNode*>& set, const ASTNode* body) : set_(set), body_(body) { set_.insert(body); }
  ~InProgressGuard() { set_.erase(body_); }
  InProgressGuard(const InProgressGuard&) = delete;
  InProgressGuard& operator=(const InProgressGuard&) = delete;

private:
  std::set<const ASTNode*>& set_;
  const ASTNode* body_;
};

// The answer is about what is possible, not certain. It decides where an any-node tree is handed
// out, where arguments pass through a call and where a recursive call gives up projection.
bool mayHoldNodes(const StaticType& type) {
  return type.containsType(StaticType::NODE_TYPE);
}

QueryPathNode::Type stepType(XQStep::Axis axis) {
  switch (axis) {
    case XQStep::ATTRIBUTE:
      return QueryPathNode::ATTRIBUTE;
    case XQStep::CHILD:
      return QueryPathNode::CHILD;
    case XQStep::DESCENDANT:
    case XQStep::DESCENDANT_OR_SELF:
      // The self part of descendant-or-self needs no type here: generateSelfStep takes the type of
      // the node it starts from.
      return QueryPathNode::DESCENDANT;
    case XQStep::ANCESTOR:
    case XQStep::ANCESTOR_OR_SELF:
    case XQStep::FOLLOWING:
    case XQStep::FOLLOWING_SIBLING:
    case XQStep::NAMESPACE:
    case XQStep::PARENT:
    case XQStep::PRECEDING:
    case XQStep::PRECEDING_SIBLING:
    case XQStep::SELF:
      // The rules for these axes read the test of the step but not its type, so this value never
      // gets into a linked tree node.
      return otherAxis;
  }
  VANTOR_UNREACHABLE(u"QueryPathTreeGenerator: unknown axis");
}

/// The kinds with a rule of this pass, or whose children's values pass
/// through the generic walk unchanged. A kind outside this list may reach
/// nodes this pass cannot follow, even once the walker can visit it.
bool hasRule(ASTNode::whichType kind) {
  // The switch has no default label, so a compiler that checks enum switches can point at a new
  // kind. Until it is listed, such a kind falls to the last return, and optimizeNode turns
  // projection off for it.
  switch (kind) {
    case ASTNode::LITERAL:
    case ASTNode::NUMERIC_LITERAL:
    case ASTNode::QNAME_LITERAL:
    case ASTNode::SEQUENCE:
    case ASTNode::FUNCTION:
    case ASTNode::NAVIGATION:
    case ASTNode::VARIABLE:
    case ASTNode::STEP:
    case ASTNode::IF:
    case ASTNode::CASTABLE_AS:
    case ASTNode::CAST_AS:
    case ASTNode::TREAT_AS:
    case ASTNode::OPERATOR:
    case ASTNode::CONTEXT_ITEM:
    case ASTNode::DOM_CONSTRUCTOR:
    case ASTNode::QUANTIFIED:
    case ASTNode::TYPESWITCH:
    case ASTNode::VALIDATE:
    case ASTNode::FUNCTION_CALL:
    case ASTNode::USER_FUNCTION:
    case ASTNode::ORDERING_CHANGE:
    case ASTNode::PROMOTE_UNTYPED:
    case ASTNode::PROMOTE_NUMERIC:
    case ASTNode::PROMOTE_ANY_URI:
    case ASTNode::DOCUMENT_ORDER:
    case ASTNode::PREDICATE:
    case ASTNode::ATOMIZE:
    case ASTNode::EBV:
    case ASTNode::UAPPLY_UPDATES:
    case ASTNode::NAME_EXPRESSION:
    case ASTNode::CONTENT_SEQUENCE:
    case ASTNode::DIRECT_NAME:
    case ASTNode::RETURN:
    case ASTNode::NAMESPACE_BINDING:
    case ASTNode::FUNCTION_CONVERSION:
    case ASTNode::SIMPLE_CONTENT:
    case ASTNode::COPY_OF:
    case ASTNode::COPY:
    case ASTNode::DEBUG_HOOK:
    case ASTNode::FTCONTAINS:
    case ASTNode::UDELETE:
    case ASTNode::URENAME:
    case ASTNode::UREPLACE:
    case ASTNode::UREPLACE_VALUE_OF:
    case ASTNode::UTRANSFORM:
    case ASTNode::UINSERT_AS_FIRST:
    case ASTNode::UINSERT_AS_LAST:
    case ASTNode::UINSERT_INTO:
    case ASTNode::UINSERT_AFTER:
    case ASTNode::UINSERT_BEFORE:
      return true;
    case ASTNode::ANALYZE_STRING:
    case ASTNode::CALL_TEMPLATE:
    case ASTNode::APPLY_TEMPLATES:
    case ASTNode::INLINE_FUNCTION:
    case ASTNode::FUNCTION_COERCION:
    case ASTNode::FUNCTION_REF:
    case ASTNode::FUNCTION_DEREF:
    case ASTNode::PARTIAL_APPLY:
    case ASTNode::MAP:
      return false;
  }
  return false;
}

/// The text of a constant document URI argument, resolved against the
/// context's base URI; null when the argument is not constant or gives no
/// text. `isEmpty` is set when it gives the empty sequence. Text that does
/// not resolve is returned as it stands, in `unresolved`.
const XMLCh* resolveURIArg(const ASTNode* argument, DynamicContext* context, bool& isEmpty, bool& unresolved) {
  // Both flags stay as they were, which tells the caller that the URI is unknown rather than
  // empty.
  if (!argument->isConstant()) return nullptr;
  const XMLCh* text = nullptr;
  try {
    Result result = argument->createResult(context, 0);
    // One item is read and the rest ignored; loadDocument turns projection off when the argument's
    // type allows more than one.
    const Item::Ptr item = result->next(context);
    if (item.isNull()) {
      isEmpty = true;
      return nullptr;
    }
    // The variable is declared outside the try block, so the text is still at hand when resolving
    // it throws.
    text = item->asString(context);
    if (text == nullptr) return nullptr;
    // The pooled copy outlives the item and the Result, which are gone once the try block ends.
    text = context->getMemoryManager()->getPooledString(text);
    const XMLCh* base = context->getBaseURI();
    // With a base, a relative text such as a.xml is resolved next to it. Without one, XMLUri
    // accepts just an absolute URI and throws for the rest, which leads to the unresolved case
    // below.
    if (base != nullptr && *base != 0) {
      const XMLUri baseURI(base, XMLPlatformUtils::fgMemoryManager);
      const XMLUri resolved(&baseURI, text, XMLPlatformUtils::fgMemoryManager);
      return context->getMemoryManager()->getPooledString(resolved.getUriText());
    }
    const XMLUri resolved(text, XMLPlatformUtils::fgMemoryManager);
    return context->getMemoryManager()->getPooledString(resolved.getUriText());
  } catch (const XQException&) {
  } catch (const XMLException&) {
  }
  // Text that names no URI still loads the same document wherever it is
  // written, so calls of the same text share a tree.
  unresolved = text != nullptr;
  // An evaluation that fails before it yields text also ends here, with a null result and
  // `unresolved` false, and is then treated like an argument that is not constant.
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// Path results

void QueryPathTreeGenerator::PathResult::join(QueryPathNode* node) {
  // Short lists are scanned and long ones pay for a set. The first 16 distinct nodes need no set;
  // the next join copies those 16 into members_ and then tests the new node against it.
  constexpr std::size_t searched = 16;
  if (returnPaths.size() < searched) {
    if (std::find(returnPaths.begin(), returnPaths.end(), node) == returnPaths.end()) returnPaths.push_back(node);
    return;
  }
  if (members_.empty()) members_.insert(returnPaths.begin(), returnPaths.end());
  // From here on members_ must mirror returnPaths. Code that changes returnPaths directly on a
  // long list would break the duplicate test.
  if (members_.insert(node).second) returnPaths.push_back(node);
}

void QueryPathTreeGenerator::PathResult::join(const PathResult& other) {
  for (QueryPathNode* node : other.returnPaths) join(node);
}

// An empty target takes over returnPaths and members_ together, which keeps them in step and saves
// the copying. Otherwise the nodes already present stay in front.
void QueryPathTreeGenerator::PathResult::join(PathResult&& other) {
  if (returnPaths.empty())
    *this = std::move(other);
  else
    join(static_cast<const PathResult&>(other));
}

// Const because the result's own list stays the same; the trees its nodes belong to do grow.
void QueryPathTreeGenerator::PathResult::markSubtreeValue() const {
  for (QueryPathNode* node : returnPaths) node->markSubtreeValue();
}

void QueryPathTreeGenerator::PathResult::markSubtreeResult() const {
  for (QueryPathNode* node : returnPaths) node->markSubtreeResult();
}

void QueryPathTreeGenerator::PathResult::markRoot() const {
  // The mark goes to the top of the tree, however deep the node is. For a result that holds just
  // the id attribute of /a/@id, the ROOT node gets it, and so the whole document is kept.
  for (QueryPathNode* node : returnPaths) node->getRoot()->markSubtreeResult();
}

// ---------------------------------------------------------------------------
// The pass

QueryPathTreeGenerator::QueryPathTreeGenerator(DynamicContext* context, Optimizer* parent)
  : ASTVisitor(parent),
    context_(context),
    memMgr_(context->getMemoryManager()),
    varStoreMemMgr_(new XPath2MemoryManagerImpl()),
    varStore_(new VariableStore(varStoreMemMgr_.get())) {
  // Sets the binding of the focus that getCurrentContext reads without a null test. The root it
  // makes needs memMgr_, which is initialised before this.
  resetInternal();
}

QueryPathTreeGenerator::~QueryPathTreeGenerator() {
  // The entries hold vectors, which the store's arena would not free.
  varStore_->clear();
}

// Forgets the results, roots and variables of the last run. The cached node tests stay, as they
// belong to memMgr_ and depend on no query. The focus starts as an any-node tree, so steps from an
// unknown context item can still be followed.
void QueryPathTreeGenerator::resetInternal() {
  varStore_->clear();
  results_.clear();
  chainOperands_.clear();
  documentRoots_.clear();
  defaultCollectionRoot_ = nullptr;
  functionsInProgress_.clear();
  bodyWalks_ = 0;
  PathResult outside;
  createAnyNodeResult(outside);
  varStore_->setGlobalVar(dot, dot, outside);
}

void QueryPathTreeGenerator::optimize(XQQuery* query) {
  // Only the query's own static context knows the type of the context item.
  QueryPathNode* contextItemRoot = nullptr;
  const StaticType& type = query->getStaticContext()->getContextItemType();
  // A context item typed purely as a document gets a tree of its own. With a wider type such as
  // node(), or with the empty type, the any-node focus stays and no tree is handed to the query.
  if (query->getQueryBody() != nullptr && type.getFlags() == StaticType::DOCUMENT_TYPE && type.getMax() != 0) {
    contextItemRoot = createQueryPathNode(documentTest(), QueryPathNode::ROOT);
    PathResult focus;
    focus.join(contextItemRoot);
    varStore_->setGlobalVar(dot, dot, focus);
  }
  ASTVisitor::optimize(query);
  if (query->getQueryBody() == nullptr) return;
  // What the body returns leaves the query, so its nodes are kept with their attributes and
  // descendants. The walk must have left the body's result on the stack, or pop raises an error.
  pop().markSubtreeResult();
  // The tree is handed over last, when the steps have grown it and the result marks are in.
  if (contextItemRoot != nullptr) query->setContextItemProjection(contextItemRoot);
}

// The test comes before the dispatch, so that a kind without a rule does not reach the base walk,
// which could leave a result that misses some nodes.
ASTNode* QueryPathTreeGenerator::optimizeNode(ASTNode* node) {
  if (!hasRule(node->getType())) return optimizeUnknown(node);
  return ASTVisitor::optimizeNode(node);
}

// Must agree with optimizeNode. optimizeUnknown does not walk children, so an operand result put
// aside for such a node would never be taken back.
bool QueryPathTreeGenerator::isChainLink(const ASTNode* node) const {
  return hasRule(node->getType()) && ASTVisitor::isChainLink(node);
}

// The operand's result waits aside, so that the link's own walk of it finds
// the stack as a recursive walk would have left it.
void QueryPathTreeGenerator::chainOperandWalked() {
  chainOperands_.push_back(pop());
}

// chainOperands_ is a stack, so a chain nested inside a link takes back its own operand before the
// outer one does.
void QueryPathTreeGenerator::chainOperandTaken() {
  push(std::move(chainOperands_.back()));
  chainOperands_.pop_back();
}

// The children are not walked, so documents loaded below this node go unseen; that is why
// projection goes off. A result is still pushed, since generate demands one, and it stands for
// nodes of unknown origin.
ASTNode* QueryPathTreeGenerator::optimizeUnknown(ASTNode* node) {
  projectionOff();
  PathResult any;
  createAnyNodeResult(any);
  push(any);
  return node;
}

// Walks the body once, apart from any call, with parameters of unknown origin. Those whose type
// holds no nodes get an empty result. The body's own result is dropped, because
// optimizeUserFunction walks the body again to find the value of a call.
XQUserFunction* QueryPathTreeGenerator::optimizeFunctionDef(XQUserFunction* function) {
  ASTNode* body = function->getFunctionBody();
  if (body == nullptr) return function;
  ScopeGuard<VariableStore> scope(*varStore_, VariableStore::StoreScope::LOCAL_SCOPE);
  if (const FunctionSignature* signature = function->getSignature()) {
    if (const VectorOfArgumentSpecs* params = signature->getArgSpecs()) {
      for (const ArgumentSpec* param : *params) {
        PathResult value;
        if (mayHoldNodes(param->getStaticAnalysis().getStaticType())) createAnyNodeResult(value);
        varStore_->declareVar(param->getURI(), param->getName(), value);
      }
    }
  }
  generate(body);
  return function;
}

// The initialiser is walked here and its paths are stored, so that later references grow the same
// tree nodes. Without an initialiser the declared type decides: an any-node tree if it may hold
// nodes, nothing otherwise.
XQGlobalVariable* QueryPathTreeGenerator::optimizeGlobalVar(XQGlobalVariable* variable) {
  PathResult value;
  if (variable->getVariableExpr() != nullptr)
    value = generate(variable->getVariableExpr());
  else if (mayHoldNodes(variable->getStaticAnalysis().getStaticType()))
    createAnyNodeResult(value);
  varStore_->setGlobalVar(variable->getVariableURI(), variable->getVariableLocalName(), value);
  return variable;
}

// The node is also given memMgr_ for the children it makes when it is marked.
QueryPathNode* QueryPathTreeGenerator::createQueryPathNode(const NodeTestView* test, QueryPathNode::Type type) {
  return new (memMgr_) QueryPathNode(test, type, memMgr_);
}

// Tree nodes keep a bare pointer to their test, so tests come from the context's memory manager
// and not from the stack.
NodeTest* QueryPathTreeGenerator::createNodeTest(const XMLCh* nodeType, const XMLCh* uri, const XMLCh* name) {
  return new (memMgr_) NodeTest(nodeType, uri, name);
}

// ---------------------------------------------------------------------------
// Internal operations

void QueryPathTreeGenerator::push(PathResult result) {
  results_.push_back(std::move(result));
}

QueryPathTreeGenerator::PathResult QueryPathTreeGenerator::pop() {
  if (results_.empty()) vantorRaiseInternal(u"QueryPathTreeGenerator: a visit left no result", __FILE__, __LINE__);
  PathResult top = std::move(results_.back());
  results_.pop_back();
  return top;
}

// Checks that the visit left exactly one more result. A rule that forgets its push, or leaves an
// inner result behind, is caught here before the stack drifts and later values are paired with the
// wrong expressions.
QueryPathTreeGenerator::PathResult QueryPathTreeGenerator::generate(ASTNode* node) {
  const std::size_t before = results_.size();
  optimize(node);
  if (results_.size() != before + 1)
    vantorRaiseInternal(u"QueryPathTreeGenerator: a visit left other than one result", __FILE__, __LINE__);
  return pop();
}

// Returns a copy, so callers can loop over it while rules grow the trees. The lookup falls back on
// the global binding made by resetInternal where no block declares a focus.
QueryPathTreeGenerator::PathResult QueryPathTreeGenerator::getCurrentContext() const {
  return varStore_->getVar(dot, dot)->getValue();
}

// Declares the focus in the innermost scope. Open a block scope first, or the focus of the
// surrounding expression is replaced for the rest of its walk.
void QueryPathTreeGenerator::setCurrentContext(const PathResult& result) {
  varStore_->declareVar(dot, dot, result);
}

// Nothing in this pass sets the flag back to true. The walk goes on regardless, since the visits
// further up still need their results.
void QueryPathTreeGenerator::projectionOff() {
  context_->setProjection(false);
}

// Tests are never owned by the trees, so one of each kind serves them all.

const NodeTestView* QueryPathTreeGenerator::documentTest() {
  if (documentTest_ == nullptr) documentTest_ = createNodeTest(Node::document_string, nullptr, nullptr);
  return documentTest_;
}

const NodeTestView* QueryPathTreeGenerator::elementTest() {
  if (elementTest_ == nullptr) elementTest_ = createNodeTest(Node::element_string, nullptr, nullptr);
  return elementTest_;
}

const NodeTestView* QueryPathTreeGenerator::attributeTest() {
  if (attributeTest_ == nullptr) attributeTest_ = createNodeTest(Node::attribute_string, nullptr, nullptr);
  return attributeTest_;
}

const NodeTestView* QueryPathTreeGenerator::anyNodeTest() {
  if (anyNodeTest_ == nullptr) anyNodeTest_ = createNodeTest(nullptr, nullptr, nullptr);
  return anyNodeTest_;
}

// Returns the node that is in the tree afterwards, which may be an older one. Appending child::a
// twice below the same parent gives the same pointer both times, and the second new node is
// deleted.
QueryPathNode* QueryPathTreeGenerator::appendNew(QueryPathNode* parent, const NodeTestView* test,
                                                 QueryPathNode::Type type) {
  return parent->appendChild(createQueryPathNode(test, type));
}

// A tree that belongs to no document: what is recorded below it restricts nothing.
void QueryPathTreeGenerator::createAnyNodeResult(PathResult& result) {
  // Three nodes cover where a value may start: the document, a node below it, and an attribute of
  // such a node. Joining all three gives downward steps a parent to grow from and parent steps an
  // attribute to leave.
  QueryPathNode* root = createQueryPathNode(documentTest(), QueryPathNode::ROOT);
  QueryPathNode* descendant = appendNew(root, anyNodeTest(), QueryPathNode::DESCENDANT);
  QueryPathNode* attribute = appendNew(descendant, attributeTest(), QueryPathNode::ATTRIBUTE);
  result.join(root);
  result.join(descendant);
  result.join(attribute);
}

// Describes copies of the nodes in a tree of their own. The source is marked whole first, because
// copying reads all of it; what is later read of the copies grows the new tree and leaves the
// source's alone.
QueryPathTreeGenerator::PathResult QueryPathTreeGenerator::copyNodes(const PathResult& result) {
  result.markSubtreeResult();
  QueryPathNode* root = createQueryPathNode(documentTest(), QueryPathNode::ROOT);
  PathResult copies;
  for (QueryPathNode* node : result.returnPaths) {
    switch (node->getType()) {
      case QueryPathNode::ATTRIBUTE:
        // An attribute needs an owner in the new tree. A copied @id becomes an id attribute below
        // a descendant element of the new root.
        copies.join(appendNew(appendNew(root, elementTest(), QueryPathNode::DESCENDANT), node->getNodeTest(),
                              QueryPathNode::ATTRIBUTE));
        break;
      case QueryPathNode::CHILD:
      case QueryPathNode::DESCENDANT:
        // The depth at which a copy ends up is not tracked, so the edge type widens: child::a and
        // descendant::a both become descendant a, and appendChild folds the two into one node.
        copies.join(appendNew(root, node->getNodeTest(), QueryPathNode::DESCENDANT));
        break;
      case QueryPathNode::ROOT:
        copies.join(root);
        break;
      case QueryPathNode::DESCENDANT_ATTR:
        break;
    }
  }
  return copies;
}

// ---------------------------------------------------------------------------
// Expressions

ASTNode* QueryPathTreeGenerator::optimizeLiteral(XQLiteral* item) {
  // A constant holds no nodes, yet an empty result must be pushed for generate to pop.
  push(PathResult());
  return item;
}

ASTNode* QueryPathTreeGenerator::optimizeNumericLiteral(XQNumericLiteral* item) {
  push(PathResult());
  return item;
}

ASTNode* QueryPathTreeGenerator::optimizeQNameLiteral(XQQNameLiteral* item) {
  push(PathResult());
  return item;
}

ASTNode* QueryPathTreeGenerator::optimizeDirectName(XQDirectName* item) {
  push(PathResult());
  return item;
}

ASTNode* QueryPathTreeGenerator::optimizeContextItem(XQContextItem* item) {
  push(getCurrentContext());
  return item;
}

ASTNode* QueryPathTreeGenerator::optimizeVariable(XQVariable* item) {
  if (const VariableStore::Entry* entry = varStore_->getVar(item->getURI(), item->getName())) {
    push(entry->getValue());
    return item;
  }
  // No walked declaration gave this variable a value, so it comes from outside. Its any-node tree
  // is stored as a global, and later references to the name share it.
  PathResult outside;
  createAnyNodeResult(outside);
  varStore_->setGlobalVar(item->getURI(), item->getName(), outside);
  push(outside);
  return item;
}

ASTNode* QueryPathTreeGenerator::optimizeSequence(XQSequence* item) {
  PathResult all;
  for (ASTNode* child : item->getChildren()) all.join(generate(child));
  push(all);
  return item;
}

ASTNode* QueryPathTreeGenerator::optimizeIf(XQIf* item) {
  // The result of the test is dropped, but the walk matters: it adds the paths the test reads to
  // the trees.
  generate(item->getTest());
  PathResult either = generate(item->getWhenTrue());
  // Which branch runs is not known here, so the value may hold the nodes of both.
  either.join(generate(item->getWhenFalse()));
  push(either);
  return item;
}

ASTNode* QueryPathTreeGenerator::optimizeOperator(XQOperator* item) {
  const XMLCh* name = item->getOperatorName();
  VectorOfASTNodes& operands = item->getArguments();
  PathResult result;
  if (XMLString::equals(name, Union::name) || XMLString::equals(name, Intersect::name)) {
    for (ASTNode* operand : operands) result.join(generate(operand));
  } else if (XMLString::equals(name, Except::name)) {
    for (std::size_t i = 0; i < operands.size(); ++i) {
      PathResult operand = generate(operands[i]);
      // Nodes of the later operands can only be taken away from the first, so they never join the
      // result. They are still walked, since the comparison needs them in the document.
      if (i == 0) result = operand;
    }
  } else {
    // For other operators the operands are walked just for what they add to the trees; the value
    // counts as holding no nodes.
    for (ASTNode* operand : operands) generate(operand);
  }
  push(std::move(result));
  return item;
}

ASTNode* QueryPathTreeGenerator::optimizeNav(XQNav* item) {
  XQNav::Steps& steps = item->getSteps();
  if (steps.empty()) {
    push(getCurrentContext());
    return item;
  }
  PathResult result = generate(steps.front().step);
  // Each later step sees the previous result as its focus. For a ROOT focus and the steps a and b,
  // the first appends a CHILD node a below ROOT, and the second, with a as its focus, appends b
  // below a. The first step runs in the focus of the surrounding expression.
  for (std::size_t i = 1; i < steps.size(); ++i) {
    ScopeGuard<VariableStore> block(*varStore_, VariableStore::StoreScope::LOGICAL_BLOCK_SCOPE);
    setCurrentContext(result);
    result = generate(steps[i].step);
  }
  push(std::move(result));
  return item;
}

ASTNode* QueryPathTreeGenerator::optimizePredicate(XQPredicate* item) {
  PathResult result = generate(item->getExpression());
  {
    ScopeGuard<VariableStore> block(*varStore_, VariableStore::StoreScope::LOGICAL_BLOCK_SCOPE);
    setCurrentContext(result);
    generate(item->getPredicate());
  }
  // The value is the unfiltered result: for a[b] the tree holds a with b below it, and which a
  // passes is left to run time. The block above has ended by now, so the outer focus is back.
  push(std::move(result));
  return item;
}

// Atomizing a node reads the text below it but not its attributes, hence the value mark instead of
// the result mark. What comes out is atomic, so the pushed result is empty.
ASTNode* QueryPathTreeGenerator::optimizeAtomize(XQAtomize* item) {
  generate(item->getExpression()).markSubtreeValue();
  push(PathResult());
  return item;
}

ASTNode* QueryPathTreeGenerator::optimizeFTContains(FTContains* item) {
  // The search reads the argument's text, as atomizing would.
  generate(item->getArgument()).markSubtreeValue();
  if (item->getSelection() != nullptr) {
    // Every expression of the selection leaves a result nobody reads.
    const std::size_t depth = results_.size();
    optimizeFTSelection(item->getSelection());
    results_.resize(depth);
  }
  if (item->getIgnore() != nullptr) generate(item->getIgnore());
  push(PathResult());
  return item;
}

ASTNode* QueryPathTreeGenerator::optimizeEffectiveBooleanValue(XQEffectiveBooleanValue* item) {
  // For nodes the boolean value depends on whether there is one, and the walk has recorded that
  // path already. No subtree mark is needed.
  generate(item->getExpression());
  push(PathResult());
  return item;
}

ASTNode* QueryPathTreeGenerator::optimizeSimpleContent(XQSimpleContent* item) {
  for (ASTNode* child : item->getChildren()) generate(child);
  push(PathResult());
  return item;
}

ASTNode* QueryPathTreeGenerator::optimizeFunctionCall(XQFunctionCall* item) {
  for (ASTNode* argument : item->getArguments()) generate(argument);
  push(PathResult());
  return item;
}

ASTNode* QueryPathTreeGenerator::optimizeReturn(XQReturn* item) {
  PathResult result;
  {
    // The clauses declare their variables in this scope, so it must stay open until the return
    // expression is walked. The result holds pointers into the trees, not into the scope, and can
    // leave it.
    ScopeGuard<VariableStore> block(*varStore_, VariableStore::StoreScope::LOGICAL_BLOCK_SCOPE);
    optimizeTupleNode(item->getParent());
    result = generate(item->getExpression());
  }
  push(std::move(result));
  return item;
}

ASTNode* QueryPathTreeGenerator::optimizeQuantified(XQQuantified* item) {
  {
    ScopeGuard<VariableStore> block(*varStore_, VariableStore::StoreScope::LOGICAL_BLOCK_SCOPE);
    optimizeTupleNode(item->getParent());
    // The condition's paths are recorded by the walk, but its value is dropped: the outcome is a
    // boolean.
    generate(item->getExpression());
  }
  push(PathResult());
  return item;
}

ASTNode* QueryPathTreeGenerator::optimizeTypeswitch(XQTypeswitch* item) {
  const PathResult operand = item->getExpression() != nullptr ? generate(item->getExpression()) : PathResult();
  PathResult result;
  std::vector<XQTypeswitch::Case*> cases(item->getCases().begin(), item->getCases().end());
  // The default case joins the list, so it gets the same scope and binding as the others.
  cases.push_back(item->getDefaultCase());
  for (XQTypeswitch::Case* c : cases) {
    if (c == nullptr || c->getExpression() == nullptr) continue;
    ScopeGuard<VariableStore> block(*varStore_, VariableStore::StoreScope::LOGICAL_BLOCK_SCOPE);
    // The variable stands for the whole operand; its paths are not narrowed to the type of the
    // case.
    if (c->getName() != nullptr) varStore_->declareVar(c->getURI(), c->getName(), operand);
    // All branches contribute, as the one that will run is not known yet.
    result.join(generate(c->getExpression()));
  }
  push(std::move(result));
  return item;
}

ASTNode* QueryPathTreeGenerator::optimizeDOMConstructor(XQDOMConstructor* item) {
  if (item->getName() != nullptr) generate(item->getName());
  if (VectorOfASTNodes* attributes = item->getAttributes())
    for (ASTNode* attribute : *attributes) generate(attribute).markSubtreeResult();
  if (VectorOfASTNodes* children = item->getChildren())
    for (ASTNode* child : *children) generate(child).markSubtreeResult();
  if (item->getValue() != nullptr) generate(item->getValue());
  // The tree follows what the query reads of the new node, but is not given
  // to the constructor: dropping an attribute there would also drop the
  // namespace binding its name brought to the element and its children.
  QueryPathNode* tree;
  const XMLCh* kind = item->getNodeType();
  // The kinds are compared as pointers, so getNodeType must return the shared Node constants. A
  // kind that matches none of the three gets the any-node test.
  if (kind == Node::document_string)
    tree = createQueryPathNode(documentTest(), QueryPathNode::ROOT);
  else if (kind == Node::element_string)
    tree = createQueryPathNode(elementTest(), QueryPathNode::CHILD);
  else if (kind == Node::attribute_string)
    tree = createQueryPathNode(attributeTest(), QueryPathNode::ATTRIBUTE);
  else
    tree = createQueryPathNode(anyNodeTest(), QueryPathNode::CHILD);
  PathResult result;
  result.join(tree);
  push(std::move(result));
  return item;
}

ASTNode* QueryPathTreeGenerator::optimizeContentSequence(XQContentSequence* item) {
  // Content goes into the new node as a copy. The pushed result therefore points into a fresh
  // tree, while the source has been marked whole.
  push(copyNodes(generate(item->getExpression())));
  return item;
}

ASTNode* QueryPathTreeGenerator::optimizeValidate(XQValidate* item) {
  push(copyNodes(generate(item->getExpression())));
  return item;
}

// A copy the stylesheet reader has not filled in yet has no expression.

ASTNode* QueryPathTreeGenerator::optimizeCopyOf(XQCopyOf* item) {
  push(item->getExpression() != nullptr ? copyNodes(generate(item->getExpression())) : PathResult());
  return item;
}

ASTNode* QueryPathTreeGenerator::optimizeCopy(XQCopy* item) {
  // The children become content of the copy, so they are kept whole. The copied item itself is
  // tracked apart from its source by copyNodes.
  for (ASTNode* child : item->getChildren()) generate(child).markSubtreeResult();
  push(item->getExpression() != nullptr ? copyNodes(generate(item->getExpression())) : PathResult());
  return item;
}

// ---------------------------------------------------------------------------
// Updates: a document an update reaches is kept whole, since its changed
// form may be written back; new content is kept whole as it is copied.

ASTNode* QueryPathTreeGenerator::optimizeUDelete(UDelete* item) {
  generate(item->getTarget()).markRoot();
  push(PathResult());
  return item;
}

ASTNode* QueryPathTreeGenerator::optimizeURename(URename* item) {
  generate(item->getTarget()).markRoot();
  // The new name is walked for its paths alone; its result needs no mark here.
  generate(item->getName());
  push(PathResult());
  return item;
}

ASTNode* QueryPathTreeGenerator::optimizeUReplace(UReplace* item) {
  generate(item->getTarget()).markRoot();
  generate(item->getExpression()).markSubtreeResult();
  push(PathResult());
  return item;
}

ASTNode* QueryPathTreeGenerator::optimizeUReplaceValueOf(UReplaceValueOf* item) {
  generate(item->getTarget()).markRoot();
  generate(item->getExpression());
  push(PathResult());
  return item;
}

ASTNode* QueryPathTreeGenerator::optimizeUInsertAsFirst(UInsertAsFirst* item) {
  return insertPaths(item);
}

ASTNode* QueryPathTreeGenerator::optimizeUInsertAsLast(UInsertAsLast* item) {
  return insertPaths(item);
}

ASTNode* QueryPathTreeGenerator::optimizeUInsertInto(UInsertInto* item) {
  return insertPaths(item);
}

ASTNode* QueryPathTreeGenerator::optimizeUInsertAfter(UInsertAfter* item) {
  return insertPaths(item);
}

ASTNode* QueryPathTreeGenerator::optimizeUInsertBefore(UInsertBefore* item) {
  return insertPaths(item);
}

// The five insert forms share this. Where the new nodes go relative to the target makes no
// difference to the trees, since the target's document is kept whole in each case.
ASTNode* QueryPathTreeGenerator::insertPaths(UInsertExpression* item) {
  generate(item->getTarget()).markRoot();
  generate(item->getSource()).markSubtreeResult();
  push(PathResult());
  return item;
}

ASTNode* QueryPathTreeGenerator::optimizeUTransform(UTransform* item) {
  PathResult result;
  {
    ScopeGuard<VariableStore> block(*varStore_, VariableStore::StoreScope::LOGICAL_BLOCK_SCOPE);
    if (VectorOfCopyBinding* bindings = item->getBindings()) {
      for (CopyBinding* binding : *bindings) {
        const PathResult value = generate(binding->getExpression());
        // The variable gets the paths of the source, not a fresh tree. What the modify and return
        // parts read of the copy is thus recorded on the source, which must supply it, and an
        // update to the copy marks the source's root. Bindings are walked in order, so a later one
        // can use an earlier one.
        if (binding->getName() != nullptr) varStore_->declareVar(binding->getURI(), binding->getName(), value);
      }
    }
    generate(item->getModifyExpr());
    result = generate(item->getReturnExpr());
  }
  push(result);
  return item;
}

// ---------------------------------------------------------------------------
// User-function calls

ASTNode* QueryPathTreeGenerator::optimizeUserFunction(XQUserFunctionInstance* item) {
  const XQUserFunction* function = item->getFunction();
  const FunctionSignature* signature = function->getSignature();
  const VectorOfArgumentSpecs* params = signature != nullptr ? signature->getArgSpecs() : nullptr;
  struct Bound {
    const ArgumentSpec* param;
    PathResult value;
  };
  std::vector<Bound> bound;
  const VectorOfASTNodes& arguments = item->getArguments();
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // Arguments are walked in the caller's scope, before the function's own scope opens. One whose
    // parameter is not used is walked as well, but is not bound and so gets no root mark below.
    PathResult value = generate(arguments[i]);
    if (params != nullptr && i < params->size() && (*params)[i]->isUsed()) bound.push_back({(*params)[i], value});
  }

  ASTNode* body = function->getFunctionBody();
  // While f is being walked, a call of f inside its body finds the body in the set and is not
  // followed again. Without this test the walk would not end.
  const bool recursive = body != nullptr && functionsInProgress_.count(body) != 0;
  if (body == nullptr || recursive || bodyWalks_ >= maxBodyWalks) {
    // What the body reads of these arguments is not recorded for this call, so their whole
    // documents are kept.
    for (const Bound& b : bound) b.value.markRoot();
    // Without walking the body again, nodes it returns from documents it
    // loads itself cannot be followed.
    if (body != nullptr && (bodyWalks_ >= maxBodyWalks || mayHoldNodes(item->getStaticAnalysis().getStaticType())))
      projectionOff();
    push(PathResult());
    return item;
  }

  // Counts walks over the whole run, not their depth. If f calls g twice and g calls h twice, one
  // call of f costs 1 + 2 + 4 = 7 walks; the limit stops such growth.
  ++bodyWalks_;
  PathResult result;
  {
    // Entered after the arguments were walked, so in f(f($x)) the inner call has finished and does
    // not count as recursion.
    InProgressGuard inProgress(functionsInProgress_, body);
    ScopeGuard<VariableStore> scope(*varStore_, VariableStore::StoreScope::LOCAL_SCOPE);
    for (const Bound& b : bound) varStore_->declareVar(b.param->getURI(), b.param->getName(), b.value);
    result = generate(body);
  }
  push(std::move(result));
  return item;
}

// ---------------------------------------------------------------------------
// Clauses

TupleNode* QueryPathTreeGenerator::optimizeForTuple(ForTuple* clause) {
  // The clause before this one comes first, as its variables may be used here. The recursion thus
  // walks the clauses in the order in which they take effect.
  if (clause->getParent() != nullptr) optimizeTupleNode(clause->getParent());
  const PathResult value = generate(clause->getExpression());
  // Declared after the expression is walked, so that in `for $x in $x/a` the inner $x still means
  // the outer variable.
  if (clause->getVarName() != nullptr) varStore_->declareVar(clause->getVarURI(), clause->getVarName(), value);
  // A position is a number, so it is bound to an empty result. Left undeclared, its name would be
  // looked up further out or get an any-node tree.
  if (clause->getPosName() != nullptr) varStore_->declareVar(clause->getPosURI(), clause->getPosName(), PathResult());
  return clause;
}

TupleNode* QueryPathTreeGenerator::optimizeLetTuple(LetTuple* clause) {
  if (clause->getParent() != nullptr) optimizeTupleNode(clause->getParent());
  const PathResult value = generate(clause->getExpression());
  // A result describes the nodes of a whole sequence and of one item alike, so the binding is the
  // same as in a for clause.
  if (clause->getVarName() != nullptr) varStore_->declareVar(clause->getVarURI(), clause->getVarName(), value);
  return clause;
}

TupleNode* QueryPathTreeGenerator::optimizeWhereTuple(WhereTuple* clause) {
  if (clause->getParent() != nullptr) optimizeTupleNode(clause->getParent());
  // The condition filters tuples but binds nothing, so its walk serves the trees alone and its
  // result is dropped.
  generate(clause->getExpression());
  return clause;
}

TupleNode* QueryPathTreeGenerator::optimizeOrderByTuple(OrderByTuple* clause) {
  if (clause->getParent() != nullptr) optimizeTupleNode(clause->getParent());
  // The sort key is handled like a condition: what it reads is recorded during the walk, and its
  // value goes nowhere.
  generate(clause->getExpression());
  return clause;
}

TupleNode* QueryPathTreeGenerator::optimizeUnknownTupleNode(TupleNode* clause) {
  // A clause without a rule may bind variables that this pass does not see, or read nodes it does
  // not record.
  projectionOff();
  return ASTVisitor::optimizeUnknownTupleNode(clause);
}

// ---------------------------------------------------------------------------
// Axis steps

ASTNode* QueryPathTreeGenerator::optimizeStep(XQStep* item) {
  const XQStep::Axis axis = item->getAxis();
  // The starting rule adds nothing and remains in place for the namespace axis, so such a step
  // gives an empty result.
  AxisRule rule = &QueryPathTreeGenerator::generateNoStep;
  switch (axis) {
    case XQStep::ATTRIBUTE:
    case XQStep::CHILD:
    case XQStep::DESCENDANT:
      rule = &QueryPathTreeGenerator::generateBuiltInStep;
      break;
    case XQStep::DESCENDANT_OR_SELF:
      rule = &QueryPathTreeGenerator::generateDescendantOrSelfStep;
      break;
    case XQStep::SELF:
      rule = &QueryPathTreeGenerator::generateSelfStep;
      break;
    case XQStep::PARENT:
      rule = &QueryPathTreeGenerator::generateParentStep;
      break;
    case XQStep::ANCESTOR:
      rule = &QueryPathTreeGenerator::generateAncestorStep;
      break;
    case XQStep::ANCESTOR_OR_SELF:
      rule = &QueryPathTreeGenerator::generateAncestorOrSelfStep;
      break;
    case XQStep::FOLLOWING:
      rule = &QueryPathTreeGenerator::generateFollowingStep;
      break;
    case XQStep::PRECEDING:
      rule = &QueryPathTreeGenerator::generatePrecedingStep;
      break;
    case XQStep::FOLLOWING_SIBLING:
    case XQStep::PRECEDING_SIBLING:
      rule = &QueryPathTreeGenerator::generateSiblingStep;
      break;
    case XQStep::NAMESPACE:
      break;
  }
  // A template on the stack: the rules read its test and type and compare it with tree nodes, but
  // never link it into a tree.
  const QueryPathNode step(item->getNodeTest(), stepType(axis), memMgr_);
  PathResult result;
  // The loop binds to a member of the temporary result, which keeps that temporary alive until the
  // loop ends. The rule runs for each node of the focus, and join drops nodes that several of them
  // lead to.
  for (QueryPathNode* p : getCurrentContext().returnPaths) (this->*rule)(p, step, result);
  push(std::move(result));
  return item;
}

void QueryPathTreeGenerator::generateBuiltInStep(QueryPathNode* p, const QueryPathNode& step, PathResult& result) {
  const QueryPathNode::Type type = p->getType();
  // Only these types can have something below them, so a step down from an attribute gives
  // nothing. From ROOT, child::a appends a CHILD node a, and descendant::a a DESCENDANT one.
  if (type == QueryPathNode::CHILD || type == QueryPathNode::DESCENDANT || type == QueryPathNode::ROOT)
    result.join(appendNew(p, step.getNodeTest(), step.getType()));
}

// Keeps the node when its test already lies within the step's. When the step is the narrower one,
// a node with the step's test is put beside it: for child::* and self::a that is a CHILD node a
// under the same parent, with the type taken from the node and not from the step. Tests of which
// neither contains the other add nothing.
void QueryPathTreeGenerator::generateSelfStep(QueryPathNode* p, const QueryPathNode& step, PathResult& result) {
  if (p->isSubsetOf(&step))
    result.join(p);
  else if (step.isSubsetOf(p) && p->getParent() != nullptr)
    result.join(appendNew(p->getParent(), step.getNodeTest(), p->getType()));
}

void QueryPathTreeGenerator::generateDescendantOrSelfStep(QueryPathNode* p, const QueryPathNode& step,
                                                          PathResult& result) {
  // For a ROOT focus and descendant-or-self::node(), the self part gives ROOT itself and the
  // second call a DESCENDANT node below it.
  generateSelfStep(p, step, result);
  generateBuiltInStep(p, step, result);
}

void QueryPathTreeGenerator::generateParentStep(QueryPathNode* p, const QueryPathNode& step, PathResult& result) {
  QueryPathNode* parent = p->getParent();
  if (parent == nullptr) return;
  switch (p->getType()) {
    case QueryPathNode::ATTRIBUTE:
    case QueryPathNode::CHILD:
      if (parent->isSubsetOf(&step))
        result.join(parent);
      else if (step.isSubsetOf(parent) && parent->getParent() != nullptr)
        result.join(appendNew(parent->getParent(), step.getNodeTest(), parent->getType()));
      return;
    case QueryPathNode::DESCENDANT:
      if (parent->isSubsetOf(&step)) result.join(parent);
      // A descendant may sit at any depth, so its parent is either the tree's parent node, joined
      // above if it fits, or something in between. For //b/.. that gives ROOT and a DESCENDANT
      // node below ROOT.
      result.join(appendNew(parent, step.getNodeTest(), QueryPathNode::DESCENDANT));
      return;
    case QueryPathNode::DESCENDANT_ATTR:
    case QueryPathNode::ROOT:
      return;
  }
}

// Takes the parent step at this node and then goes on from its tree parent, until a node has none.
// For /a/b/ancestor::node() the first round gives a and the second ROOT. A parentless node, such
// as the tree of a constructed element, gives nothing.
void QueryPathTreeGenerator::generateAncestorStep(QueryPathNode* p, const QueryPathNode& step, PathResult& result) {
  QueryPathNode* parent = p->getParent();
  if (parent == nullptr) return;
  switch (p->getType()) {
    case QueryPathNode::ATTRIBUTE:
    case QueryPathNode::CHILD:
    case QueryPathNode::DESCENDANT:
      generateParentStep(p, step, result);
      generateAncestorStep(parent, step, result);
      return;
    case QueryPathNode::DESCENDANT_ATTR:
    case QueryPathNode::ROOT:
      return;
  }
}

// The self part must come from generateSelfStep, since generateAncestorStep starts at the parent.
void QueryPathTreeGenerator::generateAncestorOrSelfStep(QueryPathNode* p, const QueryPathNode& step,
                                                        PathResult& result) {
  generateSelfStep(p, step, result);
  generateAncestorStep(p, step, result);
}

void QueryPathTreeGenerator::generateFollowingStep(QueryPathNode* p, const QueryPathNode& step, PathResult& result) {
  // Document order is not tracked in the trees, so whatever matches the step below the root counts
  // as possibly following.
  result.join(appendNew(p->getRoot(), step.getNodeTest(), QueryPathNode::DESCENDANT));
}

void QueryPathTreeGenerator::generatePrecedingStep(QueryPathNode* p, const QueryPathNode& step, PathResult& result) {
  QueryPathNode* root = p->getRoot();
  // The root itself is added when the step's test admits it, on top of the matching nodes below
  // it.
  if (root->isSubsetOf(&step)) result.join(root);
  result.join(appendNew(root, step.getNodeTest(), QueryPathNode::DESCENDANT));
}

void QueryPathTreeGenerator::generateSiblingStep(QueryPathNode* p, const QueryPathNode& step, PathResult& result) {
  const QueryPathNode::Type type = p->getType();
  // The type carries over: a sibling of a child is a child of the same parent, and a sibling of a
  // node at unknown depth is at unknown depth too. Attributes and roots have no siblings.
  if (p->getParent() != nullptr && (type == QueryPathNode::CHILD || type == QueryPathNode::DESCENDANT))
    result.join(appendNew(p->getParent(), step.getNodeTest(), type));
}

void QueryPathTreeGenerator::generateNoStep(QueryPathNode*, const QueryPathNode&, PathResult&) {}

// Records that a function reads an attribute which its argument does not mention. With `inherited`
// set, the value may come from an element further up, so the attribute is added below the nodes
// themselves and the elements above them; without it, below the nodes alone.
void QueryPathTreeGenerator::markAttributeOf(const PathResult& nodes, const XMLCh* uri, const XMLCh* name,
                                             bool inherited) {
  PathResult owners;
  if (inherited) {
    const QueryPathNode element(elementTest(), QueryPathNode::CHILD, memMgr_);
    // Attributes among the nodes fail the element test and drop out here, but their owners come in
    // through the ancestor part.
    for (QueryPathNode* p : nodes.returnPaths) generateAncestorOrSelfStep(p, element, owners);
  } else {
    owners = nodes;
  }
  // This node is temporary, but the nodes appended from it keep its test. That is why the test is
  // allocated and its name pooled instead of living on the stack.
  const QueryPathNode attribute(createNodeTest(Node::attribute_string, uri, memMgr_->getPooledString(name)),
                                QueryPathNode::ATTRIBUTE, memMgr_);
  PathResult found;
  for (QueryPathNode* p : owners.returnPaths) generateBuiltInStep(p, attribute, found);
  found.markSubtreeValue();
}

// ---------------------------------------------------------------------------
// Built-in function calls

ASTNode* QueryPathTreeGenerator::optimizeFunction(XQFunction* item) {
  // The namespace is compared first, as functions of different namespaces may share a local name.
  // Functions of other namespaces are treated as opaque.
  const XMLCh* uri = item->getFunctionURI();
  if (XMLString::equals(uri, XQFunction::XMLChFunctionURI))
    push(standardFunction(item));
  else if (XMLString::equals(uri, VantorFunction::XMLChFunctionURI))
    push(extensionFunction(item));
  else
    push(opaqueFunction(item));
  return item;
}

QueryPathTreeGenerator::PathResult QueryPathTreeGenerator::standardFunction(XQFunction* item) {
  // Functions missing here are opaque; those whose node arguments only
  // lend their identity or name drop them.
  static const BuiltIn rules[] = {
      {FunctionRoot::name, &QueryPathTreeGenerator::ruleRoot},
      {FunctionDoc::name, &QueryPathTreeGenerator::ruleDoc},
      {FunctionDocument::name, &QueryPathTreeGenerator::ruleDocument},
      {FunctionCollection::name, &QueryPathTreeGenerator::ruleCollection},
      {FunctionTrace::name, &QueryPathTreeGenerator::ruleFirstArgument},
      {FunctionHead::name, &QueryPathTreeGenerator::ruleFirstArgument},
      {FunctionTail::name, &QueryPathTreeGenerator::ruleFirstArgument},
      {FunctionUnordered::name, &QueryPathTreeGenerator::ruleFirstArgument},
      {FunctionId::name, &QueryPathTreeGenerator::ruleId},
      {FunctionIdref::name, &QueryPathTreeGenerator::ruleId},
      {FunctionLang::name, &QueryPathTreeGenerator::ruleLang},
      {FunctionBaseURI::name, &QueryPathTreeGenerator::ruleBaseURI},
      {FunctionNilled::name, &QueryPathTreeGenerator::ruleNilled},
      {FunctionString::name, &QueryPathTreeGenerator::ruleString},
      {FunctionStringLength::name, &QueryPathTreeGenerator::ruleStringOfFocus},
      {FunctionNormalizeSpace::name, &QueryPathTreeGenerator::ruleStringOfFocus},
      {FunctionNumber::name, &QueryPathTreeGenerator::ruleStringOfFocus},
      {FunctionCount::name, &QueryPathTreeGenerator::ruleIdentity},
      {FunctionEmpty::name, &QueryPathTreeGenerator::ruleIdentity},
      {FunctionNot::name, &QueryPathTreeGenerator::ruleIdentity},
      {FunctionName::name, &QueryPathTreeGenerator::ruleIdentity},
      {FunctionLocalname::name, &QueryPathTreeGenerator::ruleIdentity},
      {FunctionNamespaceUri::name, &QueryPathTreeGenerator::ruleIdentity},
      {FunctionNodeName::name, &QueryPathTreeGenerator::ruleIdentity},
      {FunctionDocumentURI::name, &QueryPathTreeGenerator::ruleIdentity},
      {FunctionError::name, &QueryPathTreeGenerator::ruleIdentity},
      {FunctionFunctionArity::name, &QueryPathTreeGenerator::ruleIdentity},
      {FunctionFunctionName::name, &QueryPathTreeGenerator::ruleIdentity},
  };
  // The rules that load documents cast the item to the class whose name stands beside them in the
  // table, so an entry must pair a name with a rule that fits its class.
  const XMLCh* name = item->getFunctionName();
  for (const BuiltIn& entry : rules)
    if (XMLString::equals(name, entry.name)) return (this->*entry.rule)(item);
  return opaqueFunction(item);
}

QueryPathTreeGenerator::PathResult QueryPathTreeGenerator::extensionFunction(XQFunction* item) {
  static const BuiltIn rules[] = {
      {FunctionParseXML::name, &QueryPathTreeGenerator::ruleNewDocument},
      {FunctionParseJSON::name, &QueryPathTreeGenerator::ruleNewElement},
      {FunctionExplain::name, &QueryPathTreeGenerator::ruleNewElement},
  };
  const XMLCh* name = item->getFunctionName();
  for (const BuiltIn& entry : rules)
    if (XMLString::equals(name, entry.name)) return (this->*entry.rule)(item);
  return opaqueFunction(item);
}

// Assumes the call may read all of its arguments and return some of their nodes. For reverse($x),
// which has no rule, the nodes of $x are marked whole and passed on as the value, so later steps
// are still followed. If the call's type holds no nodes, the result is empty.
QueryPathTreeGenerator::PathResult QueryPathTreeGenerator::opaqueFunction(XQFunction* item) {
  PathResult arguments;
  for (ASTNode* argument : item->getArguments()) {
    const PathResult value = generate(argument);
    value.markSubtreeResult();
    arguments.join(value);
  }
  return mayHoldNodes(item->getStaticAnalysis().getStaticType()) ? arguments : PathResult();
}

QueryPathTreeGenerator::PathResult QueryPathTreeGenerator::ruleRoot(XQFunction* item) {
  const PathResult nodes = item->getNumArgs() > 0 ? generate(item->getArguments()[0]) : getCurrentContext();
  PathResult roots;
  // Several nodes of one document lead to the same root, which join keeps once. Without an
  // argument the focus supplies the nodes.
  for (QueryPathNode* node : nodes.returnPaths) roots.join(node->getRoot());
  return roots;
}

QueryPathTreeGenerator::PathResult QueryPathTreeGenerator::ruleDoc(XQFunction* item) {
  return loadDocument(item, static_cast<FunctionDoc*>(item), /*collection=*/false);
}

QueryPathTreeGenerator::PathResult QueryPathTreeGenerator::ruleDocument(XQFunction* item) {
  // A base node argument decides the URIs at run time; only the first
  // argument is followed.
  if (item->getNumArgs() > 1) projectionOff();
  return loadDocument(item, static_cast<FunctionDocument*>(item), /*collection=*/false);
}

QueryPathTreeGenerator::PathResult QueryPathTreeGenerator::ruleCollection(XQFunction* item) {
  return loadDocument(item, static_cast<FunctionCollection*>(item), /*collection=*/true);
}

QueryPathTreeGenerator::PathResult QueryPathTreeGenerator::loadDocument(XQFunction* item, QueryPathTreeHolder* holder,
                                                                        bool collection) {
  ASTNode* argument = item->getNumArgs() > 0 ? item->getArguments()[0] : nullptr;
  // Walked even if the call already has a tree, because in another walk of the same function body
  // the argument's variables may be bound to other paths.
  if (argument != nullptr) generate(argument);
  PathResult result;
  // An earlier walk has already met this call, for instance in a function body that is walked once
  // per call. Going on with the same tree adds up what each walk reads.
  if (const QueryPathNode* tree = holder->getQueryPathTree()) {
    result.join(const_cast<QueryPathNode*>(tree));
    return result;
  }
  // Several URIs from one argument (fn:document) would load documents that
  // other calls name with trees of their own.
  if (argument != nullptr &&
      (!argument->isConstant() || argument->getStaticAnalysis().getStaticType().getMax() > 1))
    projectionOff();
  bool isEmpty = false;
  bool unresolved = false;
  const XMLCh* uri = argument != nullptr ? resolveURIArg(argument, context_, isEmpty, unresolved) : nullptr;
  QueryPathNode* root = nullptr;
  // collection() and collection(()) both mean the default collection, so they share one root. An
  // empty argument to a document call does not come here and gets a root of its own below.
  if (collection && uri == nullptr && (argument == nullptr || isEmpty)) {
    if (defaultCollectionRoot_ == nullptr)
      defaultCollectionRoot_ = createQueryPathNode(documentTest(), QueryPathNode::ROOT);
    root = defaultCollectionRoot_;
  } else if (uri != nullptr) {
    // A text that does not resolve is kept apart from every URI that does.
    const std::u16string key = (unresolved ? u"?" : u"") + std::u16string(uri);
    // The reference allows a new root to be stored in place. The key says nothing about the
    // calling function, so a document call and a collection call with the same URI also share a
    // tree.
    QueryPathNode*& shared = documentRoots_[key];
    if (shared == nullptr) shared = createQueryPathNode(documentTest(), QueryPathNode::ROOT);
    root = shared;
  } else {
    // The URI is not known, so this call gets a separate root and its paths do not mix with those
    // of a document that other calls name.
    root = createQueryPathNode(documentTest(), QueryPathNode::ROOT);
  }
  // The holder gets the root while it is still bare; steps taken from the result later grow it in
  // place.
  holder->setQueryPathTree(root);
  result.join(root);
  return result;
}

QueryPathTreeGenerator::PathResult QueryPathTreeGenerator::ruleFirstArgument(XQFunction* item) {
  const VectorOfASTNodes& arguments = item->getArguments();
  PathResult result;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    PathResult value = generate(arguments[i]);
    // The later arguments are walked for their paths, but their nodes do not become part of the
    // value.
    if (i == 0) result = value;
  }
  return result;
}

QueryPathTreeGenerator::PathResult QueryPathTreeGenerator::ruleIdentity(XQFunction* item) {
  // The walk records that the nodes themselves are needed, which is enough for a count, a test or
  // a name. No subtree is marked and no nodes are passed on.
  for (ASTNode* argument : item->getArguments()) generate(argument);
  return PathResult();
}

// Which nodes carry an ID is known only once the whole document is in.
QueryPathTreeGenerator::PathResult QueryPathTreeGenerator::ruleId(XQFunction* item) {
  const VectorOfASTNodes& arguments = item->getArguments();
  if (arguments.size() > 1) generate(arguments[1]).markRoot();
  if (!arguments.empty()) generate(arguments[0]);
  return PathResult();
}

QueryPathTreeGenerator::PathResult QueryPathTreeGenerator::ruleLang(XQFunction* item) {
  const VectorOfASTNodes& arguments = item->getArguments();
  if (!arguments.empty()) generate(arguments[0]);
  const PathResult nodes = arguments.size() > 1 ? generate(arguments[1]) : getCurrentContext();
  // A language set on an element holds for what lies below it. For /a/b this records xml:lang on
  // both b and a.
  markAttributeOf(nodes, XMLUni::fgXMLURIName, u"lang", /*inherited=*/true);
  return PathResult();
}

QueryPathTreeGenerator::PathResult QueryPathTreeGenerator::ruleBaseURI(XQFunction* item) {
  const PathResult nodes = item->getNumArgs() > 0 ? generate(item->getArguments()[0]) : getCurrentContext();
  // The base URI is inherited in the same way, so xml:base is recorded on the elements above as
  // well.
  markAttributeOf(nodes, XMLUni::fgXMLURIName, u"base", /*inherited=*/true);
  return PathResult();
}

// A typed element is nilled by its xsi:nil attribute.
QueryPathTreeGenerator::PathResult QueryPathTreeGenerator::ruleNilled(XQFunction* item) {
  const PathResult nodes = item->getNumArgs() > 0 ? generate(item->getArguments()[0]) : getCurrentContext();
  // Nilled concerns the element itself, so the elements above it are left out.
  markAttributeOf(nodes, SchemaSymbols::fgURI_XSI, SchemaSymbols::fgATT_NILL, /*inherited=*/false);
  return PathResult();
}

// Unlike ruleStringOfFocus, this marks an explicit argument as well, since the text below the node
// is what the function returns.
QueryPathTreeGenerator::PathResult QueryPathTreeGenerator::ruleString(XQFunction* item) {
  if (item->getNumArgs() == 0)
    getCurrentContext().markSubtreeValue();
  else
    generate(item->getArguments()[0]).markSubtreeValue();
  return PathResult();
}

QueryPathTreeGenerator::PathResult QueryPathTreeGenerator::ruleStringOfFocus(XQFunction* item) {
  // Without arguments the function reads the text of the focus, which no expression in the query
  // mentions, so the mark is made here. An argument is just walked; a mark for its text has to
  // come from a node inside it, such as an XQAtomize.
  if (item->getNumArgs() == 0) getCurrentContext().markSubtreeValue();
  return ruleIdentity(item);
}

QueryPathTreeGenerator::PathResult QueryPathTreeGenerator::ruleNewDocument(XQFunction* item) {
  // The result starts at a ROOT node, as it does for a loaded document, so absolute paths and
  // steps down both work from it.
  return newTree(item, static_cast<FunctionParseXML*>(item), documentTest(), QueryPathNode::ROOT);
}

QueryPathTreeGenerator::PathResult QueryPathTreeGenerator::ruleNewElement(XQFunction* item) {
  // The cast must go through the item's real class to reach its holder part. A third function
  // given this rule needs a branch of its own, or it would be cast as FunctionParseJSON.
  QueryPathTreeHolder* holder = XMLString::equals(item->getFunctionName(), FunctionExplain::name)
                                    ? static_cast<QueryPathTreeHolder*>(static_cast<FunctionExplain*>(item))
                                    : static_cast<QueryPathTreeHolder*>(static_cast<FunctionParseJSON*>(item));
  return newTree(item, holder, elementTest(), QueryPathNode::CHILD);
}

// Gives a call that builds new nodes a tree apart from its arguments, which are walked as for
// ruleIdentity. A tree left in the holder by an earlier walk is used again, so that what several
// walks read adds up.
QueryPathTreeGenerator::PathResult QueryPathTreeGenerator::newTree(XQFunction* item, QueryPathTreeHolder* holder,
                                                                   const NodeTestView* test,
                                                                   QueryPathNode::Type type) {
  ruleIdentity(item);
  if (holder->getQueryPathTree() == nullptr) holder->setQueryPathTree(createQueryPathNode(test, type));
  PathResult result;
  result.join(const_cast<QueryPathNode*>(holder->getQueryPathTree()));
  return result;
}
