// The deep copier: each visit makes the node again from its source's
// construction parameters, then lets the default walk of the new node
// replace the source's children by their copies.
#include <vantor/optimizer/ASTCopier.hpp>

#include <vantor/ast/ASTNodeImpl.hpp>
#include <vantor/ast/ContextTuple.hpp>
#include <vantor/ast/CountTuple.hpp>
#include <vantor/ast/ForTuple.hpp>
#include <vantor/ast/LetTuple.hpp>
#include <vantor/ast/OrderByTuple.hpp>
#include <vantor/ast/WhereTuple.hpp>
#include <vantor/ast/XQAnalyzeString.hpp>
#include <vantor/ast/XQApplyTemplates.hpp>
#include <vantor/ast/XQAtomize.hpp>
#include <vantor/ast/XQAttributeConstructor.hpp>
#include <vantor/ast/XQCallTemplate.hpp>
#include <vantor/ast/XQCastAs.hpp>
#include <vantor/ast/XQCastableAs.hpp>
#include <vantor/ast/XQCommentConstructor.hpp>
#include <vantor/ast/XQContentSequence.hpp>
#include <vantor/ast/XQContextItem.hpp>
#include <vantor/ast/XQCopy.hpp>
#include <vantor/ast/XQCopyOf.hpp>
#include <vantor/ast/XQDirectName.hpp>
#include <vantor/ast/XQDocumentConstructor.hpp>
#include <vantor/ast/XQDocumentOrder.hpp>
#include <vantor/ast/XQEffectiveBooleanValue.hpp>
#include <vantor/ast/XQFunctionCoercion.hpp>
#include <vantor/ast/XQFunctionConversion.hpp>
#include <vantor/ast/XQFunctionDeref.hpp>
#include <vantor/ast/XQFunctionRef.hpp>
#include <vantor/ast/XQInlineFunction.hpp>
#include <vantor/ast/XQElementConstructor.hpp>
#include <vantor/ast/XQIf.hpp>
#include <vantor/ast/XQLiteral.hpp>
#include <vantor/ast/XQJoinIndex.hpp>
#include <vantor/ast/XQJoinProbe.hpp>
#include <vantor/ast/XQMap.hpp>
#include <vantor/ast/XQNameExpression.hpp>
#include <vantor/ast/XQNamespaceBinding.hpp>
#include <vantor/ast/XQNamespaceConstructor.hpp>
#include <vantor/ast/XQNav.hpp>
#include <vantor/ast/XQNumericLiteral.hpp>
#include <vantor/ast/XQOrderingChange.hpp>
#include <vantor/ast/XQPartialApply.hpp>
#include <vantor/ast/XQPIConstructor.hpp>
#include <vantor/ast/XQPredicate.hpp>
#include <vantor/ast/XQPromoteAnyURI.hpp>
#include <vantor/ast/XQPromoteNumeric.hpp>
#include <vantor/ast/XQPromoteUntyped.hpp>
#include <vantor/ast/XQQNameLiteral.hpp>
#include <vantor/ast/XQQuantified.hpp>
#include <vantor/ast/XQReturn.hpp>
#include <vantor/ast/XQSequence.hpp>
#include <vantor/ast/XQSimpleContent.hpp>
#include <vantor/ast/XQStep.hpp>
#include <vantor/ast/XQTemplateArgument.hpp>
#include <vantor/ast/XQTextConstructor.hpp>
#include <vantor/ast/XQTreatAs.hpp>
#include <vantor/ast/XQTypeswitch.hpp>
#include <vantor/ast/XQValidate.hpp>
#include <vantor/ast/XQVariable.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/debug/ASTDebugHook.hpp>
#include <vantor/debug/TupleDebugHook.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/fulltext/FTAnd.hpp>
#include <vantor/fulltext/FTContains.hpp>
#include <vantor/fulltext/FTContent.hpp>
#include <vantor/fulltext/FTDistance.hpp>
#include <vantor/fulltext/FTDistanceLiteral.hpp>
#include <vantor/fulltext/FTMildnot.hpp>
#include <vantor/fulltext/FTOr.hpp>
#include <vantor/fulltext/FTOrder.hpp>
#include <vantor/fulltext/FTScope.hpp>
#include <vantor/fulltext/FTUnaryNot.hpp>
#include <vantor/fulltext/FTWindow.hpp>
#include <vantor/fulltext/FTWindowLiteral.hpp>
#include <vantor/fulltext/FTWord.hpp>
#include <vantor/fulltext/FTWords.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/functions/RegExpFunction.hpp>
#include <vantor/functions/XQFunction.hpp>
#include <vantor/functions/XQFunctionCall.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/functions/XQUserFunctionInstance.hpp>
#include <vantor/functions/regex/FunctionMatches.hpp>
#include <vantor/functions/regex/FunctionReplace.hpp>
#include <vantor/functions/regex/FunctionTokenize.hpp>
#include <vantor/items/Node.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/operators/And.hpp>
#include <vantor/operators/Divide.hpp>
#include <vantor/operators/Equals.hpp>
#include <vantor/operators/Except.hpp>
#include <vantor/operators/GeneralComp.hpp>
#include <vantor/operators/GreaterThan.hpp>
#include <vantor/operators/GreaterThanEqual.hpp>
#include <vantor/operators/IntegerDivide.hpp>
#include <vantor/operators/Intersect.hpp>
#include <vantor/operators/LessThan.hpp>
#include <vantor/operators/LessThanEqual.hpp>
#include <vantor/operators/Minus.hpp>
#include <vantor/operators/Mod.hpp>
#include <vantor/operators/Multiply.hpp>
#include <vantor/operators/NodeComparison.hpp>
#include <vantor/operators/NotEquals.hpp>
#include <vantor/operators/Or.hpp>
#include <vantor/operators/OrderComparison.hpp>
#include <vantor/operators/Plus.hpp>
#include <vantor/operators/UnaryMinus.hpp>
#include <vantor/operators/Union.hpp>
#include <vantor/optimizer/UpdateInstance.hpp>
#include <vantor/update/FunctionPut.hpp>
#include <vantor/update/UApplyUpdates.hpp>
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

#include <xercesc/util/RefHashTableOf.hpp>

#include <utility>
#include <vector>

// Copies an expression tree, a chain of clauses or a user function into the memory manager of a
// given context. The public copy methods store the context and its manager, which the visits then
// use for allocation and function lookup, so work has to start there. A new node briefly points at
// the source's children, and the base visitor, run on the new node, calls back into these visits
// for each child. Location and static analysis are added last. What is not a child, such as
// sequence types and candidate templates, is handed on from the source.
XERCES_CPP_NAMESPACE_USE

