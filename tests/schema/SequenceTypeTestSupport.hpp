// Fixture of the sequence type tests: a context over the default configuration
// (the substitution-group schema imported), a reader of sequence type texts,
// nodes with names, types, nilled flags and children, and function items
// with a given signature.
#pragma once

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/impl/XQContextImpl.hpp>
#include <vantor/items/FunctionRef.hpp>
#include <vantor/schema/SequenceType.hpp>

#include "support/TestItems.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class FunctionSignature;

namespace vt {

constexpr const XMLCh* kSubstNS = u"urn:subst";
constexpr const XMLCh* kXS = u"http://www.w3.org/2001/XMLSchema";

/// A node of the given kind; elements and attributes answer their name,
/// type annotation (xs:untyped or xs:untypedAtomic when none is given) and
/// typed value (its text as one xs:untypedAtomic), processing instructions
/// their target; documents answer their children.
class TreeNode : public TestNode {
public:
  TreeNode(const XMLCh* kind, const XMLCh* nameURI, const std::u16string& name, const XMLCh* typeURI = nullptr,
           const XMLCh* typeName = nullptr);
  static RefCountPointer<TreeNode> make(const XMLCh* kind, const XMLCh* nameURI = nullptr,
                                        const std::u16string& name = u"", const XMLCh* typeURI = nullptr,
                                        const XMLCh* typeName = nullptr) {
    return RefCountPointer<TreeNode>(new TreeNode(kind, nameURI, name, typeURI, typeName));
  }

  TreeNode* nilled() {
    nilled_ = true;
    return this;
  }
  TreeNode* text(const std::u16string& text) {
    text_ = text;
    return this;
  }
  TreeNode* child(const Node::Ptr& node) {
    children_.push_back(node);
    return this;
  }

  bool hasInstanceOfType(const XMLCh* typeURI, const XMLCh* typeName, const DynamicContext* context) const override;
  RefCountPointer<const ATQNameOrDerived> dmNodeName(const DynamicContext* context) const override;
  RefCountPointer<const ATBooleanOrDerived> dmNilled(const DynamicContext* context) const override;
  /// The text.
  const XMLCh* asString(const DynamicContext* context) const override;
  const XMLCh* dmStringValue(const DynamicContext* context) const override;
  Sequence dmTypedValue(const DynamicContext* context) const override;
  Result dmChildren(const DynamicContext* context, const LocationInfo* location) const override;

private:
  std::u16string name_;
  bool nilled_ = false;
  std::u16string text_;
  std::vector<Node::Ptr> children_;
};

/// A static context (prefixes xs, p → urn:p and s → urn:subst bound, the
/// substitution-group schema imported) and a dynamic context over it.
class SequenceTypeTest : public ::testing::Test {
protected:
  SequenceTypeTest();
  ~SequenceTypeTest() override;

  /// The sequence type written in `text` (query syntax; "(T)" brackets an
  /// item type), built as the parser would and not yet resolved. Lives in
  /// the static context's arena.
  SequenceType* parse(const std::string& text);
  /// `parse` and resolve.
  SequenceType* resolved(const std::string& text);
  /// The text form of `type`.
  static std::string text(const SequenceType* type);
  /// A signature with parameters of the given types and a return type ("" for none).
  const FunctionSignature* signature(const std::vector<std::string>& params, const std::string& returnType,
                                     bool hasParameterList = true);

  XPath2MemoryManager* mm() const { return context.getMemoryManager(); }
  Item::Ptr atomic(const char* typeName, const char* text);
  Item::Ptr untyped(const char* text);

  XQContextImpl context;
  std::unique_ptr<DynamicContext> dynamic;
};

}  // namespace vt
