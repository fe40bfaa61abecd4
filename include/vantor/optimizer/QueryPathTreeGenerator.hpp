// Document projection analysis: the paths a query can walk from every
// document it loads or node it builds, recorded as projection trees on the
// expressions that load or build them.
#pragma once

#include <vantor/context/VariableStoreTemplate.hpp>
#include <vantor/optimizer/ASTVisitor.hpp>
#include <vantor/optimizer/QueryPathNode.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

class DynamicContext;
class NodeTest;
class NodeTestView;
class QueryPathTreeHolder;
class XPath2MemoryManager;
class XPath2MemoryManagerImpl;
class UInsertExpression;
class XQFunction;

/// The last pass of the default chain. It never changes the tree: every
/// visit returns the node it was given and leaves one `PathResult` on its
/// result stack. Trees and the tests they hold are allocated in the
/// context's memory manager and live as long as the query. Where it cannot
/// tell what a document access reaches (a computed URI, a dynamic call, a
/// template call, a node kind it does not know) it switches projection off
/// on the context; it never switches it on.
class QueryPathTreeGenerator : public ASTVisitor {
public:
  /// The tree nodes the items of an expression's value may be; empty when
  /// the value holds no node anybody needs to follow. Duplicates are dropped.
  class PathResult {
  public:
    void join(QueryPathNode* node);
    void join(const PathResult& other);
    /// Takes `other` whole when this one is empty.
    void join(PathResult&& other);
    /// The operation of the same name on every node.
    void markSubtreeValue() const;
    void markSubtreeResult() const;
    /// Every node's whole document is needed.
    void markRoot() const;

    std::vector<QueryPathNode*> returnPaths;

  private:
    /// `returnPaths` as a set once it is long, so that joining the operands
    /// of a long union costs no search of all the nodes so far per node.
    std::unordered_set<QueryPathNode*> members_;
  };

  /// `context` is not owned; it gives the memory manager, the base URI for
  /// constant document URIs, and receives `setProjection(false)`.
  explicit QueryPathTreeGenerator(DynamicContext* context, Optimizer* parent = nullptr);
  ~QueryPathTreeGenerator() override;

  /// The generic walk, then the body's value is marked as needed whole.
  /// When the query's context item type is a document node, the focus
  /// starts at a tree of its own, which the query hands out
  /// (`XQQuery::getContextItemProjection`).
  void optimize(XQQuery* query) override;
  using ASTVisitor::optimize;
  /// A node kind this pass has no rule for switches projection off.
  ASTNode* optimizeNode(ASTNode* node) override;
  bool isChainLink(const ASTNode* node) const override;
  /// Walks the body once with parameters from outside, so that the
  /// documents it loads have trees even if nothing calls it.
  XQUserFunction* optimizeFunctionDef(XQUserFunction* function) override;
  XQGlobalVariable* optimizeGlobalVar(XQGlobalVariable* variable) override;
  ASTNode* optimizeUnknown(ASTNode* node) override;