ASTCopier::ASTCopier() : ASTVisitor(nullptr) {}

ASTCopier::~ASTCopier() = default;

// The copy is allocated in this context's manager, whichever manager holds the source, and both
// members must be set before the first visit. The source's analysis is taken over, so the result
// needs no new typing.
ASTNode* ASTCopier::copy(const ASTNode* node, DynamicContext* context) {
  context_ = context;
  mm_ = context->getMemoryManager();
  // The visits read the source only; the walk's signature is not const.
  return optimize(const_cast<ASTNode*>(node));
}

// Copies the clause together with the clauses before it, since each clause's visit also walks its
// parent.
TupleNode* ASTCopier::copy(const TupleNode* clause, DynamicContext* context) {
  context_ = context;
  mm_ = context->getMemoryManager();
  return optimizeTupleNode(const_cast<TupleNode*>(clause));
}

// A null function comes back as null. Calls inside a template instance are re-pointed to the new
// definition by optimizeFunctionDef.
XQUserFunction* ASTCopier::copy(const XQUserFunction* function, DynamicContext* context) {
  context_ = context;
  mm_ = context->getMemoryManager();
  return optimizeFunctionDef(const_cast<XQUserFunction*>(function));
}

// Allocates from mm_ and also passes it as the last constructor argument. Constructors that take
// another parameter after the manager cannot go through here and are called with new directly.
template <class T, class... Args>
T* ASTCopier::make(Args&&... args) {
  return new (mm_) T(std::forward<Args>(args)..., mm_);
}

// The last step for an expression. It runs after the walk, so the analysis that stays on the copy
// is the source's, whatever the walk did to the new node.
ASTNode* ASTCopier::finish(ASTNode* copy, const ASTNode* source) {
  copy->setLocationInfo(source);
  const StaticAnalysis& from = source->getStaticAnalysis();
  // Every copy is made here, of a class built on the common implementation.
  StaticAnalysis& to = static_cast<ASTNodeImpl*>(copy)->getStaticAnalysis();
  to.copy(from);
  // `copy` leaves this flag out, as `add` does for every parent.
  to.possiblyUpdating(from.isPossiblyUpdating());
  return copy;
}

// The counterpart of finish for clauses, which carry an estimate of how many tuples they give. The
// analyses of bound variables are not handled here; the visits of the clauses that have them copy
// them.
template <class T>
T* ASTCopier::finishClause(T* copy, const TupleNode* source) {
  copy->setLocationInfo(source);
  copy->setEstimate(source->getMin(), source->getMax());
  return copy;
}

// Returns the source node itself, so a node that ends here is shared by both trees and not
// duplicated.
ASTNode* ASTCopier::optimizeUnknown(ASTNode* node) {
  return node;
}

// Literals and leaves

ASTNode* ASTCopier::optimizeLiteral(XQLiteral* item) {
  // A leaf has no children, so there is no walk: constructing it and finishing it is the whole
  // copy.
  return finish(make<XQLiteral>(item->getTypeURI(), item->getTypeName(), item->getValue(), item->getPrimitiveType()),
                item);
}

ASTNode* ASTCopier::optimizeNumericLiteral(XQNumericLiteral* item) {
  return finish(
      make<XQNumericLiteral>(item->getTypeURI(), item->getTypeName(), item->getValue(), item->getPrimitiveType()),
      item);
}

// The namespace URI goes along with the prefix, so the copy needs no namespace declarations to
// keep its meaning.
ASTNode* ASTCopier::optimizeQNameLiteral(XQQNameLiteral* item) {
  return finish(make<XQQNameLiteral>(item->getTypeURI(), item->getTypeName(), item->getURI(), item->getPrefix(),
                                     item->getLocalName()),
                item);
}

// The reference keeps its URI and name, so inside a copied clause chain it matches the copied
// binding just as the source matched its own.
ASTNode* ASTCopier::optimizeVariable(XQVariable* item) {
  return finish(make<XQVariable>(item->getPrefix(), item->getURI(), item->getName(), item->getGlobal()), item);
}

// A step takes its context node from the focus at run time and holds no expression for it, so
// there is nothing to walk.
ASTNode* ASTCopier::optimizeStep(XQStep* item) {
  return finish(make<XQStep>(item->getAxis(), item->getNodeTest()), item);
}

// Has no fields to pass on; location and analysis, supplied by finish, are all that tells one from
// another.
ASTNode* ASTCopier::optimizeContextItem(XQContextItem* item) {
  return finish(make<XQContextItem>(), item);
}

// The flag must travel with the name: an unprefixed element name takes the default namespace, an
// unprefixed attribute name does not.
ASTNode* ASTCopier::optimizeDirectName(XQDirectName* item) {
  return finish(make<XQDirectName>(item->getQName(), item->getUseDefaultNamespace()), item);
}

// Nodes with children: the default walk of the new node copies them.

ASTNode* ASTCopier::optimizeSequence(XQSequence* item) {
  // The base method is named explicitly on purpose. A plain call would arrive in this visit again
  // and copy the new node without end, whereas the base method visits the children and stores what
  // comes back.
  return finish(ASTVisitor::optimizeSequence(make<XQSequence>(item->getChildren())), item);
}

// The walk writes into the step list of the new node, which must therefore be separate from the
// source's. The sort flag is passed on so that the copy is not taken for a path whose sorting has
// yet to be added.
ASTNode* ASTCopier::optimizeNav(XQNav* item) {
  return finish(ASTVisitor::optimizeNav(make<XQNav>(item->getSteps(), item->getSortAdded())), item);
}

ASTNode* ASTCopier::optimizeIf(XQIf* item) {
  return finish(ASTVisitor::optimizeIf(make<XQIf>(item->getTest(), item->getWhenTrue(), item->getWhenFalse())), item);
}

// The type index and the primitive flag accompany the sequence type, so the copy casts by what was
// already established for the source.
ASTNode* ASTCopier::optimizeCastableAs(XQCastableAs* item) {
  return finish(ASTVisitor::optimizeCastableAs(make<XQCastableAs>(item->getExpression(), item->getSequenceType(),
                                                                  item->getIsPrimitive(), item->getTypeIndex())),
                item);
}

ASTNode* ASTCopier::optimizeCastAs(XQCastAs* item) {
  return finish(ASTVisitor::optimizeCastAs(make<XQCastAs>(item->getExpression(), item->getSequenceType(),
                                                          item->getIsPrimitive(), item->getTypeIndex())),
                item);
}

