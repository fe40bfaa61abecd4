// xsl:analyze-string: the instruction's texts and contents plugged into the
// splitting that the analyze-string function shares.
#include <vantor/ast/XQAnalyzeString.hpp>

#include <vantor/ast/AnalyzeStringResult.hpp>
#include <vantor/ast/StaticType.hpp>
#include <vantor/ast/XQFunctionConversion.hpp>
#include <vantor/context/AutoContextInfoReset.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/runtime/ClosureResult.hpp>
#include <vantor/schema/SequenceType.hpp>

#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

// Runs xsl:analyze-string by supplying the base AnalyzeStringResult with the input, pattern and
// flags, and with a result for each stretch of the input. Resolution wraps the input in a
// conversion to one string, typing merges the analyses of the children, and createResult() puts
// the splitting into a closure. The contents for matching and non-matching stretches are run from
// getMatchResult(), each under a focus of its own.
XERCES_CPP_NAMESPACE_USE

namespace {

/// The string value of the first item of `expression`, pooled; null for none.
const XMLCh* firstText(const ASTNode* expression, DynamicContext* context) {
  // Only the first item is pulled, and further ones are ignored. The text is pooled because
  // callers use it after the item and the result are gone.
  Result result = expression->createResult(context, 0);
  const Item::Ptr item = result->next(context);
  if (item.isNull()) return nullptr;
  return context->getMemoryManager()->getPooledString(item->asString(context));
}

class XslAnalyzeStringResult : public AnalyzeStringResult {
public:
  explicit XslAnalyzeStringResult(const XQAnalyzeString* node) : AnalyzeStringResult(node), node_(node) {}

  // A missing input is handed on as null, unlike a missing pattern or missing flags, which become
  // the zero-length string.
  const XMLCh* getInput(DynamicContext* context) override { return firstText(node_->getExpression(), context); }
  /// No item: the zero-length pattern, which matches the zero-length string.
  const XMLCh* getPattern(DynamicContext* context) override {
    const XMLCh* pattern = firstText(node_->getRegex(), context);
    return pattern == nullptr ? XMLUni::fgZeroLenString : pattern;
  }
  const XMLCh* getFlags(DynamicContext* context) override {
    // Flags may be missing in two ways, as no expression at all or as an expression that yields no
    // item, and both mean the same.
    if (node_->getFlags() == nullptr) return XMLUni::fgZeroLenString;
    const XMLCh* flags = firstText(node_->getFlags(), context);
    return flags == nullptr ? XMLUni::fgZeroLenString : flags;
  }
  /// The content's result is created under the stretch's focus, which is
  /// where every expression reads its focus.
  Result getMatchResult(const XMLCh* substring, std::size_t position, std::size_t count, bool isMatch,
                        DynamicContext* context) override {
    // Inside the content the context item is the stretch as a string, while position() and last()
    // give the numbers passed in. The guard confines this focus to the call, so the stretch does
    // not leak into the caller's focus.
    AutoContextInfoReset focus(context);
    context->setContextSize(count);
    context->setContextPosition(position);
    context->setContextItem(context->getItemFactory()->createString(substring, context));
    return (isMatch ? node_->getMatch() : node_->getNonMatch())->createResult(context, 0);
  }

private:
  const XQAnalyzeString* node_;
};

}  // namespace

// The children start out null and must be set before staticResolution(), which follows all of them
// but the flags without a null check.
XQAnalyzeString::XQAnalyzeString(XPath2MemoryManager* mm)
  : XQAnalyzeString(nullptr, nullptr, nullptr, nullptr, nullptr, mm) {}

XQAnalyzeString::XQAnalyzeString(ASTNode* input, ASTNode* regex, ASTNode* flags, ASTNode* match, ASTNode* nonMatch,
                                 XPath2MemoryManager* mm)
  : ASTNodeImpl(ANALYZE_STRING, mm), input_(input), regex_(regex), flags_(flags), match_(match), nonMatch_(nonMatch) {}

XQAnalyzeString::~XQAnalyzeString() = default;

ASTNode* XQAnalyzeString::staticResolution(StaticContext* context) {
  XPath2MemoryManager* mm = context->getMemoryManager();
  SequenceType* oneString = new (mm)
      SequenceType(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, SchemaSymbols::fgDT_STRING, SequenceType::OCCURS_ONCE, mm);
  oneString->setLocationInfo(this);
  // The conversion is built around the unresolved input and resolves it as its own child, so
  // input_ must not be resolved separately first. Regex and flags get no such conversion, which is
  // why firstText() has to cope with an empty result for them.
  ASTNode* conversion = new (mm) XQFunctionConversion(input_, oneString, mm);
  conversion->setLocationInfo(this);
  input_ = conversion->staticResolution(context);
  regex_ = regex_->staticResolution(context);
  if (flags_ != nullptr) flags_ = flags_->staticResolution(context);
  match_ = match_->staticResolution(context);
  nonMatch_ = nonMatch_->staticResolution(context);
  return this;
}

ASTNode* XQAnalyzeString::staticTypingImpl(StaticContext*) {
  // Typing can run more than once, and without the clear the analyses of earlier runs would pile
  // up.
  staticAnalysis_.clear();
  staticAnalysis_.add(input_->getStaticAnalysis());
  staticAnalysis_.add(regex_->getStaticAnalysis());
  if (flags_ != nullptr) staticAnalysis_.add(flags_->getStaticAnalysis());
  staticAnalysis_.add(match_->getStaticAnalysis());
  staticAnalysis_.add(nonMatch_->getStaticAnalysis());
  StaticType& type = staticAnalysis_.getStaticType();
  // Set after the analyses are merged, because the instruction returns only items of the two
  // contents: input, regex and flags count for what they use, not for the type.
  type = match_->getStaticAnalysis().getStaticType();
  type.typeConcat(nonMatch_->getStaticAnalysis().getStaticType());
  // How many stretches there are is known only at run time, and there may be none, so the lower
  // bound falls to 0 even when both contents always return an item.
  type.multiply(0, StaticType::UNLIMITED);
  return this;
}

Result XQAnalyzeString::createResult(DynamicContext* context, int) const {
  // The closure is given the analysis that staticTypingImpl() filled, so the instruction must be
  // typed before it is run.
  return ClosureResult::create(staticAnalysis_, context, new XslAnalyzeStringResult(this));
}
