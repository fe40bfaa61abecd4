// fn:resolve-uri: Xerces-C checks the URI syntax, resolution is RFC 3986's.
#include <vantor/functions/uri/FunctionResolveURI.hpp>

#include <vantor/ast/XQLiteral.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/ItemFactory.hpp>
#include <vantor/context/StaticContext.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>

#include <xercesc/util/XMLUri.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Resolves a URI reference against a base URI. staticResolution supplies the static base URI as a
// literal when only one argument is written, so createSequence can count on two. An absolute
// reference is merely normalised; otherwise both texts are checked, and resolvedText splits them
// with URIParts and joins the chosen parts. URIParts holds views, so the text it was built from
// must outlive it.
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
  // "mailto:a" stops at the colon with i = 6. "a/b:c" stops at the slash and "1a:b" at once, so
  // neither counts as having a scheme.
  std::size_t i = 0;
  while (uri[i] != 0 && isSchemeChar(uri[i], i == 0)) ++i;
  return i > 0 && uri[i] == u':' && XMLUri::isValidURI(/*haveBaseURI=*/false, uri);
}

// Cuts from the last slash on, slash included: "/a/b" becomes "/a", and a text without a slash
// becomes empty.
void dropLastSegment(std::u16string& output) {
  const std::size_t slash = output.rfind(u'/');
  output.erase(slash == std::u16string::npos ? 0 : slash);
}

/// A path without "." and ".." segments, the way RFC 3986 removes them: a
/// ".." that would climb above the root is dropped. Linear in the path.
std::u16string withoutDotSegments(std::u16string_view input) {
  // The capture is by reference, so the test sees input as it shrinks; substr shortens itself to
  // what is left, so a short rest simply fails to match.
  const auto startsWith = [&input](std::u16string_view prefix) { return input.substr(0, prefix.size()) == prefix; };
  std::u16string output;
  // Each round consumes the front of input. "/a/b/../c" moves "/a" and "/b" to output, then
  // "/../c" shrinks to "/c" while output falls back to "/a", and the end is "/a/c".
  while (!input.empty()) {
    if (startsWith(u"../")) {
      input.remove_prefix(3);
    } else if (startsWith(u"./") || startsWith(u"/./")) {
      input.remove_prefix(2);
    } else if (input == u"/.") {
      input = u"/";
    } else if (startsWith(u"/../")) {
      // Three of the four characters go, because the closing slash begins the next segment.
      input.remove_prefix(3);
      dropLastSegment(output);
    } else if (input == u"/..") {
      // The slash stays as a last segment, so "/a/.." ends as "/" and not as an empty path.
      input = u"/";
      dropLastSegment(output);
    } else if (input == u"." || input == u"..") {
      input = {};
    } else {
      // The search starts at 1 to pass over the segment's own leading slash. Without another
      // slash, find gives npos and min takes the whole rest.
      const std::size_t end = std::min(input.find(u'/', 1), input.size());
      output.append(input.substr(0, end));
      input.remove_prefix(end);
    }
  }
  return output;
}

/// The five parts of a URI reference; an absent part is null, an empty one
/// is empty.
struct URIParts {
  std::optional<std::u16string_view> scheme, authority, query, fragment;
  std::u16string_view path;

  explicit URIParts(std::u16string_view uri) {
    // A colon ends a scheme only if no slash, question mark or hash comes before it, so "a/b:c" is
    // all path.
    const std::size_t colon = uri.find_first_of(u":/?#");
    if (colon != std::u16string_view::npos && uri[colon] == u':') {
      scheme = uri.substr(0, colon);
      uri.remove_prefix(colon + 1);
    }
    if (uri.substr(0, 2) == u"//") {
      const std::size_t end = std::min(uri.find_first_of(u"/?#", 2), uri.size());
      authority = uri.substr(2, end - 2);
      uri.remove_prefix(end);
    }
    // The fragment is cut off before the query is sought, since a question mark after the hash
    // belongs to the fragment: "a#b?c" has the fragment "b?c" and no query.
    const std::size_t hash = uri.find(u'#');
    if (hash != std::u16string_view::npos) {
      fragment = uri.substr(hash + 1);
      uri = uri.substr(0, hash);
    }
    const std::size_t question = uri.find(u'?');
    if (question != std::u16string_view::npos) {
      query = uri.substr(question + 1);
      uri = uri.substr(0, question);
    }
    path = uri;
  }
};

/// The reference resolved against the base as RFC 3986 resolves it; both are
/// known to be valid URI syntax and the base to have a scheme.
std::u16string resolvedText(std::u16string_view relative, std::u16string_view base) {
  const URIParts reference(relative), over(base);
  std::optional<std::u16string_view> authority = over.authority, query = reference.query;
  std::u16string path;
  // A reference with its own authority takes nothing but the scheme from the base.
  if (reference.authority) {
    authority = reference.authority;
    path = withoutDotSegments(reference.path);
  } else if (reference.path.empty()) {
    path = over.path;
    if (!query) query = over.query;
  } else if (reference.path.front() == u'/') {
    path = withoutDotSegments(reference.path);
  } else {
    std::u16string merged;
    if (over.authority && over.path.empty()) {
      merged = u"/";
    } else {
      // The base path is kept up to its last slash, so "c" against "/a/b" merges to "/a/c".
      const std::size_t slash = over.path.rfind(u'/');
      if (slash != std::u16string_view::npos) merged = over.path.substr(0, slash + 1);
    }
    merged += reference.path;
    path = withoutDotSegments(merged);
  }
  // Dereferencing the scheme is allowed because createSequence has put the base through
  // isAbsolute.
  std::u16string text(*over.scheme);
  text += u':';
  if (authority) (text += u"//") += *authority;
  text += path;
  if (query) (text += u'?') += *query;
  if (reference.fragment) (text += u'#') += *reference.fragment;
  return text;
}

/// An absolute reference with the dot segments of its path removed.
std::u16string normalised(std::u16string_view uri) {
  const URIParts parts(uri);
  // The path is a view into uri even when empty, so the pointer difference is its offset.
  // Everything before and after it is copied unchanged.
  const std::size_t pathStart = static_cast<std::size_t>(parts.path.data() - uri.data());
  std::u16string text(uri.substr(0, pathStart));
  text += withoutDotSegments(parts.path);
  text += uri.substr(pathStart + parts.path.size());
  return text;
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
    // The literal joins the list before resolveArguments so that it is resolved with the written
    // argument.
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
    // This comes before the base is fetched, so with an absolute reference an unusable base raises
    // no error.
    if (isAbsolute(relative))
      return Sequence(context->getItemFactory()->createAnyURI(normalised(relative).c_str(), context), mm);
    const Item::Ptr baseItem = getParamNumber(2, context)->next(context);
    const XMLCh* base = baseItem->asString(context);
    if (!XMLUri::isValidURI(/*haveBaseURI=*/true, relative))
      VANTOR_RAISE(FunctionException, evaluation, u"Invalid relative uri argument to resolve-uri [err:FORG0002]", this);
    if (!isAbsolute(base))
      VANTOR_RAISE(FunctionException, evaluation, u"Invalid base-uri argument to resolve-uri [err:FORG0002]", this);
    return Sequence(context->getItemFactory()->createAnyURI(resolvedText(relative, base).c_str(), context), mm);
  } catch (const InvalidLexicalSpaceException&) {
    // A text refused as a lexical value inside the block is reported under the same error code as
    // the explicit checks.
    VANTOR_RAISE(FunctionException, evaluation, u"Invalid argument to resolve-uri [err:FORG0002]", this);
  }
}
