// The fixture of the function tests: calls by name built as the parser
// builds them, over the expression-test context and builder.
#pragma once

#include <vantor/functions/XQFunctionCall.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include "ast/ExpressionTest.hpp"

#include <string>
#include <vector>

namespace vt {

class FunctionTest : public ExpressionTest {
protected:
  using ExpressionTest::ExpressionTest;
  /// The language of the tests of fn:head, fn:unparsed-text and the other functions of the 3.0 level.
  static constexpr VantorEnums::Language level3 =
      static_cast<VantorEnums::Language>(VantorEnums::LANG_XQUERY | VantorEnums::LANG_LEVEL_3);

  /// An unresolved call of the lexical QName `qname`, at the builder's location.
  XQFunctionCall* call(const char* qname, const std::vector<ASTNode*>& args = {}) {
    XPath2MemoryManager* mm = build.mm();
    const VectorOfASTNodes list(args.begin(), args.end(), VantorAllocator<ASTNode*>(mm));
    XQFunctionCall* node = new (mm) XQFunctionCall(mm->getPooledString(qname), &list, mm);
    node->setLocationInfo(build.location());
    return node;
  }
  /// The call resolved and typed.
  ASTNode* compiled(const char* qname, const std::vector<ASTNode*>& args = {}) {
    return build.compile(call(qname, args));
  }
  /// The items of the compiled call, as texts.
  Texts evalCall(const char* qname, const std::vector<ASTNode*>& args = {}) { return eval(compiled(qname, args)); }
  /// The one item of the compiled call, as UTF-16 (for texts UTF-8 cannot hold).
  std::u16string evalOne(const char* qname, const std::vector<ASTNode*>& args) {
    Result result = compiled(qname, args)->createResult(dynamic.get(), 0);
    const Item::Ptr item = result->next(dynamic.get());
    EXPECT_TRUE(item.notNull());
    EXPECT_TRUE(result->next(dynamic.get()).isNull());
    return item.isNull() ? u"<none>" : std::u16string(item->asString(dynamic.get()));
  }
  /// Integer literals, as one sequence.
  ASTNode* integers(const std::vector<const char*>& values) {
    std::vector<ASTNode*> members;
    for (const char* value : values) members.push_back(build.integer(value));
    return build.sequence(members);
  }
  /// A one-item expression of an xs:string whose text UTF-8 cannot spell (lone surrogates).
  ASTNode* units(const std::u16string& text) { return build.items({str(text.c_str())}); }
};

}  // namespace vt
