// The fixture of the expression tests: a context with the real item
// factory, a dynamic context over it, a tree builder and short readers.
#pragma once

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATBooleanOrDerived.hpp>
#include <vantor/items/ATDecimalOrDerived.hpp>
#include <vantor/items/ATDoubleOrDerived.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/runtime/Result.hpp>

#include "support/TestSupport.hpp"
#include "support/TestValueContext.hpp"
#include "support/TreeBuilder.hpp"

#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vt {

class ExpressionTest : public ::testing::Test {
protected:
  using Texts = std::vector<std::string>;

  ExpressionTest() : ExpressionTest(VantorEnums::LANG_XQUERY) {}
  /// Over a context of `language`: the 3.0 level for the functions only it has.
  explicit ExpressionTest(VantorEnums::Language language)
    : context(language), dynamic(context.createDynamicContext(XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager)) {}

  ItemFactory* factory() const { return context.getItemFactory(); }
  /// The items of the node's value, as texts.
  Texts eval(const ASTNode* node) { return TreeBuilder::texts(node, dynamic.get()); }
  /// As "typeName:text".
  Texts evalTyped(const ASTNode* node) { return TreeBuilder::typedTexts(node, dynamic.get()); }
  Item::Ptr str(const char16_t* text) { return factory()->createString(text, dynamic.get()); }
  Item::Ptr integer(int value) { return factory()->createInteger(value, dynamic.get()); }
  Item::Ptr dbl(const char16_t* text) { return factory()->createDouble(text, dynamic.get()); }
  /// A value of the XML Schema type `type` from its lexical form.
  Item::Ptr value(const char* type, const char16_t* text) {
    return factory()->createDerivedFromAtomicType(
        u"http://www.w3.org/2001/XMLSchema", context.getMemoryManager()->getPooledString(type), text, dynamic.get());
  }
  /// The text form of the node's static type.
  static std::string typeText(const ASTNode* node) {
    XERCES_CPP_NAMESPACE::XMLBuffer text;
    node->getStaticAnalysis().getStaticType().typeToBuf(text);
    return utf8(text.getRawBuffer());
  }

  TestValueContext context;
  std::unique_ptr<DynamicContext> dynamic;
  TreeBuilder build{&context};
};

}  // namespace vt
