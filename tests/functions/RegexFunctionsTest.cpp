// The regular-expression functions fn:matches, fn:replace, fn:tokenize and
// fn:regex-group, vantor:analyze-string, and the compiled pattern of their base.
#include <vantor/context/RegexGroupStore.hpp>
#include <vantor/context/VariableTypeStore.hpp>
#include <vantor/functions/FunctionSignature.hpp>
#include <vantor/functions/regex/FunctionMatches.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>

#include "functions/LibraryFunctionTest.hpp"
#include "functions/SignatureText.hpp"
#include "support/TestItems.hpp"

#include <vantor/utils/XPathRegex.hpp>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using vt::Args;
using vt::B;

/// A function item of the given signature whose calls a test answers.
class CallbackFunction : public vt::SignatureOnlyFunction {
public:
  using Body = std::function<Result(const VectorOfResults&, DynamicContext*)>;
  // The signature is handed on as a pointer and not copied here, so it has to outlive the function
  // item.
  CallbackFunction(const FunctionSignature* signature, Body body)
    : SignatureOnlyFunction(signature), body_(std::move(body)) {}
  // Each call goes straight to the body, which therefore decides what the arguments mean and when
  // they are read; the location is ignored.
  Result execute(const VectorOfResults& args, DynamicContext* context, const LocationInfo*) const override {
    return body_(args, context);
  }

private:
  // Whatever the body captures by pointer or reference must live as long as this item can be
  // called.
  Body body_;
};

/// The groups of a made-up match.
class FixedGroups : public RegexGroupStore {
public:
  explicit FixedGroups(std::map<int, std::u16string> groups) : groups_(std::move(groups)) {}
  // An absent index, negative ones included, gives null, which keeps a missing group apart from a
  // group that matched the empty string. The returned pointer leads into the map and is good only
  // while this object lives.
  const XMLCh* getGroup(int index) const override {
    const auto found = groups_.find(index);
    return found == groups_.end() ? nullptr : found->second.c_str();
  }

private:
  std::map<int, std::u16string> groups_;
};

class RegexFunctionsTest : public vt::LibraryFunctionTest {
protected:
  /// A variable reference of type xs:string whose value is `text` when the
  /// call runs, so that it is not a constant.
  ASTNode* computed(const char* name, const char16_t* text) {
    XPath2MemoryManager* mm = context.getMemoryManager();
    // The declaration receives this analysis by reference, so it is kept in the fixture and not in
    // a local.
    StaticAnalysis& analysis = variableTypes_.emplace_back(mm);
    // Exactly one string: the compiler knows the type and the count but not the value, so pattern
    // checks have to wait for the run.
    analysis.getStaticType() = StaticType(StaticType::STRING_TYPE, 1, 1);
    // The declaration serves compilation and the external variable set next serves the run. Both
    // are needed, under the same name.
    context.getVariableTypeStore()->declareGlobalVar(nullptr, mm->getPooledString(name), analysis, nullptr);
    dynamic->setExternalVariable(nullptr, mm->getPooledString(name), Result(str(text)));
    return build.variable(name);
  }

  /// An action for analyze-string that records each call as "text:isMatch"
  /// followed by the groups 1 to 3 of the group store ("-" for none), and
  /// returns the record as its one string.
  Item::Ptr recordingAction(std::vector<std::string>* calls) {
    XPath2MemoryManager* mm = context.getMemoryManager();
    FunctionSignature* signature = parseSignatureText(mm->getPooledString("($s, $m) as item()*"), mm);
    // The signature comes from parsed text, so its types are resolved before the function item is
    // built on it.
    signature->staticResolution(&context);
    return Item::Ptr(new CallbackFunction(signature, [this, calls](const VectorOfResults& args, DynamicContext* ctx) {
      // The first argument is the stretch of text and the second tells whether it matched. Each is
      // read as exactly one item.
      std::string call = vt::utf8(args[0]->next(ctx)->asString(ctx)) + ":" + vt::utf8(args[1]->next(ctx)->asString(ctx));
      for (int group = 1; group <= 3; ++group) {
        // The store is asked during the call, because the groups belong to the current match and
        // the store is gone from the context after the evaluation.
        const XMLCh* text = ctx->getRegexGroupStore()->getGroup(group);
        call += text == nullptr ? std::string(" -") : " " + vt::utf8(text);
      }
      calls->push_back(call);
      // Widening char by char is right only for ASCII, which the texts recorded in these tests
      // are.
      const std::u16string record = u"[" + std::u16string(call.begin(), call.end()) + u"]";
      return Result(str(record.c_str()));
    }));
  }

