// libFuzzer target over query text: compile and run each input through the
// facade within a small time and item budget. Errors of the query family
// are all a bad query may give; anything else is a fault.
#include "FuzzDeadline.hpp"

#include <vantor/context/DynamicContext.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/items/Item.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/runtime/Result.hpp>
#include <vantor/simple-api/Vantor.hpp>
#include <vantor/simple-api/XQQuery.hpp>
#include <vantor/utils/VantorPlatformUtils.hpp>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <chrono>
#include <cstdint>
#include <string>

XERCES_CPP_NAMESPACE_USE

namespace {

constexpr int itemBudget = 1000;

DeadlineConfiguration configuration(std::chrono::milliseconds(250));

void run(XQQuery* query) {
  AutoDelete<DynamicContext> context(query->createDynamicContext());
  Result result = query->execute(context.get());
  int items = 0;
  for (Item::Ptr item = result->next(context.get()); item.notNull() && items < itemBudget;
       item = result->next(context.get()), ++items)
    item->asString(context.get());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  VantorPlatformUtils::initialize(XMLPlatformUtils::fgMemoryManager);
  return 0;
}

// The first byte chooses how the rest is read: bit 0 as raw UTF-16 code
// units (lone surrogates included) instead of UTF-8, bits 1 to 5 the
// language bits from 0x01 to 0x08 and 0x20, bit 7 no partial evaluation.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  const unsigned int language = ((mode >> 1) & 0x0f) | ((mode & 0x20) != 0 ? VantorEnums::LANG_LEVEL_3 : 0);
  const unsigned int flags = (mode & 0x80) != 0 ? Vantor::PARSE_SKIP_EVALUATION_PASSES : 0;
  configuration.start();
  try {
    DynamicContext* context = Vantor::createContext(static_cast<Vantor::Language>(language), &configuration);
    AutoDelete<XQQuery> query;
    if ((mode & 1) != 0) {
      std::u16string text;
      for (std::size_t i = 1; i + 1 < size; i += 2) text.push_back(char16_t(data[i] | (data[i + 1] << 8)));
      query.set(Vantor::parse(text.c_str(), context, u"fuzz.xq", flags));
    } else {
      MemBufInputSource source(data + 1, size - 1, "fuzz.xq");
      query.set(Vantor::parse(source, context, flags));
    }
    run(query.get());
  } catch (const XQException&) {
  } catch (const OutOfTime&) {
  }
  return 0;
}
