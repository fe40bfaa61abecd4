// fn:normalize-unicode.
#include <vantor/functions/string/FunctionNormalizeUnicode.hpp>

#include "UnicodeText.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/items/ATStringOrDerived.hpp>
#include <vantor/utils/UnicodeTransformer.hpp>
#include <vantor/utils/XPath2Utils.hpp>

#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <string>

// Brings a string into the Unicode normalization form named by the second argument, or NFC when
// there is none. The name is upper-cased, trimmed and looked up in a small table of transforms,
// and the match is run by transformedString. Any name outside the table raises FOCH0003.
XERCES_CPP_NAMESPACE_USE

const XMLCh FunctionNormalizeUnicode::name[] = u"normalize-unicode";
const char FunctionNormalizeUnicode::signature[] =
    "($arg as xs:string?, $normalizationForm as xs:string) as xs:string";
const XMLCh FunctionNormalizeUnicode::fg_NFC[] = u"NFC";
const XMLCh FunctionNormalizeUnicode::fg_NFD[] = u"NFD";
const XMLCh FunctionNormalizeUnicode::fg_NFKC[] = u"NFKC";
const XMLCh FunctionNormalizeUnicode::fg_NFKD[] = u"NFKD";
const XMLCh FunctionNormalizeUnicode::fg_fully[] = u"FULLY-NORMALIZED";

namespace {

const XMLCh operation[] = u"FunctionNormalizeUnicode::createSequence";

bool isSpace(XMLCh c) {
  return c == 0x20 || c == 0x9 || c == 0xA || c == 0xD;
}

// The form name without its surrounding whitespace; empty when nothing else is left.
std::u16string trimmed(const XMLCh* form) {
  // A null pointer counts as an empty name, since a string cannot be built from one.
  std::u16string text = form != nullptr ? form : u"";
  const std::size_t first = text.find_first_not_of(u" \t\n\r");
  if (first == std::u16string::npos) return std::u16string();
  // The loop needs no lower bound: a character that is not whitespace is known to exist and stops
  // it. For " NFC " first is 1 and last ends at 4, leaving three characters.
  std::size_t last = text.size();
  while (isSpace(text[last - 1])) --last;
  return text.substr(first, last - first);
}

}  // namespace

FunctionNormalizeUnicode::FunctionNormalizeUnicode(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionNormalizeUnicode::~FunctionNormalizeUnicode() = default;

Sequence FunctionNormalizeUnicode::createSequence(DynamicContext* context, int) const {
  XPath2MemoryManager* mm = context->getMemoryManager();
  ItemFactory* factory = context->getItemFactory();
  const Item::Ptr item = getParamNumber(1, context)->next(context);
  // Returns before the form is read, so a wrong form name goes unreported for an empty argument.
  if (item.isNull()) return Sequence(factory->createString(XMLUni::fgZeroLenString, context), mm);
  const XMLCh* text = item->asString(context);

  std::u16string form = fg_NFC;
  if (getNumArgs() > 1) {
    const Item::Ptr formItem = getParamNumber(2, context)->next(context);
    // Upper-casing makes the lookup ignore case, so " nfc " works like "NFC". trimmed returns a
    // copy of its own.
    form = trimmed(XPath2Utils::toUpper(formItem->asString(context), mm));
    // A form that is empty or all whitespace asks for no normalization, and the text comes back as
    // it was.
    if (form.empty()) return Sequence(factory->createString(text, context), mm);
  }

  const struct {
    const XMLCh* name;
    UnicodeTransform transform;
  } forms[] = {
      {fg_NFC, &UnicodeTransformer::normalizeC},
      {fg_NFD, &UnicodeTransformer::normalizeD},
      {fg_NFKC, &UnicodeTransformer::normalizeKC},
      {fg_NFKD, &UnicodeTransformer::normalizeKD},
  };
  // Stays null when no name matches, which is how the error case below is told apart.
  UnicodeTransform transform = nullptr;
  for (const auto& known : forms) {
    if (form == known.name) transform = known.transform;
  }
  if (transform == nullptr) {
    // FULLY-NORMALIZED is a known name without a table entry, so it gets a message of its own
    // under the same error code.
    const XMLCh* reason = form == fg_fully ? u"Unsupported normalization form [err:FOCH0003]"
                                           : u"Invalid normalization form [err:FOCH0003]";
    VANTOR_RAISE(FunctionException, operation, reason, this);
  }
  return Sequence(transformedString(text, transform, context, this, operation), mm);
}