  // A deque keeps references to its elements valid when more are added at the end. A vector could
  // move the earlier analyses while declared variables still refer to them.
  std::deque<StaticAnalysis> variableTypes_;
};

TEST_F(RegexFunctionsTest, MatchesWithFlags) {
  // A pattern may match anywhere in the input, and an empty input counts as the empty string, so
  // "^$" matches it. Without flags the dot does not cross a line end and the anchors hold only at
  // the ends of the whole text; s and m lift these limits one by one. With x the blanks in "a b c"
  // are removed, leaving "abc". Repeated flags such as "imsxii" are accepted.
  run("matches", {
      {"empty input", [](B& b) { return Args{b.sequence(), b.string("^$")}; }, {"true"}},
      {"empty pattern", [](B& b) { return Args{b.string("abc"), b.string("")}; }, {"true"}},
      {"anywhere", [](B& b) { return Args{b.string("abc"), b.string("b")}; }, {"true"}},
      {"case", [](B& b) { return Args{b.string("abc"), b.string("B")}; }, {"false"}},
      {"i", [](B& b) { return Args{b.string("abc"), b.string("B"), b.string("i")}; }, {"true"}},
      {"dot stops at a line end", [](B& b) { return Args{b.string("a\nb"), b.string("a.b")}; }, {"false"}},
      {"s", [](B& b) { return Args{b.string("a\nb"), b.string("a.b"), b.string("s")}; }, {"true"}},
      {"anchors at the ends", [](B& b) { return Args{b.string("a\nb"), b.string("^b$")}; }, {"false"}},
      {"m", [](B& b) { return Args{b.string("a\nb"), b.string("^b$"), b.string("m")}; }, {"true"}},
      {"x", [](B& b) { return Args{b.string("abc"), b.string("a b c"), b.string("x")}; }, {"true"}},
      {"back-reference", [](B& b) { return Args{b.string("abab"), b.string("^(ab)\\1$")}; }, {"true"}},
      {"back-reference miss", [](B& b) { return Args{b.string("abba"), b.string("^(ab)\\1$")}; }, {"false"}},
      {"every flag, twice", [](B& b) { return Args{b.string("A"), b.string("a"), b.string("imsxii")}; }, {"true"}},
  });
  // The boolean is also asked of the node directly, a separate way to the answer that does not go
  // through a result sequence.
  const ASTNode* node = compiled("matches", {build.string("abc"), build.string("b")});
  EXPECT_EQ(node->boolResult(dynamic.get()), BoolResult::True);
}

