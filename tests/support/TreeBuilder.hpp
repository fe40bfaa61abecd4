// Expression trees built by hand, as the parser will build them, with the
// passes and evaluation the tests run over them.
#pragma once

#include <vantor/ast/StaticType.hpp>
#include <vantor/ast/XQAtomize.hpp>
#include <vantor/ast/XQAttributeConstructor.hpp>
#include <vantor/ast/XQCastAs.hpp>
#include <vantor/ast/XQCastableAs.hpp>
#include <vantor/ast/XQCommentConstructor.hpp>
#include <vantor/ast/XQContextItem.hpp>
#include <vantor/ast/XQDirectName.hpp>
#include <vantor/ast/XQDocumentConstructor.hpp>
#include <vantor/ast/XQEffectiveBooleanValue.hpp>
#include <vantor/ast/XQElementConstructor.hpp>
#include <vantor/ast/XQFunctionDeref.hpp>
#include <vantor/ast/XQFunctionRef.hpp>
#include <vantor/ast/XQIf.hpp>
#include <vantor/ast/XQInlineFunction.hpp>
#include <vantor/ast/XQLiteral.hpp>
#include <vantor/ast/XQNamespaceConstructor.hpp>
#include <vantor/ast/XQNav.hpp>
#include <vantor/ast/XQOrderingChange.hpp>
#include <vantor/ast/XQPIConstructor.hpp>
#include <vantor/ast/XQPartialApply.hpp>
#include <vantor/ast/XQPredicate.hpp>
#include <vantor/ast/XQPromoteAnyURI.hpp>
#include <vantor/ast/XQPromoteNumeric.hpp>
#include <vantor/ast/XQPromoteUntyped.hpp>
#include <vantor/ast/XQQNameLiteral.hpp>
#include <vantor/ast/XQSequence.hpp>
#include <vantor/ast/XQStep.hpp>
#include <vantor/ast/XQTextConstructor.hpp>
#include <vantor/ast/XQTreatAs.hpp>
#include <vantor/ast/XQVariable.hpp>
#include <vantor/schema/SequenceType.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/exceptions/LocationInfo.hpp>
#include <vantor/functions/XQFunctionCall.hpp>
#include <vantor/operators/XQOperator.hpp>
#include <vantor/items/Item.hpp>

#include "support/TestExpressions.hpp"

#include <string>
#include <vector>

class DynamicContext;
class XPath2MemoryManager;

namespace vt {

/// Includes every node class it builds, so a test needs no further header.
/// Makes nodes in the arena of a static context (which must outlive the builder),
/// each carrying the builder's current location, and runs the static
/// passes and evaluation over them. Nodes come unresolved, as from the
/// parser: `compile` resolves and types them.
class TreeBuilder {
public:
  explicit TreeBuilder(StaticContext* context);
  /// Destroys the test doubles it made.
  ~TreeBuilder();
  TreeBuilder(const TreeBuilder&) = delete;
  TreeBuilder& operator=(const TreeBuilder&) = delete;

  StaticContext* context() const { return context_; }
  XPath2MemoryManager* mm() const;
  /// Nodes made from now on carry file "test.xq" with this line and column.
  void at(unsigned int line, unsigned int column);
  const LocationInfo* location() const { return &location_; }

  /// A literal of the XML Schema type `typeName` ("integer", "string", ...)
  /// in lexical form, as the parser makes it; the primitive type comes from
  /// the context's item factory.
  XQLiteral* literal(const char* typeName, const char* text);
  XQLiteral* integer(const char* text) { return literal("integer", text); }
  XQLiteral* decimal(const char* text) { return literal("decimal", text); }
  XQLiteral* dbl(const char* text) { return literal("double", text); }
  XQLiteral* string(const char* text) { return literal("string", text); }
  XQLiteral* boolean(bool value);
  /// An xs:QName literal; `uri` and `prefix` may be null.
  XQQNameLiteral* qname(const XMLCh* uri, const XMLCh* prefix, const XMLCh* localName);
  XQSequence* sequence(const std::vector<ASTNode*>& members = {});
  /// `qname` is a lexical QName, resolved by static resolution.
  XQVariable* variable(const char* qname);
  XQContextItem* contextItem();
  XQIf* conditional(ASTNode* test, ASTNode* whenTrue, ASTNode* whenFalse);
  XQOrderingChange* ordering(StaticContext::NodeSetOrdering ordering, ASTNode* expr);
  XQEffectiveBooleanValue* ebv(ASTNode* expr);
  /// A call by the lexical QName `qname`, resolved by static resolution.
  XQFunctionCall* call(const char* qname, const std::vector<ASTNode*>& args = {});
  XQAtomize* atomize(ASTNode* expr);
  /// An axis step as the parser builds it: `name` is a lexical QName, "*",
  /// "p:*", "*:n", or null for a kind test of `kind` alone (null `kind` and
  /// name: node()); without a kind, the axis's principal kind.
  XQStep* step(XQStep::Axis axis, const char* name, const XMLCh* kind = nullptr);
  /// A path over `steps` in order (paths among them are flattened).
  XQNav* path(const std::vector<ASTNode*>& steps);
  /// E[P]; `reverse` as for a predicate of a reverse step.
  XQPredicate* predicate(ASTNode* expr, ASTNode* pred, bool reverse = false);
  /// An operator of class `T` over `args` (a constructor (args, mm)).
  template <class T>
  T* op(const std::vector<ASTNode*>& args) {
    const VectorOfASTNodes list(args.begin(), args.end(), VantorAllocator<ASTNode*>(mm()));
    return located(new (mm()) T(list, mm()));
  }
  /// Promotions to the XML Schema type `typeName`.
  XQPromoteUntyped* promoteUntyped(ASTNode* expr, const char* typeName);
  XQPromoteNumeric* promoteNumeric(ASTNode* expr, const char* typeName);
  XQPromoteAnyURI* promoteAnyURI(ASTNode* expr, const char* typeName);
  /// Casts to the XML Schema type `typeName`.
  XQCastAs* castAs(ASTNode* expr, const char* typeName,
                   SequenceType::OccurrenceIndicator occurrence = SequenceType::OCCURS_ONCE);
  XQCastableAs* castableAs(ASTNode* expr, const char* typeName,
                           SequenceType::OccurrenceIndicator occurrence = SequenceType::OCCURS_ONCE);
  /// Function items as the parser builds them: an inline function over
  /// parameters of item()* (lexical names) and its return type (item()*
  /// when null); name#arity; a dynamic call; a partial application, whose
  /// null arguments are placeholders.
  XQInlineFunction* inlineFunction(const std::vector<const char*>& params, ASTNode* body,
                                   SequenceType* returnType = nullptr);
  XQFunctionRef* functionRef(const char* qname, unsigned int arity);
  XQFunctionDeref* dynamicCall(ASTNode* function, const std::vector<ASTNode*>& args);
  XQPartialApply* partialApply(ASTNode* function, const std::vector<ASTNode*>& args);
  /// The treat expression's code by default.
  XQTreatAs* treatAs(ASTNode* expr, SequenceType* type, const XMLCh* errorCode = XQTreatAs::err_XPDY0050);

