// The facade: counted initialisation, context creation, reading query text
// and the compile road from text to a compiled, optimised query.
#include <vantor/simple-api/Vantor.hpp>

#include "lexer/XQLexer.hpp"
#include "parser/XQParser.hpp"
#include "parser/XQParserArgs.hpp"
#include "parser/XQTokens.hpp"
#include "parser/XercesXSLT2Lexer.hpp"

#include <vantor/ast/XQGlobalVariable.hpp>
#include <vantor/context/DynamicContext.hpp>
#include <vantor/context/impl/XQContextImpl.hpp>
#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/fastxdm/FastXDMConfiguration.hpp>
#include <vantor/functions/DelayedModule.hpp>
#include <vantor/functions/XQUserFunction.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/optimizer/ASTVisitor.hpp>
#include <vantor/optimizer/Optimizer.hpp>
#include <vantor/optimizer/OptimizerChain.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/utils/VantorPlatformUtils.hpp>
#include <vantor/utils/XPath2Utils.hpp>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/URLInputSource.hpp>
#include <xercesc/framework/XMLBuffer.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/util/XMLURL.hpp>

XERCES_CPP_NAMESPACE_USE

namespace {

/// The configuration of every context made without one: the compact store.
VantorConfiguration* defaultConfiguration() {
  return FastXDMConfiguration::getDefault();
}

/// A local file for a relative URL, a path or text that is no URL at all;
/// Xerces-C's URL source for an absolute URL. Allocated in `mm`.
InputSource* openQuerySource(const XMLCh* queryFile, MemoryManager* mm) {
  XMLURL url(mm);
  if (!XMLURL::parse(queryFile, url) || url.isRelative()) return new (mm) LocalFileInputSource(queryFile, mm);
  return new (mm) URLInputSource(url, mm);
}

/// Every later walk of the tree recurses, so a tree deeper than the
/// visitor's limit is refused before any of them runs: the visitor's own
/// guard raises a clean error here.
void checkDepth(XQQuery* query) {
  // The body, the initializers and the function bodies of this query; its
  // imported modules were checked when they were parsed.
  ASTVisitor walker;
  walker.optimize(query);
}

bool isStylesheet(const DynamicContext* context) {
  return context != nullptr && (context->getLanguage() & VantorEnums::LANG_XSLT) != 0;
}

/// The compile road after the parse: names, the depth check and the passes.
void finishCompile(XQQuery* query, DynamicContext* context, unsigned int flags) {
  for (XQUserFunction* function : query->getFunctions()) function->resolveName(context);
  for (XQGlobalVariable* variable : query->getVariables()) variable->resolveName(context);
  checkDepth(query);
  AutoDelete<Optimizer> chain(Vantor::createOptimizer(context, flags));
  if (chain.get() != nullptr) chain->startOptimize(query);
}

}  // namespace

Vantor::Vantor(MemoryManager* mm) {
  VantorPlatformUtils::initialize(mm);
}

Vantor::~Vantor() {
  VantorPlatformUtils::terminate();
}

DynamicContext* Vantor::createContext(Language language, VantorConfiguration* configuration, MemoryManager* mm) {
  if (configuration == nullptr) configuration = defaultConfiguration();
  DynamicContext* context = new (mm) XQContextImpl(configuration, language, mm);
  AutoDelete<DynamicContext> guard(context);
  configuration->populateStaticContext(context);
  return guard.release();
}

XQQuery* Vantor::parse(const XMLCh* query, DynamicContext* context, const XMLCh* queryFile, unsigned int flags,
                       MemoryManager* mm, XQQuery* result) {
  if (context == nullptr && result != nullptr) context = result->getStaticContext();
  if (isStylesheet(context)) {
    // The reader takes bytes: the text as UTF-16, in place.
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(query), XMLString::stringLen(query) * sizeof(XMLCh),
                             queryFile, /*adoptBuffer=*/false, mm);
    source.setEncoding(XMLUni::fgUTF16EncodingString);
    return parse(source, context, flags, mm, result);
  }
  bool contextOwned = (flags & PARSE_CONTEXT_NOT_ADOPTED) == 0;
  // An adopted context is ours from here, so that no failure leaves its owner in doubt.
  AutoDelete<DynamicContext> adopted(contextOwned && result == nullptr ? context : nullptr);
  if (context == nullptr) {
    adopted.set(createContext(LANG_XQUERY, nullptr, mm));
    context = adopted.get();
    contextOwned = true;
  }

  AutoDelete<XQQuery> newQuery;
  if (result == nullptr) {
    newQuery.set(new (mm) XQQuery(context, contextOwned, nullptr, mm));
    result = newQuery.get();
    // From here the query deletes a context it owns.
    adopted.release();
  }

  result->setQueryText(query);
  if (queryFile != nullptr) result->setFile(queryFile);
  if ((flags & PARSE_SKIP_BUILTIN_MODULES) == 0) {
    BuiltInModules::core->importModuleInto(result);
    BuiltInModules::fn->importModuleInto(result);
  }

  {
    XQLexer lexer(context->getMemoryManager(), result->getFile(), query, context->getLanguage());
    XQParserArgs args(&lexer, context, result);
    XQParser::yyparse(&args);
  }
  finishCompile(result, context, flags);
  newQuery.release();
  return result;
}

