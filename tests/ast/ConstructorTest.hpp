// The fixture of the node constructor tests: a context over the compact
// store, constructors built as the parser builds them, and their events
// and results as short texts.
#pragma once

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/impl/XQContextImpl.hpp>
#include <vantor/items/Node.hpp>

#include "support/TestSupport.hpp"
#include "support/TreeBuilder.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vt {

class ConstructorTest : public ::testing::Test {
protected:
  using Texts = std::vector<std::string>;
  using Nodes = std::vector<ASTNode*>;

  ConstructorTest();

  /// The dynamic context, made on first use so that a test can set up the
  /// static context first.
  DynamicContext* dyn();

  // The builder's constructors, by their short names.
  XQDirectName* name(const char* qname, bool element = true) { return build.directName(qname, element); }
  XQElementConstructor* element(const char* qname, const Nodes& attributes = {}, const Nodes& content = {}) {
    return build.element(qname, attributes, content);
  }
  XQElementConstructor* computedElement(ASTNode* name, const Nodes& content = {}) {
    return build.computedElement(name, content);
  }
  XQAttributeConstructor* attribute(const char* qname, const Nodes& parts) { return build.attribute(qname, parts); }
  XQAttributeConstructor* computedAttribute(ASTNode* name, ASTNode* content) {
    return build.computedAttribute(name, content);
  }
  XQNamespaceConstructor* namespaceNode(ASTNode* prefix, ASTNode* uri) { return build.namespaceNode(prefix, uri); }
  XQTextConstructor* text(ASTNode* content) { return build.text(content); }
  XQCommentConstructor* comment(ASTNode* content, bool isXSLT = false) { return build.comment(content, isXSLT); }
  XQPIConstructor* pi(ASTNode* target, ASTNode* content) { return build.pi(target, content); }
  XQDocumentConstructor* document(ASTNode* content) { return build.document(content); }
  /// An xs:string item.
  Item::Ptr str(const char16_t* text);
  /// The integers `values` as one sequence.
  ASTNode* integers(const std::vector<int>& values);

  /// Resolved and typed, as the pass chain leaves it.
  ASTNode* compile(ASTNode* node) { return build.compile(node); }
  /// The events of the compiled node, with every generator run.
  Texts events(ASTNode* node);
  /// The compiled node's items, each serialised, joined by single spaces.
  std::string xml(ASTNode* node);
  /// The compiled node's items as nodes.
  std::vector<Node::Ptr> nodes(ASTNode* node);
  /// A document parsed from `text`.
  Node::Ptr parse(const std::string& text);

  XQContextImpl context;
  TreeBuilder build{&context};

private:
  std::unique_ptr<DynamicContext> dynamic_;
};

}  // namespace vt