  /// Node constructors as the parser builds them. A direct name: element
  /// names take the default element namespace.
  XQDirectName* directName(const char* qname, bool element = true);
  /// `<qname attributes>content</qname>`; `attributes` as the parser orders
  /// them (namespace declarations first).
  XQElementConstructor* element(const char* qname, const std::vector<ASTNode*>& attributes = {},
                                const std::vector<ASTNode*>& content = {});
  /// `element {name} {content}`.
  XQElementConstructor* computedElement(ASTNode* name, const std::vector<ASTNode*>& content = {});
  /// A direct attribute `qname="..."` of literal and enclosed parts.
  XQAttributeConstructor* attribute(const char* qname, const std::vector<ASTNode*>& parts);
  /// `attribute {name} {content}`.
  XQAttributeConstructor* computedAttribute(ASTNode* name, ASTNode* content);
  XQNamespaceConstructor* namespaceNode(ASTNode* prefix, ASTNode* uri);
  XQTextConstructor* text(ASTNode* content);
  XQCommentConstructor* comment(ASTNode* content, bool isXSLT = false);
  XQPIConstructor* pi(ASTNode* target, ASTNode* content);
  XQDocumentConstructor* document(ASTNode* content);

  /// Sequence types in the arena, carrying the builder's location: an XML
  /// Schema atomic type by local name, a kind test or item(), empty-sequence().
  SequenceType* atomicType(const char* typeName, SequenceType::OccurrenceIndicator occurrence);
  SequenceType* kindType(SequenceType::ItemType::ItemTestType test, SequenceType::OccurrenceIndicator occurrence);
  SequenceType* emptyType();
  /// function(params) as returnType, or function(*) for a null `returnType`.
  SequenceType* functionType(const std::vector<SequenceType*>& params, SequenceType* returnType,
                             SequenceType::OccurrenceIndicator occurrence);

  /// Test doubles, destroyed with the builder. `expression` evaluates
  /// through `result` and has the static type `type`.
  TestExpression* expression(TestExpression::ResultFn result,
                             const StaticType& type = StaticType(StaticType::ITEM_TYPE, 0, StaticType::UNLIMITED));
  /// `items` yields `values` at every evaluation, counting the
  /// evaluations in `*evaluations` when given; its static type is `type`.
  TestExpression* items(const std::vector<Item::Ptr>& values, int* evaluations = nullptr,
                        const StaticType& type = StaticType(StaticType::ITEM_TYPE, 0, StaticType::UNLIMITED));
  /// Raises `DynamicErrorException` "test error [err:<code>]" at its location
  /// when evaluated; typed item()*.
  TestExpression* throwing(const char* code = "FOER0000");
  /// An updating expression yielding no items whose update list deletes one
  /// test node per entry of `deleted`, numbered by it, at its location.
  TestExpression* updating(const std::vector<int>& deleted = {});
  /// Records in `*seen` the node-set ordering in force when it is resolved.
  TestExpression* orderingProbe(StaticContext::NodeSetOrdering* seen);
  /// An expression of the given static type whose evaluation is never expected (it raises).
  TestExpression* ofType(const StaticType& type);

  /// `node->staticResolution(context)`.
  ASTNode* resolve(ASTNode* node);
  /// The static typing pass, test doubles typed as leaves (`typeTree`).
  ASTNode* type(ASTNode* node);
  /// `resolve`, then `type`.
  ASTNode* compile(ASTNode* node);

  /// Every item of `node`'s result as its string form.
  static std::vector<std::string> texts(const ASTNode* node, DynamicContext* context);
  /// Every item as "typeName:text".
  static std::vector<std::string> typedTexts(const ASTNode* node, DynamicContext* context);

private:
  /// A list made in the arena, as the parser makes lists.
  VectorOfASTNodes* arenaList(const std::vector<ASTNode*>& nodes);

  template <class T>
  T* located(T* node) {
    node->setLocationInfo(&location_);
    return node;
  }

  StaticContext* context_;
  LocationInfo location_;
  std::vector<TestExpression*> doubles_;
};

}  // namespace vt