  ASTNode* optimizeLiteral(XQLiteral* item) override;
  ASTNode* optimizeNumericLiteral(XQNumericLiteral* item) override;
  ASTNode* optimizeQNameLiteral(XQQNameLiteral* item) override;
  ASTNode* optimizeDirectName(XQDirectName* item) override;
  ASTNode* optimizeSequence(XQSequence* item) override;
  ASTNode* optimizeFunction(XQFunction* item) override;
  ASTNode* optimizeNav(XQNav* item) override;
  ASTNode* optimizeVariable(XQVariable* item) override;
  ASTNode* optimizeStep(XQStep* item) override;
  ASTNode* optimizeIf(XQIf* item) override;
  ASTNode* optimizeOperator(XQOperator* item) override;
  ASTNode* optimizeContextItem(XQContextItem* item) override;
  ASTNode* optimizeDOMConstructor(XQDOMConstructor* item) override;
  ASTNode* optimizeQuantified(XQQuantified* item) override;
  ASTNode* optimizeTypeswitch(XQTypeswitch* item) override;
  ASTNode* optimizeValidate(XQValidate* item) override;
  ASTNode* optimizeFunctionCall(XQFunctionCall* item) override;
  ASTNode* optimizeUserFunction(XQUserFunctionInstance* item) override;
  ASTNode* optimizePredicate(XQPredicate* item) override;
  ASTNode* optimizeAtomize(XQAtomize* item) override;
  ASTNode* optimizeEffectiveBooleanValue(XQEffectiveBooleanValue* item) override;
  ASTNode* optimizeContentSequence(XQContentSequence* item) override;
  ASTNode* optimizeReturn(XQReturn* item) override;
  ASTNode* optimizeSimpleContent(XQSimpleContent* item) override;
  ASTNode* optimizeCopyOf(XQCopyOf* item) override;
  /// An update keeps the documents of its target whole.
  ASTNode* optimizeUDelete(UDelete* item) override;
  ASTNode* optimizeURename(URename* item) override;
  ASTNode* optimizeUReplace(UReplace* item) override;
  ASTNode* optimizeUReplaceValueOf(UReplaceValueOf* item) override;
  ASTNode* optimizeUInsertAsFirst(UInsertAsFirst* item) override;
  ASTNode* optimizeUInsertAsLast(UInsertAsLast* item) override;
  ASTNode* optimizeUInsertInto(UInsertInto* item) override;
  ASTNode* optimizeUInsertAfter(UInsertAfter* item) override;
  ASTNode* optimizeUInsertBefore(UInsertBefore* item) override;
  /// The copy variables hold their expressions' paths for the return clause.
  ASTNode* optimizeUTransform(UTransform* item) override;
  ASTNode* optimizeCopy(XQCopy* item) override;
  /// The searched nodes are tokenized from their whole text, so their
  /// subtrees' values are needed; the selection's expressions are walked
  /// for the documents they load. The value holds no node.
  ASTNode* optimizeFTContains(FTContains* item) override;

  TupleNode* optimizeForTuple(ForTuple* clause) override;
  TupleNode* optimizeLetTuple(LetTuple* clause) override;
  TupleNode* optimizeWhereTuple(WhereTuple* clause) override;
  TupleNode* optimizeOrderByTuple(OrderByTuple* clause) override;
  /// A clause kind this pass has no rule for may bind variables it cannot
  /// see, so projection goes off.
  TupleNode* optimizeUnknownTupleNode(TupleNode* clause) override;

  /// A new detached node in the query's memory manager.
  virtual QueryPathNode* createQueryPathNode(const NodeTestView* test, QueryPathNode::Type type);
  /// A new test in the query's memory manager: a null name sets the name
  /// and namespace wildcards, a null kind the kind wildcard.
  virtual NodeTest* createNodeTest(const XMLCh* nodeType, const XMLCh* uri, const XMLCh* name);

  /// How many user-function bodies one run walks from call sites before it
  /// gives up and switches projection off: each call site walks its
  /// callee's body again, which grows exponentially with nested calls.
  static constexpr unsigned int maxBodyWalks = 5000;

protected:
  /// Clears the variables and sets the focus to a value from outside.
  void resetInternal() override;

private:
  typedef VariableStoreTemplate<PathResult> VariableStore;
  typedef PathResult (QueryPathTreeGenerator::*BuiltInRule)(XQFunction*);
  struct BuiltIn {
    const XMLCh* name;
    BuiltInRule rule;
  };
  /// Axis rules: what a step adds to `result` for one node of its context.
  typedef void (QueryPathTreeGenerator::*AxisRule)(QueryPathNode* p, const QueryPathNode& step, PathResult& result);

  void chainOperandWalked() override;
  void chainOperandTaken() override;
  void push(PathResult result);
  ASTNode* insertPaths(UInsertExpression* item);
  PathResult pop();
  /// Visits `node` and takes the one result that visit left.
  PathResult generate(ASTNode* node);
  PathResult getCurrentContext() const;
  /// Declares the focus in the innermost scope.
  void setCurrentContext(const PathResult& result);
  void createAnyNodeResult(PathResult& result);
  PathResult copyNodes(const PathResult& result);
  void projectionOff();