// The error code and the two check flags belong to the meaning of the node. With defaults, the
// copy could report another error than the source or make a check that the source no longer makes.
ASTNode* ASTCopier::optimizeTreatAs(XQTreatAs* item) {
  return finish(ASTVisitor::optimizeTreatAs(make<XQTreatAs>(
                    item->getExpression(), item->getSequenceType(), item->getErrorCode(), item->getDoTypeCheck(),
                    item->getDoCardinalityCheck(), item->getTreatType(), item->getIsExact())),
                item);
}

// The parent is the last of the clauses that bind the variables. Walking it copies that whole
// chain, so the tested expression and its bindings are both new.
ASTNode* ASTCopier::optimizeQuantified(XQQuantified* item) {
  return finish(ASTVisitor::optimizeQuantified(
                    make<XQQuantified>(item->getQuantifierType(), item->getParent(), item->getExpression())),
                item);
}

ASTNode* ASTCopier::optimizeValidate(XQValidate* item) {
  return finish(ASTVisitor::optimizeValidate(make<XQValidate>(item->getExpression(), item->getMode())), item);
}

// This call knows its function by name only, so the prefix, URI and local name are all it needs
// besides the arguments.
ASTNode* ASTCopier::optimizeFunctionCall(XQFunctionCall* item) {
  return finish(ASTVisitor::optimizeFunctionCall(
                    make<XQFunctionCall>(item->getPrefix(), item->getURI(), item->getName(), &item->getArguments())),
                item);
}

// The arguments are copied but the called definition is not: both instances call the same
// function. Where the definition is copied as well, the calls are re-pointed afterwards, as for
// inline functions and templates.
ASTNode* ASTCopier::optimizeUserFunction(XQUserFunctionInstance* item) {
  return finish(ASTVisitor::optimizeUserFunction(
                    make<XQUserFunctionInstance>(item->getFunction(), item->getArguments(), item->getAddReturnCheck())),
                item);
}

ASTNode* ASTCopier::optimizeOrderingChange(XQOrderingChange* item) {
  return finish(ASTVisitor::optimizeOrderingChange(make<XQOrderingChange>(item->getOrderingValue(), item->getExpr())),
                item);
}

// The target type is held by name and by index. Both are taken from the same source node, so they
// stay in agreement.
ASTNode* ASTCopier::optimizePromoteUntyped(XQPromoteUntyped* item) {
  return finish(ASTVisitor::optimizePromoteUntyped(make<XQPromoteUntyped>(item->getExpression(), item->getTypeURI(),
                                                                          item->getTypeName(), item->getIsPrimitive(),
                                                                          item->getTypeIndex())),
                item);
}

ASTNode* ASTCopier::optimizePromoteNumeric(XQPromoteNumeric* item) {
  return finish(ASTVisitor::optimizePromoteNumeric(make<XQPromoteNumeric>(item->getExpression(), item->getTypeURI(),
                                                                          item->getTypeName(), item->getTypeIndex())),
                item);
}

ASTNode* ASTCopier::optimizePromoteAnyURI(XQPromoteAnyURI* item) {
  return finish(ASTVisitor::optimizePromoteAnyURI(
                    make<XQPromoteAnyURI>(item->getExpression(), item->getTypeURI(), item->getTypeName())),
                item);
}

// The flag goes in with the expression, so a source that was released from sorting gives a copy
// that is released too.
ASTNode* ASTCopier::optimizeDocumentOrder(XQDocumentOrder* item) {
  return finish(ASTVisitor::optimizeDocumentOrder(make<XQDocumentOrder>(item->getExpression(), item->getUnordered())),
                item);
}

// The direction flag decides how positions are counted. In ancestor::*[1] the first position is
// the nearest ancestor; counted the other way, the copy would pick the outermost one.
ASTNode* ASTCopier::optimizePredicate(XQPredicate* item) {
  return finish(
      ASTVisitor::optimizePredicate(make<XQPredicate>(item->getExpression(), item->getPredicate(), item->getReverse())),
      item);
}

ASTNode* ASTCopier::optimizeAtomize(XQAtomize* item) {
  return finish(ASTVisitor::optimizeAtomize(make<XQAtomize>(item->getExpression(), item->getDoPSVI())), item);
}

ASTNode* ASTCopier::optimizeEffectiveBooleanValue(XQEffectiveBooleanValue* item) {
  return finish(ASTVisitor::optimizeEffectiveBooleanValue(make<XQEffectiveBooleanValue>(item->getExpression())), item);
}

ASTNode* ASTCopier::optimizeNameExpression(XQNameExpression* item) {
  // The flag comes after the memory manager in this constructor.
  return finish(ASTVisitor::optimizeNameExpression(
                    new (mm_) XQNameExpression(item->getExpression(), mm_, item->getUseDefaultNamespace())),
                item);
}

ASTNode* ASTCopier::optimizeContentSequence(XQContentSequence* item) {
  return finish(ASTVisitor::optimizeContentSequence(make<XQContentSequence>(item->getExpression())), item);
}

// Clauses and result expression are copied in the same walk, so the copied result refers to
// variables bound by copied clauses.
ASTNode* ASTCopier::optimizeReturn(XQReturn* item) {
  return finish(ASTVisitor::optimizeReturn(make<XQReturn>(item->getParent(), item->getExpression())), item);
}

// The resolver is no expression and the walk has nothing to copy in it; it is passed on as the
// source holds it.
ASTNode* ASTCopier::optimizeNamespaceBinding(XQNamespaceBinding* item) {
  return finish(
      ASTVisitor::optimizeNamespaceBinding(make<XQNamespaceBinding>(item->getResolver(), item->getExpression())), item);
}

ASTNode* ASTCopier::optimizeSimpleContent(XQSimpleContent* item) {
  // The two forms have different constructors. The form is asked for and not derived from the
  // number of children, because a plain list may have two children as well.
  if (item->isSeparated()) {
    return finish(ASTVisitor::optimizeSimpleContent(
                      make<XQSimpleContent>(item->getChildren()[0], item->getChildren()[1])),
                  item);
  }
  return finish(ASTVisitor::optimizeSimpleContent(make<XQSimpleContent>(&item->getChildren())), item);
}

ASTNode* ASTCopier::optimizeCopyOf(XQCopyOf* item) {
  return finish(ASTVisitor::optimizeCopyOf(make<XQCopyOf>(item->getExpression(), item->getCopyNamespaces())), item);
}

// The expression and the content are separate children and both are walked; the two namespace
// flags are plain settings passed by value.
ASTNode* ASTCopier::optimizeCopy(XQCopy* item) {
  return finish(ASTVisitor::optimizeCopy(make<XQCopy>(item->getExpression(), item->getChildren(),
                                                      item->getCopyNamespaces(), item->getInheritNamespaces())),
                item);
}

// XSLT instructions. Template arguments are new objects without a
// location; modes and candidate templates are shared.

