// fn:regex-group.
#include <vantor/functions/regex/FunctionRegexGroup.hpp>

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/context/RegexGroupStore.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/items/Numeric.hpp>

#include <xercesc/util/XMLUni.hpp>

#include <climits>

// Returns the text of a numbered group of the current regex match, read from the RegexGroupStore
// of the dynamic context. Where there is nothing to return, because of a missing store, a negative
// or too large number or a group without text, the answer is a zero-length string and not the
// empty sequence. The result depends on the store, so static typing keeps the call from being
// folded.
XERCES_CPP_NAMESPACE_USE

const XMLCh FunctionRegexGroup::name[] = u"regex-group";
const char FunctionRegexGroup::signature[] = "($group-number as xs:integer) as xs:string";

namespace {

// The group index written in `digits`, or -1 when it is too large for any match to have it.
int groupIndex(const XMLCh* digits) {
  long long index = 0;
  for (; *digits != 0; ++digits) {
    // Passes over a sign. The caller has already turned negative numbers away.
    if (*digits < u'0' || *digits > u'9') continue;
    index = index * 10 + (*digits - u'0');
    // Tested after each digit, so index is at most INT_MAX before the next multiplication and
    // cannot overflow a long long. 2147483647 is accepted and 2147483648 gives -1.
    if (index > INT_MAX) return -1;
  }
  return static_cast<int>(index);
}

}  // namespace

FunctionRegexGroup::FunctionRegexGroup(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionRegexGroup::~FunctionRegexGroup() = default;

ASTNode* FunctionRegexGroup::staticTypingImpl(StaticContext* context) {
  staticAnalysis_.clearExceptType();
  // A call with a literal number looks constant, yet its value changes from one match to the next.
  staticAnalysis_.forceNoFolding(true);
  calculateSRCForArguments(context, false);
  return this;
}

Sequence FunctionRegexGroup::createSequence(DynamicContext* context, int) const {
  XPath2MemoryManager* mm = context->getMemoryManager();
  ItemFactory* factory = context->getItemFactory();
  const Item::Ptr empty = factory->createString(XMLUni::fgZeroLenString, context);
  const RegexGroupStore* groups = context->getRegexGroupStore();
  if (groups == nullptr) return Sequence(empty, mm);
  // The conversion to xs:integer guarantees one integer.
  const Item::Ptr item = getParamNumber(1, context)->next(context);
  const Numeric* number = static_cast<const Numeric*>(item.get());
  // Has to be tested on the number itself, because groupIndex skips the minus sign and would read
  // -1 as group 1.
  if (number->isNegative()) return Sequence(empty, mm);
  const int index = groupIndex(number->asString(context));
  // The -1 for a too large number is not passed to getGroup but treated like a group without text.
  const XMLCh* group = index < 0 ? nullptr : groups->getGroup(index);
  if (group == nullptr) return Sequence(empty, mm);
  return Sequence(factory->createString(group, context), mm);
}
