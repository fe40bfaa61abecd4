// The parser's argument record and namespace resolution for stylesheet names.
#include "parser/XQParserArgs.hpp"

#include "lexer/Lexer.hpp"

#include <vantor/context/StaticContext.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/utils/UTF8Str.hpp>

#include <xercesc/dom/DOMXPathNSResolver.hpp>
#include <xercesc/util/XMLString.hpp>

#include <string>

// Sets up and frees the prolog tables of one parse, and splits a stylesheet QName into URI and
// local name, using the lexer for pooling, namespace lookup and errors.
XERCES_CPP_NAMESPACE_USE

XQParserArgs::XQParserArgs(Lexer* lexer, StaticContext* context, XQQuery* query)
  : lexer(lexer), context(context), query(query) {
  // Held by `AutoDelete` until the table exists: if that allocation throws, the destructor never
  // runs and the bit set would leak.
  AutoDelete<BitSet> flags(new BitSet(32));
  prologPrefixes = new RefHashTableOf<XMLCh>(13, /*adoptElems=*/true);
  prologFlags = flags.release();
}

XQParserArgs::~XQParserArgs() {
  delete prologPrefixes;
  delete prologFlags;
}

void resolveQName(const yyltype& location, XQParserArgs* args, const XMLCh* qname, const XMLCh*& uri,
                  const XMLCh*& localName) {
  const int colon = XMLString::indexOf(qname, u':');
  if (colon < 0) {
    localName = qname;
    uri = nullptr;
    return;
  }
  localName = qname + colon + 1;
  // An empty prefix skips the lookup: ":b" yields "b" with a null URI and no error.
  if (colon == 0) {
    uri = nullptr;
    return;
  }
  Lexer* lexer = args->lexer;
  // The resolver needs a NUL-terminated prefix, so "a" is copied out of "a:b".
  const XMLCh* prefix = lexer->getMemoryManager()->getPooledString(qname, static_cast<unsigned int>(colon));
  const DOMXPathNSResolver* resolver =
      lexer->getNSResolver() != nullptr ? lexer->getNSResolver() : args->context->getNSResolver();
  uri = resolver == nullptr ? nullptr : resolver->lookupNamespaceURI(prefix);
  // An empty URI counts as unbound too.
  if (uri == nullptr || *uri == 0) {
    const std::string message =
        std::string("No namespace binding for prefix '") + UTF8Str(prefix).str() + "' [err:XTSE0280]";
    lexer->Error(message.c_str(), location.first_line, location.first_column);
  }
}