VectorOfTemplateArguments* ASTCopier::copyArguments(const VectorOfTemplateArguments* arguments) {
  // A missing list stays missing and does not become an empty one.
  if (arguments == nullptr) return nullptr;
  // The list object and the storage of its entries both come from mm_, through placement new and
  // the allocator.
  VectorOfTemplateArguments* list = new (mm_->allocate(sizeof(VectorOfTemplateArguments)))
      VectorOfTemplateArguments(VantorAllocator<XQTemplateArgument*>(mm_));
  for (const XQTemplateArgument* source : *arguments) {
    // The new argument still holds the source's value expression. The walk over the instruction
    // that receives this list replaces it, which is why the argument objects themselves must be
    // new.
    XQTemplateArgument* copy = new (mm_) XQTemplateArgument(source->getQName(), source->getValue(), mm_);
    // The constructor takes only the lexical name; the resolved URI and local name are set
    // separately so that the copy need not be resolved again.
    copy->setURIAndName(source->getURI(), source->getName());
    copy->setSequenceType(source->getSequenceType());
    // Arguments do not pass through finish, so their analysis is carried over here.
    copy->getStaticAnalysis().copy(source->getStaticAnalysis());
    list->push_back(copy);
  }
  return list;
}

ASTNode* ASTCopier::optimizeAnalyzeString(XQAnalyzeString* item) {
  return finish(ASTVisitor::optimizeAnalyzeString(make<XQAnalyzeString>(
                    item->getExpression(), item->getRegex(), item->getFlags(), item->getMatch(), item->getNonMatch())),
                item);
}

// The arguments are duplicated before construction because the walk changes them in place; using
// the source's list would put copied values into the source.
ASTNode* ASTCopier::optimizeCallTemplate(XQCallTemplate* item) {
  return finish(ASTVisitor::optimizeCallTemplate(
                    make<XQCallTemplate>(item->getQName(), item->getURI(), item->getName(), item->getNameExpression(),
                                         copyArguments(item->getArguments()), item->getCandidates())),
                item);
}

// The candidates already found for the source are passed on, so the copy chooses among the same
// templates.
ASTNode* ASTCopier::optimizeApplyTemplates(XQApplyTemplates* item) {
  return finish(
      ASTVisitor::optimizeApplyTemplates(make<XQApplyTemplates>(
          item->getExpression(), copyArguments(item->getArguments()), item->getMode(), item->getCandidates())),
      item);
}

ASTNode* ASTCopier::optimizeMap(XQMap* item) {
  XQMap* copy = make<XQMap>(item->getLeft(), item->getRight(), item->getURI(), item->getName());
  // The analysis of the bound variable is held apart from the node's own, so finish would not
  // bring it over.
  copy->getVarSRC().copy(item->getVarSRC());
  return finish(ASTVisitor::optimizeMap(copy), item);
}

ASTNode* ASTCopier::optimizeJoinIndex(XQJoinIndex* item) {
  // The comparison, the side of the key and the collation decide which items match, so all three
  // must equal the source's.
  XQJoinIndex* copy = make<XQJoinIndex>(item->getBuild(), item->getVarURI(), item->getVarName(), item->getKey(),
                                        item->getOperation(), item->isKeyFirst(), item->getCollation());
  copy->getVarSRC().copy(item->getVarSRC());
  return finish(ASTVisitor::optimizeJoinIndex(copy), item);
}

// The side of the key matters for comparisons that are not symmetric: with the key k and the probe
// value v, k < v and v < k select different items. The index carries the same flag, and both
// copies must keep it.
ASTNode* ASTCopier::optimizeJoinProbe(XQJoinProbe* item) {
  return finish(ASTVisitor::optimizeJoinProbe(make<XQJoinProbe>(item->getIndex(), item->getProbe(), item->isKeyFirst())), item);
}

// Built-in calls are made again through the function table, so that each
// class runs its own construction.

namespace {

// Compares addresses, so it holds for calls that use the function classes' own constants. A true
// answer is what justifies the downcast to RegExpFunction in optimizeFunction.
bool isRegExpCall(const XQFunction* call) {
  if (call->getFunctionURI() != XQFunction::XMLChFunctionURI) return false;
  const XMLCh* name = call->getFunctionName();
  return name == FunctionMatches::name || name == FunctionReplace::name || name == FunctionTokenize::name;
}

}  // namespace

// The visit sees only the common base class, so it cannot name the concrete class to construct and
// asks the function table for it. What construction does not supply, the signature and the state
// of a regular expression, is then taken from the source.
ASTNode* ASTCopier::optimizeFunction(XQFunction* item) {
  // fn:put keeps the base URI it resolved.
  if (item->getFunctionURI() == XQFunction::XMLChFunctionURI && item->getFunctionName() == FunctionPut::name) {
    // Constructed directly because the lookup by name and arguments has no place for the base URI.
    FunctionPut* put = make<FunctionPut>(static_cast<const FunctionPut*>(item)->getBaseURI(), item->getArguments());
    put->copySignatureFrom(item, mm_);
    return finish(ASTVisitor::optimizeFunction(put), item);
  }
  ASTNode* made =
      context_->lookUpFunction(item->getFunctionURI(), item->getFunctionName(), item->getArguments(), nullptr);
  XQFunction* copy = astCastIf<XQFunction>(made);
  // Covers a lookup that finds nothing as well as one that gives another kind of node; the casts
  // and the walk below need a built-in call.
  if (copy == nullptr || copy->getType() != ASTNode::FUNCTION)
    vantorRaiseInternal(u"ASTCopier: the function table does not make this built-in call again", __FILE__, __LINE__);
  // The concrete type is tested on the source. The copy was looked up under the same URI and name,
  // so the same cast applies to it.
  if (isRegExpCall(item)) static_cast<RegExpFunction*>(copy)->copyRegExp(static_cast<const RegExpFunction*>(item), mm_);
  copy->copySignatureFrom(item, mm_);
  return finish(ASTVisitor::optimizeFunction(copy), item);
}

// Operators are made again by their names, compared by address.