namespace {

/// The stylesheet road: the reader over the source's events; no query text is kept.
XQQuery* compileStylesheet(const InputSource& source, DynamicContext* context, unsigned int flags, MemoryManager* mm,
                           XQQuery* result) {
  AutoDelete<DynamicContext> adopted((flags & Vantor::PARSE_CONTEXT_NOT_ADOPTED) == 0 && result == nullptr ? context : nullptr);
  AutoDelete<XQQuery> newQuery;
  if (result == nullptr) {
    newQuery.set(new (mm) XQQuery(context, adopted.get() != nullptr, nullptr, mm));
    result = newQuery.get();
    adopted.release();
  }
  if (source.getSystemId() != nullptr) result->setFile(source.getSystemId());
  if ((flags & Vantor::PARSE_SKIP_BUILTIN_MODULES) == 0) {
    BuiltInModules::core->importModuleInto(result);
    BuiltInModules::fn->importModuleInto(result);
  }
  {
    XercesXSLT2Lexer lexer(context, source, context->getLanguage());
    XQParserArgs args(&lexer, context, result);
    XQParser::yyparse(&args);
  }
  finishCompile(result, context, flags);
  newQuery.release();
  return result;
}

}  // namespace

XQQuery* Vantor::parse(const InputSource& querySource, DynamicContext* context, unsigned int flags,
                       MemoryManager* mm, XQQuery* result) {
  if (context == nullptr && result != nullptr) context = result->getStaticContext();
  if (isStylesheet(context)) return compileStylesheet(querySource, context, flags, mm, result);
  // A context adopted by the call goes with a failed read, as it would with a failed compile.
  AutoDelete<DynamicContext> adopted((flags & PARSE_CONTEXT_NOT_ADOPTED) == 0 && result == nullptr ? context : nullptr);
  XMLBuffer text(1023, XMLPlatformUtils::fgMemoryManager);
  try {
    if (!readQuery(querySource, mm, text)) {
      XMLBuffer reason(127);
      reason.set(u"Cannot read query content from ");
      if (querySource.getSystemId() != nullptr) reason.append(querySource.getSystemId());
      reason.append(u" [err:XQST0059]");
      VANTOR_RAISE(ContextException, u"Vantor::parse", reason.getRawBuffer(), nullptr);
    }
  } catch (const XMLException& e) {
    XMLBuffer reason(127);
    reason.set(u"Exception reading query content: ");
    reason.append(e.getMessage());
    // Text that cannot be decoded is no instance of the grammar.
    reason.append(u" [err:XPST0003]");
    VANTOR_RAISE(ContextException, u"Vantor::parse", reason.getRawBuffer(), nullptr);
  }
  adopted.release();
  return parse(text.getRawBuffer(), context, querySource.getSystemId(), flags, mm, result);
}

XQQuery* Vantor::parseFromURI(const XMLCh* queryFile, DynamicContext* context, unsigned int flags,
                              MemoryManager* mm, XQQuery* result) {
  AutoDelete<InputSource> source(openQuerySource(queryFile, mm));
  return parse(*source, context, flags, mm, result);
}

bool Vantor::readQuery(const InputSource& querySource, MemoryManager* mm, XMLBuffer& buffer) {
  XMLBuffer text(1023, XMLPlatformUtils::fgMemoryManager);
  if (!XPath2Utils::readSource(querySource, mm, text, /*sniffXML=*/true)) return false;
  // A byte-order mark tells the encoding; it is not part of the query.
  const XMLCh* start = text.getRawBuffer();
  if (*start == 0xFEFF) ++start;
  buffer.append(start);
  return true;
}

bool Vantor::readQuery(const XMLCh* queryFile, MemoryManager* mm, XMLBuffer& buffer) {
  AutoDelete<InputSource> source(openQuerySource(queryFile, mm));
  return readQuery(*source, mm, buffer);
}

void Vantor::compileDelayedModule(const XMLCh* file, MemoryManager* mm) {
  XMLBuffer text(1023, XMLPlatformUtils::fgMemoryManager);
  if (!readQuery(file, mm, text)) {
    XMLBuffer reason(127);
    reason.set(u"Cannot read query content from ");
    reason.append(file);
    reason.append(u" [err:XQST0059]");
    VANTOR_RAISE(ContextException, u"Vantor::compileDelayedModule", reason.getRawBuffer(), nullptr);
  }
  const Language language =
      static_cast<Language>(LANG_FULL_TEXT | LANG_UPDATE | LANG_EXTENSIONS | LANG_LEVEL_3);
  AutoDelete<DynamicContext> context(createContext(language, nullptr, mm));
  AutoDelete<XQQuery> query(new (mm) XQQuery(context.get(), /*contextOwned=*/true, nullptr, mm));
  context.release();
  XQLexer lexer(query->getStaticContext()->getMemoryManager(), XQToken::LANG_DELAYEDMODULE, file, 1, 1,
                text.getRawBuffer());
  XQParserArgs args(&lexer, query->getStaticContext(), query.get());
  XQParser::yyparse(&args);
}

Optimizer* Vantor::createOptimizer(DynamicContext* context, unsigned int flags) {
  return createOptimizerChain(context, flags);
}