  const NodeTestView* documentTest();
  const NodeTestView* elementTest();
  const NodeTestView* attributeTest();
  const NodeTestView* anyNodeTest();
  /// A new node of `type` appended under `parent`, testing `test`; returns what stands for it.
  QueryPathNode* appendNew(QueryPathNode* parent, const NodeTestView* test, QueryPathNode::Type type);

  void generateBuiltInStep(QueryPathNode* p, const QueryPathNode& step, PathResult& result);
  void generateSelfStep(QueryPathNode* p, const QueryPathNode& step, PathResult& result);
  void generateDescendantOrSelfStep(QueryPathNode* p, const QueryPathNode& step, PathResult& result);
  void generateParentStep(QueryPathNode* p, const QueryPathNode& step, PathResult& result);
  void generateAncestorStep(QueryPathNode* p, const QueryPathNode& step, PathResult& result);
  void generateAncestorOrSelfStep(QueryPathNode* p, const QueryPathNode& step, PathResult& result);
  void generateFollowingStep(QueryPathNode* p, const QueryPathNode& step, PathResult& result);
  void generatePrecedingStep(QueryPathNode* p, const QueryPathNode& step, PathResult& result);
  void generateSiblingStep(QueryPathNode* p, const QueryPathNode& step, PathResult& result);
  void generateNoStep(QueryPathNode* p, const QueryPathNode& step, PathResult& result);
  /// The attribute `uri`:`name` of the nodes of `nodes`, and with
  /// `inherited` of their ancestors too, whose values are needed.
  void markAttributeOf(const PathResult& nodes, const XMLCh* uri, const XMLCh* name, bool inherited);

  PathResult standardFunction(XQFunction* item);
  PathResult extensionFunction(XQFunction* item);
  /// Every argument is needed whole; a call that may return nodes may
  /// return any of its arguments' nodes.
  PathResult opaqueFunction(XQFunction* item);
  PathResult ruleRoot(XQFunction* item);
  PathResult ruleDoc(XQFunction* item);
  PathResult ruleDocument(XQFunction* item);
  PathResult ruleCollection(XQFunction* item);
  PathResult ruleFirstArgument(XQFunction* item);
  PathResult ruleIdentity(XQFunction* item);
  PathResult ruleId(XQFunction* item);
  PathResult ruleLang(XQFunction* item);
  PathResult ruleBaseURI(XQFunction* item);
  PathResult ruleNilled(XQFunction* item);
  PathResult ruleString(XQFunction* item);
  PathResult ruleStringOfFocus(XQFunction* item);
  PathResult ruleNewDocument(XQFunction* item);
  PathResult ruleNewElement(XQFunction* item);
  /// The shared part of doc, document and collection: the call's tree,
  /// shared by every call of the same constant URI.
  PathResult loadDocument(XQFunction* item, QueryPathTreeHolder* holder, bool collection);
  /// The tree a call that builds nodes holds, made as `type` over `test` on the first visit.
  PathResult newTree(XQFunction* item, QueryPathTreeHolder* holder, const NodeTestView* test,
                     QueryPathNode::Type type);

  DynamicContext* context_;
  XPath2MemoryManager* memMgr_;
  std::set<const ASTNode*> functionsInProgress_;
  unsigned int bodyWalks_ = 0;
  std::unique_ptr<XPath2MemoryManagerImpl> varStoreMemMgr_;
  std::unique_ptr<VariableStore> varStore_;
  std::vector<PathResult> results_;
  /// The results of chain operands walked ahead of the link that takes them.
  std::vector<PathResult> chainOperands_;
  /// Keyed by the resolved URI text; a URI that does not resolve stands
  /// for itself. The default collection has a root of its own.
  std::map<std::u16string, QueryPathNode*> documentRoots_;
  QueryPathNode* defaultCollectionRoot_ = nullptr;
  const NodeTestView* documentTest_ = nullptr;
  const NodeTestView* elementTest_ = nullptr;
  const NodeTestView* attributeTest_ = nullptr;
  const NodeTestView* anyNodeTest_ = nullptr;
};
