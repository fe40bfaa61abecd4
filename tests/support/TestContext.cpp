// A context for unit tests over the test configuration.
#include "support/TestContext.hpp"

#include <xercesc/util/PlatformUtils.hpp>

namespace vt {

TestContext::TestContext()
  : XQContextImpl(&testConfiguration, VantorEnums::LANG_XQUERY,
                  XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager) {}

TestContext::~TestContext() = default;

}  // namespace vt
