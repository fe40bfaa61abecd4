// An application of the installed library: initialise, pool a string, compare by address.
#include <vantor/vantor.hpp>

#include <xercesc/util/PlatformUtils.hpp>

#include <cstdio>

int main() {
  XERCES_CPP_NAMESPACE::XMLPlatformUtils::Initialize();
  bool same = false;
  {
    XPath2MemoryManagerImpl mm;
    same = mm.getPooledString(u"name") == mm.getPooledString("name");
  }
  XERCES_CPP_NAMESPACE::XMLPlatformUtils::Terminate();
  std::puts(same ? "pooled" : "not pooled");
  return same ? 0 : 1;
}