TEST_F(RegexFunctionsTest, ConstantPatternErrorsComeWhenTheQueryIsPrepared) {
  // The operation column pins down which method raises the error, here the static typing of each
  // function. The tokenize row with empty input must fail as well: a constant pattern is checked
  // whatever the input is. Flags are case-sensitive, so "I" is refused.
  const struct {
    const char* qname;
    std::vector<const char*> args;
    const char* code;
    const char* operation;
  } cases[] = {
      {"matches", {"abc", "("}, "FORX0002", "FunctionMatches::staticTypingImplSequence"},
      {"matches", {"abc", "b", "g"}, "FORX0001", "FunctionMatches::staticTypingImplSequence"},
      {"matches", {"abc", "b", "I"}, "FORX0001", "FunctionMatches::staticTypingImplSequence"},
      {"replace", {"abc", "(", "x"}, "FORX0002", "FunctionReplace::staticTypingImpl"},
      {"tokenize", {"", "("}, "FORX0002", "FunctionTokenize::staticTypingImpl"},
      {"tokenize", {"a", "x*"}, "FORX0003", "FunctionTokenize::staticTypingImpl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.qname) + " " + c.args[1]);
    std::vector<ASTNode*> args;
    for (const char* text : c.args) args.push_back(build.string(text));
    // The call is built outside the lambda, so an error caught below can only come from compiling
    // it.
    XQFunctionCall* node = call(c.qname, args);
    const vt::RaisedError error = vt::raised([&] { build.compile(node); });
    EXPECT_EQ(error.code, c.code);
    EXPECT_EQ(error.operation, c.operation);
    EXPECT_EQ(error.type, "FunctionException");
  }
  EXPECT_EQ(vt::errorReason([&] { compiled("matches", {build.string("a"), build.string("b"), build.string("q")}); }),
            "Invalid regular expression flags [err:FORX0001].");
  // The middle of this message describes the syntax error and is left open; only the start and the
  // 15 characters of " [err:FORX0002]" are fixed.
  const std::string reason = vt::errorReason([&] { compiled("matches", {build.string("a"), build.string("(")}); });
  EXPECT_EQ(reason.rfind("Invalid regular expression: ", 0), 0u) << reason;
  EXPECT_EQ(reason.substr(reason.size() - 15), " [err:FORX0002]");
}

TEST_F(RegexFunctionsTest, ConstantPatternThatFailsToEvaluateWaitsForTheRun) {
  ASTNode* node = compiled("matches", {build.string("abc"), build.throwing("TEST0001")});
  // The failed attempt leaves no compiled pattern behind and reports nothing yet. The error
  // belongs to the pattern argument and must surface with its own code when the call runs.
  EXPECT_EQ(static_cast<const RegExpFunction*>(node)->getRegExp(), nullptr);
  EXPECT_EQ(vt::errorCode([&] { eval(node); }), "TEST0001");
}

TEST_F(RegexFunctionsTest, ComputedPatternErrorsComeWhenTheCallRuns) {
  // The same "(" as in a constant pattern gets through compilation here, because its value is
  // unknown until the run. The operation checked below moves accordingly from static typing to
  // createSequence.
  ASTNode* node = compiled("matches", {build.string("abc"), computed("p", u"(")});
  const vt::RaisedError error = vt::raised([&] { eval(node); });
  EXPECT_EQ(error.code, "FORX0002");
  EXPECT_EQ(error.operation, "FunctionMatches::createSequence");

  // With an empty input the computed pattern is not looked at, so the malformed "(" goes
  // unnoticed. A constant one fails even then.
  run("tokenize", {
      {"empty input skips the pattern", [this](B& b) { return Args{b.string(""), computed("q", u"(")}; }, {}},
      {"computed empty match", [this](B& b) { return Args{b.string("a"), computed("r", u"x*")}; }, {}, "FORX0003"},
      {"computed flags", [this](B& b) { return Args{b.string("a"), b.string("a"), computed("f", u"z")}; }, {},
       "FORX0001"},
  });
  run("replace", {
      {"computed empty match", [this](B& b) { return Args{b.string("a"), computed("s", u"x*"), b.string("y")}; }, {},
       "FORX0003"},
  });
}

TEST_F(RegexFunctionsTest, ReplaceWithGroupsAndEscapes) {
  // Groups are numbered by their opening parentheses: in "((a)(b))|(A)" group 1 is "ab" and group
  // 4 is "A", and the one that took no part is replaced by nothing, giving "x[ab|]y[|A]". "$12"
  // with a single group means group 1 followed by the character 2, so "xa" becomes "xa2", while
  // "$2" has no shorter reading and yields nothing. An empty input gives one empty string, not an
  // empty sequence.
  run("replace", {
      {"plain", [](B& b) { return Args{b.string("abcb"), b.string("b"), b.string("x")}; }, {"axcx"}},
      {"whole match", [](B& b) { return Args{b.string("abc"), b.string("b"), b.string("[$0]")}; }, {"a[b]c"}},
      {"groups", [](B& b) { return Args{b.string("abcd"), b.string("(b)(c)"), b.string("$2$1")}; }, {"acbd"}},
      {"group that took no part",
       [](B& b) { return Args{b.string("xabyA"), b.string("((a)(b))|(A)"), b.string("[$1|$4]")}; }, {"x[ab|]y[|A]"}},
      {"digits after the last group", [](B& b) { return Args{b.string("xa"), b.string("(a)"), b.string("$12")}; },
       {"xa2"}},
      {"group beyond the pattern", [](B& b) { return Args{b.string("xa"), b.string("(a)"), b.string("[$2]")}; },
       {"x[]"}},
      {"escaped dollar", [](B& b) { return Args{b.string("abc"), b.string("b"), b.string("\\$")}; }, {"a$c"}},
      {"escaped backslash", [](B& b) { return Args{b.string("abc"), b.string("b"), b.string("\\\\")}; }, {"a\\c"}},
      {"i", [](B& b) { return Args{b.string("ABC"), b.string("b"), b.string("x"), b.string("i")}; }, {"AxC"}},
      {"x", [](B& b) { return Args{b.string("abc"), b.string("b c"), b.string("x"), b.string("x")}; }, {"ax"}},
      {"empty input", [](B& b) { return Args{b.sequence(), b.string("b"), b.string("x")}; }, {""}},
      {"empty match", [](B& b) { return Args{b.string("abc"), b.string("x*"), b.string("y")}; }, {}, "FORX0003"},
  });
  // A dollar needs a digit after it and a backslash needs a dollar or another backslash, so either
  // one at the very end is refused too. The literals are C++ source: "x\\" is an x and one
  // backslash.
  const struct {
    const char* replacement;
    const char* reason;
  } refused[] = {
      {"$", "Invalid replacement pattern - '$' without following digit [err:FORX0004]"},
      {"a$b", "Invalid replacement pattern - '$' without following digit [err:FORX0004]"},
      {"\\x", "Invalid replacement pattern - '\\' without following '$' or '\\' [err:FORX0004]"},
      {"x\\", "Invalid replacement pattern - '\\' without following '$' or '\\' [err:FORX0004]"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.replacement);
    // The replacement is checked before any matching: the input need not match.
    EXPECT_EQ(vt::errorReason([&] {
                evalCall("replace", {build.string("abc"), build.string("z"), build.string(r.replacement)});
              }),
              r.reason);
  }
}

TEST_F(RegexFunctionsTest, TokenizeCutsAtMatches) {
  // An absent or zero-length input gives no tokens at all, not one empty token. Two separators in
  // a row do give an empty token between them, as in "a,,b", unless the pattern takes the whole
  // run at once, as "\\s+" does.
  run("tokenize", {
      {"empty", [](B& b) { return Args{b.sequence(), b.string(",")}; }, {}},
      {"zero-length", [](B& b) { return Args{b.string(""), b.string(",")}; }, {}},
      {"two", [](B& b) { return Args{b.string("a,b"), b.string(",")}; }, {"a", "b"}},
      {"empty token between", [](B& b) { return Args{b.string("a,,b"), b.string(",")}; }, {"a", "", "b"}},
      {"runs", [](B& b) { return Args{b.string("a  b c"), b.string("\\s+")}; }, {"a", "b", "c"}},
      {"i", [](B& b) { return Args{b.string("aXbxc"), b.string("x"), b.string("i")}; }, {"a", "b", "c"}},
      {"no match", [](B& b) { return Args{b.string("abc"), b.string(",")}; }, {"abc"}},
  });
}

TEST_F(RegexFunctionsTest, RegexGroupReadsTheCurrentMatch) {
  // No store is set at this point, which must read as an empty string and not as an error.
  run("regex-group", {
      {"outside a match", [](B& b) { return Args{b.integer("1")}; }, {""}},
  });
  const FixedGroups groups({{0, u"ab"}, {1, u"a"}});
  // The context is given only the address of the local store, so it has to be taken out again
  // before the test ends.
  dynamic->setRegexGroupStore(&groups);
  run("regex-group", {
      {"whole match", [](B& b) { return Args{b.integer("0")}; }, {"ab"}},
      {"first group", [](B& b) { return Args{b.integer("1")}; }, {"a"}},
      {"beyond the groups", [](B& b) { return Args{b.integer("2")}; }, {""}},
      {"negative", [](B& b) { return Args{b.integer("-1")}; }, {""}},
      // 2^32 + 1 must not wrap round to group 1.
      {"huge", [](B& b) { return Args{b.integer("4294967297")}; }, {""}},
  });
  dynamic->setRegexGroupStore(nullptr);
  // The result depends on the current match even when the argument is constant. Folding the call
  // at compile time would freeze it to the empty string of a moment without a match.
  EXPECT_TRUE(compiled("regex-group", {build.integer("1")})->getStaticAnalysis().isNoFoldingForced());
}

TEST_F(RegexFunctionsTest, ConstantPatternIsCompiledOnceAndCopied) {
  const RegExpFunction* node =
      static_cast<const RegExpFunction*>(compiled("matches", {build.string("AB"), build.string("b"), build.string("i")}));
  // An assertion that stops the test, since the lines below rely on a compiled pattern being
  // there.
  ASSERT_NE(node->getRegExp(), nullptr);
  EXPECT_EQ(vt::utf8(node->getPattern()), "b");
  EXPECT_EQ(vt::utf8(node->getFlags()), "i");
  // Asking twice must give the same object, not a fresh compilation for each caller.
  EXPECT_EQ(node->getRegExp(), node->getRegExp());

  XPath2MemoryManager* mm = context.getMemoryManager();
  // The copies need no arguments, because only the pattern, the flags and the compiled expression
  // are looked at.
  const VectorOfASTNodes none{VantorAllocator<ASTNode*>(mm)};
  FunctionMatches* copy = new (mm) FunctionMatches(none, mm);
  copy->copyRegExp(node, mm);
  ASSERT_NE(copy->getRegExp(), nullptr);
  // The copy gets an expression of its own, so it does not depend on the node it was taken from.
  EXPECT_NE(copy->getRegExp(), node->getRegExp());
  EXPECT_EQ(vt::utf8(copy->getPattern()), "b");
  // The pattern is "b", so "xB" matches only if the i flag came across with it.
  EXPECT_TRUE(copy->getRegExp()->matches(u"xB", nullptr));

  // A call whose pattern is computed has nothing to copy.
  const RegExpFunction* computedNode =
      static_cast<const RegExpFunction*>(compiled("matches", {build.string("a"), computed("c", u"a")}));
  EXPECT_EQ(computedNode->getRegExp(), nullptr);
  FunctionMatches* empty = new (mm) FunctionMatches(none, mm);
  empty->copyRegExp(computedNode, mm);
  EXPECT_EQ(empty->getRegExp(), nullptr);
  // A call without a prepared pattern must still work by compiling it during the run.
  EXPECT_EQ(eval(computedNode), Texts{"true"});
}

TEST_F(RegexFunctionsTest, AnalyzeStringCallsTheActionPerStretch) {
  std::vector<std::string> calls;
  // The input is cut into a, b, ca and b, and the action is called for matching and non-matching
  // stretches alike, in input order. Its results are joined in that order. The pattern has no
  // groups, so each record ends in three dashes.
  EXPECT_EQ(evalCall("vantor:analyze-string",
                     {build.string("abcab"), build.string("b"), build.items({recordingAction(&calls)})}),
            (Texts{"[a:false - - -]", "[b:true - - -]", "[ca:false - - -]", "[b:true - - -]"}));
  EXPECT_EQ(calls.size(), 4u);
  // After the evaluation the context must not keep a pointer to the store of the last match.
  EXPECT_EQ(dynamic->getRegexGroupStore(), nullptr);

  calls.clear();
  // When the match covers the whole input there are no empty stretches before or after it, so the
  // action is called once.
  EXPECT_EQ(evalCall("vantor:analyze-string",
                     {build.string("b"), build.string("b"), build.items({recordingAction(&calls)})}),
            Texts{"[b:true - - -]"});

  // Nested groups, and a group that takes no part in the match.
  calls.clear();
  evalCall("vantor:analyze-string",
           {build.string("xabyA"), build.string("((a)(b))|(A)"), build.items({recordingAction(&calls)})});
  // The dashes for "y" show that the groups of the match "ab" do not linger. For "A" only group 4
  // took part, and the record covers groups 1 to 3, so it shows dashes as well.
  EXPECT_EQ(calls, (std::vector<std::string>{"x:false - - -", "ab:true ab a b", "y:false - - -", "A:true - - -"}));

  calls.clear();
  evalCall("vantor:analyze-string",
           {build.string("aB"), build.string("b"), build.items({recordingAction(&calls)}), build.string("i")});
  EXPECT_EQ(calls, (std::vector<std::string>{"a:false - - -", "B:true - - -"}));
}

TEST_F(RegexFunctionsTest, AnalyzeStringChecksBeforeCallingTheAction) {
  std::vector<std::string> calls;
  // An empty code stands for a call that raises nothing. The pattern is checked before the input
  // is looked at: "x*" fails even for an empty input, while "b" with an empty input simply returns
  // nothing. The codes differ from the FORX ones that matches, replace and tokenize give for the
  // same mistakes.
  const struct {
    const char* label;
    bool emptyInput;
    const char* pattern;
    const char* flags;
    const char* code;
  } cases[] = {
      {"empty input", true, "b", "", ""},
      {"empty match", false, "x*", "", "XTDE1150"},
      {"empty match, empty input", true, "x*", "", "XTDE1150"},
      {"bad pattern", false, "(", "", "XTDE1140"},
      {"bad flag", false, "b", "g", "XTDE1145"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The cast gives both branches of the conditional one pointer type.
    ASTNode* input = c.emptyInput ? static_cast<ASTNode*>(build.sequence()) : build.string("abc");
    // Compiling happens outside the capture below, so even these constant patterns must not raise
    // before the call runs.
    ASTNode* node = compiled("vantor:analyze-string", {input, build.string(c.pattern), build.items({recordingAction(&calls)}),
                                                       build.string(c.flags)});
    // The inner check counts only when nothing is raised; an exception leaves the lambda before
    // the comparison.
    const vt::RaisedError error = vt::raised([&] { EXPECT_EQ(eval(node), Texts{}); });
    EXPECT_EQ(error.code, c.code);
    if (error.raised) {
      EXPECT_EQ(error.type, "ASTException");
    }
  }
  // The record is shared by all cases, so one look at the end proves that no case reached the
  // action.
  EXPECT_TRUE(calls.empty());
}

TEST_F(RegexFunctionsTest, AnalyzeStringIsTypedByItsAction) {
  XPath2MemoryManager* mm = context.getMemoryManager();
  // The type of a function with two parameters that returns exactly one string.
  const StaticType action(mm, 2, StaticType(StaticType::STRING_TYPE, 1, 1), 1, 1);
  ASTNode* typed = compiled("vantor:analyze-string", {build.string("a"), build.string("a"), build.ofType(action)});
  // Each call returns one string but the number of stretches is unknown before the run, hence any
  // number of strings.
  EXPECT_EQ(typeText(typed), "xs:string*");
  ASTNode* untyped = compiled("vantor:analyze-string",
                              {build.string("a"), build.string("a"), build.ofType(StaticType(StaticType::FUNCTION_TYPE))});
  // A plain function type says nothing about what the action returns, so the result can only be
  // typed as any items.
  EXPECT_EQ(typeText(untyped), "item()*");
}

}  // namespace