namespace {

// One signature for all makers lets classes with different constructors share a table. The source
// is passed as a whole so that a maker can read the fields its class adds.
typedef XQOperator* (*OperatorMaker)(const XQOperator* source, XPath2MemoryManager* mm);

// For classes that are fully described by their operands. The new operator holds the source's
// operands until the walk replaces them.
template <class T>
XQOperator* makeOperator(const XQOperator* source, XPath2MemoryManager* mm) {
  return new (mm) T(source->getArguments(), mm);
}

template <class T>
XQOperator* makeNodeSetOperator(const XQOperator* source, XPath2MemoryManager* mm) {
  T* copy = new (mm) T(source->getArguments(), mm);
  // Without this the new operator would count as not yet ordered, and resolving it again would put
  // another document-order node around it.
  copy->setDocumentOrdered(static_cast<const T*>(source)->getDocumentOrdered());
  return copy;
}

// The general comparisons share one class and one name, so the operation value alone tells = from
// <. Collation and the XPath 1.0 mode are passed too because they change the outcome of a
// comparison.
XQOperator* makeGeneralComp(const XQOperator* source, XPath2MemoryManager* mm) {
  const GeneralComp* comparison = static_cast<const GeneralComp*>(source);
  return new (mm) GeneralComp(comparison->getOperation(), source->getArguments(), comparison->getCollation(),
                              comparison->getXPath1CompatibilityMode(), mm);
}

// << and >> have the same name and differ only in this flag; losing it could turn one into the
// other.
XQOperator* makeOrderComparison(const XQOperator* source, XPath2MemoryManager* mm) {
  return new (mm)
      OrderComparison(source->getArguments(), static_cast<const OrderComparison*>(source)->getTestBefore(), mm);
}

// The flag separates plus from minus. Typing removes the plus form, but a tree copied before that
// can still contain it.
XQOperator* makeUnaryMinus(const XQOperator* source, XPath2MemoryManager* mm) {
  return new (mm) UnaryMinus(static_cast<const UnaryMinus*>(source)->getIsPositive(), source->getArguments(), mm);
}

// One row of the table below: the address of a class's name and the function that constructs the
// class.
struct OperatorClass {
  const XMLCh* name;
  OperatorMaker make;
};

// A new operator class needs a row here, or copying a tree that contains it raises an internal
// error. A class with state besides its operands also needs its own maker, since makeOperator
// would drop that state without any sign. The order of the rows does not matter, because each name
// has its own address.
const OperatorClass operatorClasses[] = {
    {GeneralComp::name, &makeGeneralComp},
    {OrderComparison::name, &makeOrderComparison},
    {UnaryMinus::name, &makeUnaryMinus},
    {And::name, &makeOperator<And>},
    {Divide::name, &makeOperator<Divide>},
    {Equals::name, &makeOperator<Equals>},
    {Except::name, &makeNodeSetOperator<Except>},
    {GreaterThan::name, &makeOperator<GreaterThan>},
    {GreaterThanEqual::name, &makeOperator<GreaterThanEqual>},
    {IntegerDivide::name, &makeOperator<IntegerDivide>},
    {Intersect::name, &makeNodeSetOperator<Intersect>},
    {LessThan::name, &makeOperator<LessThan>},
    {LessThanEqual::name, &makeOperator<LessThanEqual>},
    {Minus::name, &makeOperator<Minus>},
    {Mod::name, &makeOperator<Mod>},
    {Multiply::name, &makeOperator<Multiply>},
    {NodeComparison::name, &makeOperator<NodeComparison>},
    {NotEquals::name, &makeOperator<NotEquals>},
    {Or::name, &makeOperator<Or>},
    {Plus::name, &makeOperator<Plus>},
    {Union::name, &makeNodeSetOperator<Union>},
};

}  // namespace

ASTNode* ASTCopier::optimizeOperator(XQOperator* item) {
  const XMLCh* name = item->getOperatorName();
  for (const OperatorClass& c : operatorClasses) {
    // The maker returns an operator over the source's operands; the walk replaces them before
    // finish runs.
    if (c.name == name) return finish(ASTVisitor::optimizeOperator(c.make(item, mm_)), item);
  }
  // Stops the copy instead of sharing the operator, as a shared one would let later changes to one
  // tree reach the other.
  vantorRaiseInternal(u"ASTCopier: an operator of a class the copier does not know", __FILE__, __LINE__);
}

// Node constructors, by the pooled name of the kind they construct.

namespace {

XQElementConstructor::NamespaceTable* copyNamespaces(const XQElementConstructor::NamespaceTable* source,
                                                     XPath2MemoryManager* mm) {
  // An element without a table gives a copy without one, so callers need no test of their own.
  if (source == nullptr) return nullptr;
  // The table does not adopt its values, because they are the source's strings and must not be
  // deleted with the copy. The bucket count of 5 has to match the source's for the order described
  // below to hold.
  XQElementConstructor::NamespaceTable* table =
      new (mm) XQElementConstructor::NamespaceTable(5, /*adoptElems=*/false, mm);
  // The declarations are written in the table's enumeration order. A bucket
  // lists its newest entry first, so entering them in reverse enumeration
  // order into a table of the same size keeps that order.
  std::vector<XMLCh*> prefixes;
  // The enumerator asks for a table it may change, although it is only read here, hence the cast.
  // Not adopting keeps it from deleting the source table when it goes out of scope.
  RefHashTableOfEnumerator<XMLCh, StringHasher> entries(const_cast<XQElementConstructor::NamespaceTable*>(source),
                                                        /*adopt=*/false, mm);
  while (entries.hasMoreElements()) prefixes.push_back(static_cast<XMLCh*>(entries.nextElementKey()));
  // If a bucket lists q before p, then q was entered last. Enumeration gives q, p; going backwards
  // enters p and then q, and q is at the front again.
  for (auto prefix = prefixes.rbegin(); prefix != prefixes.rend(); ++prefix)
    table->put(*prefix, const_cast<XMLCh*>(source->get(*prefix)));
  return table;
}

}  // namespace

// The kind is compared by address and decides both which class is constructed and which downcast
// reads the fields that only this class has.
ASTNode* ASTCopier::optimizeDOMConstructor(XQDOMConstructor* item) {
  const XMLCh* kind = item->getNodeType();
  XQDOMConstructor* copy = nullptr;
  // The constructors copy the lists they are given; the walk then replaces their entries.
  if (kind == Node::document_string) {
    copy = make<XQDocumentConstructor>(item->getValue());
  } else if (kind == Node::element_string) {
    const XQElementConstructor* element = static_cast<const XQElementConstructor*>(item);
    // The namespace table is duplicated because it is not an expression and the walk would leave
    // both elements with the same one.
    XQElementConstructor* elementCopy = make<XQElementConstructor>(
        item->getName(), item->getAttributes(), item->getChildren(), copyNamespaces(element->getNamespaces(), mm_));
    // Carries over what resolution has added to the element beyond its constructor parameters. The
    // enclosing namespaces get a table of their own too, so the copy depends on no table of the
    // source.
    elementCopy->copyResolvedState(*element, copyNamespaces(element->getEnclosingNamespaces(), mm_));
    copy = elementCopy;
  } else if (kind == Node::attribute_string) {
    // Attributes and namespaces are built from a name and a list of content, while text and
    // comments have a single value expression.
    copy = make<XQAttributeConstructor>(item->getName(), item->getChildren());
  } else if (kind == Node::namespace_string) {
    copy = make<XQNamespaceConstructor>(item->getName(), item->getChildren());
  } else if (kind == Node::text_string) {
    copy = make<XQTextConstructor>(item->getValue());
  } else if (kind == Node::comment_string) {
    // Called with new directly because the XSLT flag follows the memory manager; the processing
    // instruction below has the same parameter order.
    copy = new (mm_) XQCommentConstructor(item->getValue(), mm_, static_cast<XQCommentConstructor*>(item)->getIsXSLT());
  } else if (kind == Node::processing_instruction_string) {
    copy = new (mm_)
        XQPIConstructor(item->getName(), item->getValue(), mm_, static_cast<XQPIConstructor*>(item)->getIsXSLT());
  } else {
    // Must not fall through: copy is still null here and is dereferenced right after.
    vantorRaiseInternal(u"ASTCopier: a node constructor of a kind the copier does not know", __FILE__, __LINE__);
  }
  // The projection tree is the analysis of the same paths, so the copy shares it.
  copy->setQueryPathTree(item->getQueryPathTree());
  return finish(ASTVisitor::optimizeDOMConstructor(copy), item);
}

