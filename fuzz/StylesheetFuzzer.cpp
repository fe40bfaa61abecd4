// libFuzzer target over stylesheet bytes: the stylesheet reader turns each input
// into tokens up to the last one within a small time budget. Errors of the query
// family are all a bad stylesheet may give; anything else is a fault.
#include "FuzzDeadline.hpp"

#include "parser/XQTokens.hpp"
#include "parser/XercesXSLT2Lexer.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/utils/VantorPlatformUtils.hpp>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>

#include <chrono>
#include <cstdint>
#include <cstdlib>

XERCES_CPP_NAMESPACE_USE

namespace {

DeadlineConfiguration configuration(std::chrono::milliseconds(250));

// Every external entity and DTD is empty: the fuzzer reads no file and no network.
class NoEntities : public XMLEntityResolver {
public:
  InputSource* resolveEntity(XMLResourceIdentifier*) override {
    static const XMLByte nothing[] = "";
    return new MemBufInputSource(nothing, 0, "fuzz:entity");
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  VantorPlatformUtils::initialize(XMLPlatformUtils::fgMemoryManager);
  return 0;
}

// The first byte gives the language as the query target's does: bits 1 to 4
// the bits 0x01 to 0x08, bit 5 the 3.0 level; the XSLT bit is always set.
// The rest is the stylesheet, in any encoding the XML parser detects.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  const unsigned int language =
      ((mode >> 1) & 0x0f) | ((mode & 0x20) != 0 ? VantorEnums::LANG_LEVEL_3 : 0) | VantorEnums::LANG_XSLT;
  configuration.start();
  NoEntities entities;
  AutoDelete<DynamicContext> context(Vantor::createContext(static_cast<Vantor::Language>(language), &configuration));
  context->setXMLEntityResolver(&entities);
  MemBufInputSource source(data + 1, size - 1, "fuzz.xsl");
  try {
    XercesXSLT2Lexer lexer(context.get(), source, context->getLanguage());
    yystype value{};
    yyltype location{};
    while (const int token = lexer.yylex(&value, &location)) {
      if (XQToken::grammarName(token) == nullptr) std::abort();
    }
    // The end is sticky.
    if (lexer.yylex(&value, &location) != 0) std::abort();
  } catch (const XQException&) {
  } catch (const OutOfTime&) {
  }
  return 0;
}
