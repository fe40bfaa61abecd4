// The fixture of the operator tests: the expression fixture with builders
// for operator nodes and a reader of an operator's boolean answer.
#pragma once

#include <vantor/context/Collation.hpp>
#include <vantor/context/CollationHelper.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/operators/XQOperator.hpp>

#include "ast/ExpressionTest.hpp"

#include <xercesc/util/XMLString.hpp>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vt {

/// Compares strings ignoring the case of ASCII letters.
class CaseBlindCollation : public CollationHelper {
public:
  const XMLCh* getCollationName() const override { return u"urn:case-blind"; }
  int compare(const XMLCh* a, const XMLCh* b) const override {
    return XERCES_CPP_NAMESPACE::XMLString::compareIString(a, b);
  }
};

class OperatorTest : public ExpressionTest {
protected:
  /// An unresolved operator of class `T` over `operands`, at the builder's
  /// location; `extra` are the constructor's own leading parameters.
  template <class T, class... Extra>
  T* op(const std::vector<ASTNode*>& operands, Extra&&... extra) {
    VectorOfASTNodes args{VantorAllocator<ASTNode*>(build.mm())};
    args.assign(operands.begin(), operands.end());
    T* node = new (build.mm()) T(std::forward<Extra>(extra)..., args, build.mm());
    node->setLocationInfo(build.location());
    return node;
  }

  /// The case-blind collation, registered with the context on first use.
  Collation* caseBlind() {
    if (caseBlind_ == nullptr) {
      caseBlind_ = context.getMemoryManager()->createCollation(&caseBlindHelper_);
      context.addCollation(caseBlind_);
    }
    return caseBlind_;
  }

  /// A value of the XML Schema type `type` from ASCII text.
  AnyAtomicType::Ptr atom(const char* type, const char* text) {
    const std::string ascii = text;
    const Item::Ptr made = value(type, std::u16string(ascii.begin(), ascii.end()).c_str());
    return AnyAtomicType::Ptr(static_cast<const AnyAtomicType*>(made.get()));
  }

  /// The value behind a static type that admits every atomic value, so that
  /// only evaluation can tell what it is; a null `type` gives no item.
  ASTNode* atomicAtRunTime(const char* type, const char* text) {
    if (type == nullptr) return build.items({}, nullptr, StaticType(StaticType::ANY_ATOMIC_TYPE, 0, 1));
    return build.items({atom(type, text)}, nullptr, StaticType(StaticType::ANY_ATOMIC_TYPE));
  }
  /// An xs:untypedAtomic value, as a schema-less node atomizes.
  ASTNode* untyped(const char16_t* text) {
    return build.items({factory()->createUntypedAtomic(text, dynamic.get())}, nullptr,
                       StaticType(StaticType::UNTYPED_ATOMIC_TYPE));
  }

  /// What `evaluate` gives, or "error: <reason>" for the query error it raises.
  static std::string orError(const std::function<std::string()>& evaluate) {
    std::string result;
    const std::string reason = errorReason([&] { result = evaluate(); });
    return reason.empty() ? result : "error: " + reason;
  }
  /// The first item of the compiled node's value, as "type:text" when
  /// `typed`; "()" for none; or the error compiling or evaluating raises.
  std::string outcome(ASTNode* node, bool typed = true) {
    return orError([&] {
      ASTNode* compiled = build.compile(node);
      const Texts items = typed ? evalTyped(compiled) : eval(compiled);
      return items.empty() ? std::string("()") : items.front();
    });
  }

  /// "true", "false" or "empty".
  std::string answer(const ASTNode* node) {
    const BoolResult result = node->boolResult(dynamic.get());
    return result == BoolResult::Null ? "empty" : result == BoolResult::True ? "true" : "false";
  }

private:
  CaseBlindCollation caseBlindHelper_;
  Collation* caseBlind_ = nullptr;
};

}  // namespace vt