// Typeswitch: new case objects sharing their sequence types.

namespace {

// The case object must be new because the walk replaces the expression inside it; until then it
// holds the source's. Null is passed through, so the default case can be handed in without a test.
XQTypeswitch::Case* copyCase(const XQTypeswitch::Case* source, XPath2MemoryManager* mm) {
  if (source == nullptr) return nullptr;
  XQTypeswitch::Case* copy =
      new (mm) XQTypeswitch::Case(source->getQName(), source->getURI(), source->getName(), source->getSequenceType(),
                                  source->getStaticType(), source->getIsExact(), source->getExpression());
  // Cases do not pass through finish, so their location is set here.
  copy->setLocationInfo(source);
  return copy;
}

}  // namespace

ASTNode* ASTCopier::optimizeTypeswitch(XQTypeswitch* item) {
  XQTypeswitch::Cases cases{VantorAllocator<XQTypeswitch::Case*>(mm_)};
  // Keeps the order, which is part of the meaning: in a typeswitch the first case that matches is
  // taken.
  for (const XQTypeswitch::Case* c : item->getCases()) cases.push_back(copyCase(c, mm_));
  // The default case is held outside the list, so it has to be copied separately.
  XQTypeswitch::Case* defaultCase = copyCase(item->getDefaultCase(), mm_);
  return finish(ASTVisitor::optimizeTypeswitch(make<XQTypeswitch>(item->getExpression(), cases, defaultCase)), item);
}

// Function items.

ASTNode* ASTCopier::optimizeFunctionCoercion(XQFunctionCoercion* item) {
  // The conversion and the target static type were determined for the source and are passed in, so
  // the coercion need not be worked out again.
  return finish(
      ASTVisitor::optimizeFunctionCoercion(make<XQFunctionCoercion>(
          item->getExpression(), item->getSequenceType(), item->getFuncConvert(), item->getTargetStaticType())),
      item);
}

ASTNode* ASTCopier::optimizeFunctionConversion(XQFunctionConversion* item) {
  return finish(ASTVisitor::optimizeFunctionConversion(
                    make<XQFunctionConversion>(item->getExpression(), item->getSequenceType())),
                item);
}

ASTNode* ASTCopier::optimizeFunctionRef(XQFunctionRef* item) {
  // A named reference such as fn:abs#1 consists of a name and a number of arguments, so there is
  // no child to walk.
  return finish(make<XQFunctionRef>(item->getQName(), item->getNumArgs()), item);
}

ASTNode* ASTCopier::optimizeInlineFunction(XQInlineFunction* item) {
  // The signature is duplicated for the copy when there is one; a function without a signature
  // stays without.
  FunctionSignature* signature =
      item->getSignature() != nullptr ? new (mm_) FunctionSignature(item->getSignature(), mm_) : nullptr;
  XQInlineFunction* copy = make<XQInlineFunction>(item->getUserFunction(), item->getPrefix(), item->getURI(),
                                                  item->getName(), item->getNumArgs(), signature, item->getInstance());
  // The walk copies the held definition and the instance that calls it. Its return value is not
  // needed, as the steps below use the concrete type of copy.
  ASTVisitor::optimizeInlineFunction(copy);
  // The copied body still calls the source's definition until it is re-pointed.
  if (copy->getUserFunction() != nullptr && copy->getInstance() != nullptr) {
    // Has to come after the walk: before it, copy still holds the source's definition and
    // instance, so the redirection would have no new target and would work on the source's tree.
    // Afterwards calls to the old definition, including recursive ones, lead to the new one.
    UpdateInstance redirect(item->getUserFunction(), copy->getUserFunction());
    copy->setInstance(redirect.optimize(copy->getInstance()));
  }
  return finish(copy, item);
}

VectorOfASTNodes* ASTCopier::copyList(const VectorOfASTNodes* list) {
  // No list at all is different from an empty list and is kept so.
  if (list == nullptr) return nullptr;
  // Made as the parser makes these lists, so that the releaser can give it back.
  return new (mm_->allocate(sizeof(VectorOfASTNodes)))
      VectorOfASTNodes(list->begin(), list->end(), VantorAllocator<ASTNode*>(mm_));
}

ASTNode* ASTCopier::optimizeFunctionDeref(XQFunctionDeref* item) {
  // The list is duplicated before the node is constructed, so the walk's replacements land in the
  // copy's list and the source's arguments stay as they are.
  return finish(
      ASTVisitor::optimizeFunctionDeref(make<XQFunctionDeref>(item->getExpression(), copyList(item->getArguments()))),
      item);
}

// The placeholders (null arguments) stay where they are.
ASTNode* ASTCopier::optimizePartialApply(XQPartialApply* item) {
  return finish(
      ASTVisitor::optimizePartialApply(make<XQPartialApply>(item->getExpression(), copyList(item->getArguments()))),
      item);
}

// Full-text containment and selections: each selection made again from its
// source's fields, then the default walk of the new one copies what it holds.

ASTNode* ASTCopier::optimizeFTContains(FTContains* item) {
  // Here the walk passes from expressions to full-text selections. The containment itself is an
  // expression and ends in finish, while the selection below it goes through the visits that end
  // in finishSelection.
  return finish(
      ASTVisitor::optimizeFTContains(make<FTContains>(item->getArgument(), item->getSelection(), item->getIgnore())),
      item);
}

