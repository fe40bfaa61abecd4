// fn:resolve-uri, through Xerces-C's URI syntax and resolution.
#include <vantor/functions/uri/FunctionResolveURI.hpp>

#include <vantor/ast/XQLiteral.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUri.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <cstddef>
#include <string>

XERCES_CPP_NAMESPACE_USE

const XMLCh FunctionResolveURI::name[] = u"resolve-uri";
const char FunctionResolveURI::signature[] = "($relative as xs:string?, $base as xs:string) as xs:anyURI?";

namespace {

const XMLCh evaluation[] = u"FunctionResolveURI::createSequence";

bool isSchemeChar(XMLCh c, bool first) {
  const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
  if (first) return letter;
  return letter || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
}

/// A complete URI needs no base. Xerces-C also accepts a bare fragment
/// ("#frag") without one, which is still a reference to resolve, so the
/// scheme is required as well.
bool isAbsolute(const XMLCh* uri) {
  std::size_t i = 0;
  while (uri[i] != 0 && isSchemeChar(uri[i], i == 0)) ++i;
  return i > 0 && uri[i] == u':' && XMLUri::isValidURI(/*haveBaseURI=*/false, uri);
}

/// The reference resolved against the base, as text the item factory reads;
/// both are known to be valid URI syntax.
AnyAtomicType::Ptr resolved(const XMLCh* relative, const XMLCh* base, DynamicContext* context,
                            const LocationInfo* location) {
  try {
    const XMLUri baseURI(base, XMLPlatformUtils::fgMemoryManager);
    const XMLUri result(&baseURI, relative, XMLPlatformUtils::fgMemoryManager);
    // Xerces-C lowers the scheme it takes from the base; the base's own spelling stands.
    std::u16string text(result.getUriText());
    const std::size_t schemeLength = XMLString::indexOf(base, u':');
    if (text.size() > schemeLength && XMLString::compareNIString(text.c_str(), base, schemeLength) == 0)
      text.replace(0, schemeLength, base, schemeLength);
    return context->getItemFactory()->createAnyURI(text.c_str(), context);
  } catch (const XMLException&) {
    VANTOR_RAISE(FunctionException, evaluation, u"Relative URI base argument to resolve-uri [err:FORG0009]", location);
  }
}

}  // namespace

FunctionResolveURI::FunctionResolveURI(const VectorOfASTNodes& args, XPath2MemoryManager* mm)
  : XQFunction(name, signature, args, mm) {}

FunctionResolveURI::~FunctionResolveURI() = default;

ASTNode* FunctionResolveURI::staticResolution(StaticContext* context) {
  if (getNumArgs() == 1) {
    const XMLCh* base = context->getBaseURI();
    if (base == nullptr) {
      VANTOR_RAISE(StaticErrorException, u"FunctionResolveURI::staticResolution",
                   u"Base uri undefined in the static context [err:FONS0005]", this);
    }
    XPath2MemoryManager* mm = getMemoryManager();
    XQLiteral* literal = new (mm) XQLiteral(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, SchemaSymbols::fgDT_STRING, base,
                                            AnyAtomicType::AOT_STRING, mm);
    literal->setLocationInfo(this);
    getArguments().push_back(literal);
  }
  resolveArguments(context, false);
  return this;
}

Sequence FunctionResolveURI::createSequence(DynamicContext* context, int) const {
  XPath2MemoryManager* mm = context->getMemoryManager();
  const Item::Ptr relativeItem = getParamNumber(1, context)->next(context);
  if (relativeItem.isNull()) return Sequence(mm);
  const XMLCh* relative = relativeItem->asString(context);
  try {
    if (isAbsolute(relative)) return Sequence(context->getItemFactory()->createAnyURI(relative, context), mm);
    const Item::Ptr baseItem = getParamNumber(2, context)->next(context);
    const XMLCh* base = baseItem->asString(context);
    if (!XMLUri::isValidURI(/*haveBaseURI=*/true, relative))
      VANTOR_RAISE(FunctionException, evaluation, u"Invalid relative uri argument to resolve-uri [err:FORG0002]", this);
    if (!isAbsolute(base))
      VANTOR_RAISE(FunctionException, evaluation, u"Invalid base-uri argument to resolve-uri [err:FORG0002]", this);
    return Sequence(resolved(relative, base, context, this), mm);
  } catch (const InvalidLexicalSpaceException&) {
    VANTOR_RAISE(FunctionException, evaluation, u"Invalid argument to resolve-uri [err:FORG0002]", this);
  }
}