// The counterpart of finish for selections, which are not expression nodes. It sets no separate
// updating flag.
FTSelection* ASTCopier::finishSelection(FTSelection* copy, const FTSelection* source) {
  copy->setLocationInfo(source);
  copy->getStaticAnalysis().copy(source->getStaticAnalysis());
  return copy;
}

// Gives back the source's selection, as optimizeUnknown does for expressions, so both trees share
// it.
FTSelection* ASTCopier::optimizeUnknownFTSelection(FTSelection* selection) {
  return selection;
}

namespace {

/// The filter `copy` over the source filter's argument, which the walk then copies.
template <class T>
T* over(T* copy, const FTOption* source) {
  // These filters do not take their argument in the constructor. It must be set before the walk,
  // which would otherwise find nothing to copy.
  copy->setArgument(source->getArgument());
  return copy;
}

}  // namespace

FTSelection* ASTCopier::optimizeFTOr(FTOr* selection) {
  // Constructed empty and filled below, since the constructor takes no operands.
  FTOr* copy = make<FTOr>();
  // Assigned element-wise: the list keeps the copy's memory manager.
  copy->getArguments().assign(selection->getArguments().begin(), selection->getArguments().end());
  return finishSelection(ASTVisitor::optimizeFTOr(copy), selection);
}

FTSelection* ASTCopier::optimizeFTAnd(FTAnd* selection) {
  FTAnd* copy = make<FTAnd>();
  // Assigned element-wise: the list keeps the copy's memory manager.
  copy->getArguments().assign(selection->getArguments().begin(), selection->getArguments().end());
  return finishSelection(ASTVisitor::optimizeFTAnd(copy), selection);
}

FTSelection* ASTCopier::optimizeFTMildnot(FTMildnot* selection) {
  // The two sides are not interchangeable: the right one excludes matches of the left, so their
  // order must be kept.
  return finishSelection(
      ASTVisitor::optimizeFTMildnot(make<FTMildnot>(selection->getLeft(), selection->getRight())), selection);
}

FTSelection* ASTCopier::optimizeFTUnaryNot(FTUnaryNot* selection) {
  return finishSelection(ASTVisitor::optimizeFTUnaryNot(make<FTUnaryNot>(selection->getArgument())), selection);
}

FTSelection* ASTCopier::optimizeFTWords(FTWords* selection) {
  FTWords* copy = make<FTWords>(selection->getExpr(), selection->getOption());
  // Not a constructor parameter, so it is set separately; without it the copy could treat upper
  // and lower case differently from the source.
  copy->setCaseOption(selection->getCaseOption());
  return finishSelection(ASTVisitor::optimizeFTWords(copy), selection);
}

FTSelection* ASTCopier::optimizeFTWord(FTWord* selection) {
  // Holds one fixed word and no expression, so the walk is left out.
  return finishSelection(make<FTWord>(selection->getWord(), selection->getCaseOption()), selection);
}

FTSelection* ASTCopier::optimizeFTOrder(FTOrder* selection) {
  // Reads from the inside out: construct the filter, give it the source's argument, let the walk
  // copy that argument, then add location and analysis. The other filters built with over follow
  // the same order.
  return finishSelection(ASTVisitor::optimizeFTOrder(over(make<FTOrder>(), selection)), selection);
}

FTSelection* ASTCopier::optimizeFTDistance(FTDistance* selection) {
  return finishSelection(
      ASTVisitor::optimizeFTDistance(over(make<FTDistance>(selection->getRange(), selection->getUnit()), selection)),
      selection);
}

FTSelection* ASTCopier::optimizeFTDistanceLiteral(FTDistanceLiteral* selection) {
  // The argument is a constructor parameter here, so over is not needed. Both distances are passed
  // whatever the range type is, which spares a distinction between ranges with one bound and with
  // two.
  return finishSelection(ASTVisitor::optimizeFTDistanceLiteral(make<FTDistanceLiteral>(
                             selection->getArgument(), selection->getRangeType(), selection->getDistance(),
                             selection->getDistance2(), selection->getUnit())),
                         selection);
}

FTSelection* ASTCopier::optimizeFTScope(FTScope* selection) {
  return finishSelection(
      ASTVisitor::optimizeFTScope(over(make<FTScope>(selection->getScopeType(), selection->getUnit()), selection)),
      selection);
}

FTSelection* ASTCopier::optimizeFTContent(FTContent* selection) {
  // The content type tells the anchored forms apart, such as at start and at end, so it is passed
  // on with the argument.
  return finishSelection(ASTVisitor::optimizeFTContent(over(make<FTContent>(selection->getContentType()), selection)),
                         selection);
}

FTSelection* ASTCopier::optimizeFTWindow(FTWindow* selection) {
  // The window size is an expression in this class and is copied by the walk; the literal form
  // below passes a size that is already fixed.
  return finishSelection(
      ASTVisitor::optimizeFTWindow(over(make<FTWindow>(selection->getExpr(), selection->getUnit()), selection)),
      selection);
}

FTSelection* ASTCopier::optimizeFTWindowLiteral(FTWindowLiteral* selection) {
  return finishSelection(ASTVisitor::optimizeFTWindowLiteral(make<FTWindowLiteral>(
                             selection->getArgument(), selection->getDistance(), selection->getUnit())),
                         selection);
}

// User-function definitions (the held definitions of inline functions and
// copied templates).

XQUserFunction* ASTCopier::optimizeFunctionDef(XQUserFunction* function) {
  // An inline function may hold no definition, and the walk passes that null on to this visit.
  if (function == nullptr) return nullptr;
  // The constructor takes over the source definition's fields, so at first the new function still
  // refers to the source's expressions.
  XQUserFunction* copy = new (mm_) XQUserFunction(function, mm_);
  ASTVisitor::optimizeFunctionDef(copy);
  if (copy->getTemplateInstance() != nullptr) {
    // As with inline functions, this must follow the walk. The instance in the copy still calls
    // the source function, and redirecting it earlier would change the instance the source uses.
    UpdateInstance redirect(function, copy);
    copy->setTemplateInstance(redirect.optimize(copy->getTemplateInstance()));
  }
  return copy;
}

// Clauses: the parent's copy first, then the clause's own expression.

TupleNode* ASTCopier::optimizeUnknownTupleNode(TupleNode*) {
  // An unknown clause stops the copy, while an unknown expression is shared. A shared clause would
  // link the new chain to the source's parents.
  vantorRaiseInternal(u"ASTCopier: a clause of a kind the copier does not know", __FILE__, __LINE__);
}

TupleNode* ASTCopier::optimizeContextTuple(ContextTuple* clause) {
  // The start of a clause chain: it has neither parent nor expression, so the walk through the
  // parents ends here.
  return finishClause(make<ContextTuple>(), clause);
}

TupleNode* ASTCopier::optimizeForTuple(ForTuple* clause) {
  // The parent passed here is the source's; the walk replaces it by a copy, which in turn has
  // copied its own parent.
  ForTuple* copy = make<ForTuple>(clause->getParent(), clause->getVarURI(), clause->getVarName(), clause->getPosURI(),
                                  clause->getPosName(), clause->getExpression());
  ASTVisitor::optimizeForTuple(copy);
  // In for $x at $i, the analyses of $x and $i are held by the clause itself, so both are copied
  // besides the estimate.
  copy->getVarSRC().copy(clause->getVarSRC());
  copy->getPosSRC().copy(clause->getPosSRC());
  return finishClause(copy, clause);
}

TupleNode* ASTCopier::optimizeLetTuple(LetTuple* clause) {
  LetTuple* copy =
      make<LetTuple>(clause->getParent(), clause->getVarURI(), clause->getVarName(), clause->getExpression());
  ASTVisitor::optimizeLetTuple(copy);
  copy->getVarSRC().copy(clause->getVarSRC());
  return finishClause(copy, clause);
}

TupleNode* ASTCopier::optimizeWhereTuple(WhereTuple* clause) {
  // Binds no variable, so there is no further analysis to carry over before the clause is
  // finished.
  WhereTuple* copy = make<WhereTuple>(clause->getParent(), clause->getExpression());
  ASTVisitor::optimizeWhereTuple(copy);
  return finishClause(copy, clause);
}

TupleNode* ASTCopier::optimizeOrderByTuple(OrderByTuple* clause) {
  // The modifiers decide direction and the place of empty keys, and the collation the order of
  // strings, so the copy sorts exactly as the source only with both.
  OrderByTuple* copy =
      make<OrderByTuple>(clause->getParent(), clause->getExpression(), clause->getModifiers(), clause->getCollation());
  ASTVisitor::optimizeOrderByTuple(copy);
  // This analysis belongs to the clause and not to one of its children, so the walk does not
  // produce it.
  copy->getUsedSRC().copy(clause->getUsedSRC());
  return finishClause(copy, clause);
}

TupleNode* ASTCopier::optimizeCountTuple(CountTuple* clause) {
  CountTuple* copy = make<CountTuple>(clause->getParent(), clause->getVarURI(), clause->getVarName());
  ASTVisitor::optimizeCountTuple(copy);
  // Taken over like the other clauses' variables, so that a copy needs no typing.
  copy->getVarSRC().copy(clause->getVarSRC());
  return finishClause(copy, clause);
}

// The update expressions.

ASTNode* ASTCopier::optimizeUDelete(UDelete* item) {
  return finish(ASTVisitor::optimizeUDelete(make<UDelete>(item->getTarget())), item);
}

ASTNode* ASTCopier::optimizeURename(URename* item) {
  // The new name is an expression as well as the target, so both are copied by the walk.
  return finish(ASTVisitor::optimizeURename(make<URename>(item->getTarget(), item->getName())), item);
}

ASTNode* ASTCopier::optimizeUReplace(UReplace* item) {
  return finish(ASTVisitor::optimizeUReplace(make<UReplace>(item->getTarget(), item->getExpression())), item);
}

ASTNode* ASTCopier::optimizeUReplaceValueOf(UReplaceValueOf* item) {
  // Has the same two fields as a plain replace but changes a node's value and not the node itself,
  // so the copy must keep the class.
  return finish(ASTVisitor::optimizeUReplaceValueOf(make<UReplaceValueOf>(item->getTarget(), item->getExpression())),
                item);
}

ASTNode* ASTCopier::optimizeUTransform(UTransform* item) {
  // Stays null when the source has no list, and the constructor is then given that null.
  VectorOfCopyBinding* bindings = nullptr;
  if (const VectorOfCopyBinding* source = item->getBindings()) {
    bindings = UTransform::newBindings(mm_);
    // Each binding object is duplicated because the walk replaces the expression it holds; with a
    // shared binding, the source would end up evaluating the copy's expression.
    for (const CopyBinding* binding : *source) bindings->push_back(new (mm_) CopyBinding(mm_, *binding));
  }
  return finish(ASTVisitor::optimizeUTransform(make<UTransform>(bindings, item->getModifyExpr(), item->getReturnExpr(),
                                                                item->getRevalidationMode())),
                item);
}

// The insert expressions all hold a source and a target, and only the class says where the nodes
// go. Each therefore needs its own visit that constructs exactly that class.
ASTNode* ASTCopier::optimizeUInsertAsFirst(UInsertAsFirst* item) {
  return finish(ASTVisitor::optimizeUInsertAsFirst(make<UInsertAsFirst>(item->getSource(), item->getTarget())), item);
}

ASTNode* ASTCopier::optimizeUInsertAsLast(UInsertAsLast* item) {
  return finish(ASTVisitor::optimizeUInsertAsLast(make<UInsertAsLast>(item->getSource(), item->getTarget())), item);
}

ASTNode* ASTCopier::optimizeUInsertInto(UInsertInto* item) {
  return finish(ASTVisitor::optimizeUInsertInto(make<UInsertInto>(item->getSource(), item->getTarget())), item);
}

ASTNode* ASTCopier::optimizeUInsertAfter(UInsertAfter* item) {
  return finish(ASTVisitor::optimizeUInsertAfter(make<UInsertAfter>(item->getSource(), item->getTarget())), item);
}

ASTNode* ASTCopier::optimizeUInsertBefore(UInsertBefore* item) {
  return finish(ASTVisitor::optimizeUInsertBefore(make<UInsertBefore>(item->getSource(), item->getTarget())), item);
}

ASTNode* ASTCopier::optimizeUApplyUpdates(UApplyUpdates* item) {
  // The revalidation mode decides what happens to changed trees after the updates, so it goes
  // along with the expression.
  return finish(
      ASTVisitor::optimizeUApplyUpdates(make<UApplyUpdates>(item->getExpression(), item->getRevalidationMode())), item);
}

// Debug hooks: a new hook around a copy of what the source wraps.

ASTNode* ASTCopier::optimizeDebugHook(ASTDebugHook* item) {
  return finish(ASTVisitor::optimizeDebugHook(make<ASTDebugHook>(item->getExpression())), item);
}

TupleNode* ASTCopier::optimizeTupleDebugHook(TupleDebugHook* clause) {
  // The clause the hook wraps is its parent, so the walk copies it and continues down the chain
  // from there.
  TupleDebugHook* copy = make<TupleDebugHook>(clause->getParent());
  ASTVisitor::optimizeTupleDebugHook(copy);
  return finishClause(copy, clause);
}
